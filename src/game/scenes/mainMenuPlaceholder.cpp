/*
 * Puts a single text, looked up by key, in the middle of the content area when the scene is
 * created. It keeps no state and handles no input.
 */
#include "scenes/mainMenuPlaceholder.h"

#include "app.h"
#include "lang/hal.h"
#include "modules/moduleText.h"
#include "startup/fonts.h"

namespace game {

void MainMenuPlaceholderScene::createScene(const SceneEvent&) {
  App& a = app();
  auto t = moduleText(*view, a.hal().text("MainMenu_Placeholder_Message"), a.fonts().hvnFontHeavy, 17,
                      a.fonts().white, 280, 80);
  t->setAlign(engine::TextAlign::center);
  t->x = engine::ScreenMetrics::contentWidth / 2;
  t->y = engine::ScreenMetrics::contentHeight / 2;
}

}  // namespace game
