/*
 * Turns a typed name into a layout drawn in the scene's view, and moves between two states: field
 * shown without a layout, or layout shown with the field hidden. Submitting the field and
 * releasing "Go!" both end in show(), while back() undoes it or leaves for the options list.
 * Leaving the scene drops the layout as well, and entering it brings the field back.
 */
#include "scenes/sceneTest.h"

#include "app.h"
#include "modules/plainButton.h"
#include "screens/toOptions.h"
#include "startup/fonts.h"
#include "startup/utils.h"

namespace game {

namespace {
constexpr double kFieldLeft = 50, kFieldTop = 150, kFieldW = 220, kFieldH = 36;
}

bool SceneTestScene::isLayoutName(const std::string& typed) {
  if (typed.empty() || typed.size() > maxNameLength) return false;
  for (char c : typed) {
    // isalnum is undefined for negative values, hence the cast; the range test then keeps bytes of
    // non-ASCII letters out whatever the locale. "a-b_1" passes, "a.b" stops at the dot.
    auto u = static_cast<unsigned char>(c);
    if (!(u < 0x80 && (std::isalnum(u) || c == '_' || c == '-'))) return false;
  }
  return true;
}

void SceneTestScene::createScene(const SceneEvent&) {
  App& a = app();
  auto& native = a.rt().native();
  // The callbacks capture a raw this, so each first checks that alive_, which goes with the scene,
  // can still be locked.
  std::weak_ptr<const void> alive = alive_;
  field_ = native.newTextField(kFieldLeft, kFieldTop, kFieldW, kFieldH, [this, alive](const engine::TextFieldEvent& e) {
    if (!alive.lock()) return;
    if (e.phase == "submitted" && !layout_) show();
    else if (e.phase == "ended") app().rt().native().setKeyboardFocus(nullptr);
  });
  field_->font = a.fonts().hvnFontBold;
  field_->fontSize = 24;
  field_->textColor = {51 / 255.0, 51 / 255.0, 122 / 255.0, 1};
  field_->setText("");

  PlainButtonOptions go;
  go.label = "Go!";
  go.left = 83;
  // Ten units below the field: 150 + 36 + 10 = 196.
  go.top = kFieldTop + kFieldH + 10;
  go.onRelease = [this, alive] {
    if (alive.lock()) show();
  };
  goButton_ = plainButton(a, go);
  view->insert(goButton_);

  PlainButtonOptions lt;
  lt.label = "<";
  lt.width = lt.height = 25;
  lt.onPress = [this, alive] {
    if (alive.lock()) back();
  };
  backButton_ = plainButton(a, lt);
  view->insert(backButton_);
}

void SceneTestScene::enterScene(const SceneEvent&) {
  if (field_) field_->isVisible = true;
  if (goButton_) goButton_->alpha = 1;
}

void SceneTestScene::exitScene(const SceneEvent&) {
  // The field was never inserted into the view, so it has to be hidden here and removed in
  // destroyScene by itself.
  if (field_) field_->isVisible = false;
  app().rt().native().setKeyboardFocus(nullptr);
  if (goButton_) goButton_->alpha = 0;
  removeLayout();
}

void SceneTestScene::destroyScene(const SceneEvent&) {
  if (field_) field_->removeSelf();
  field_.reset();
  removeLayout();
  goButton_.reset();
  backButton_.reset();
}

void SceneTestScene::show() {
  if (!field_ || !field_->isVisible || layout_ || field_->text().empty()) return;
  App& a = app();
  const std::string typed = field_->text();
  if (!isLayoutName(typed)) {
    a.utils().log("GFX", "SceneTest: not a layout name", typed);
    return;
  }
  LayoutParams p;
  p.group = view;
  p.layoutFile = "content.layouts." + typed;
  p.atlasFile = "content.atlasses.pallixSheet";
  layout_ = LayoutModule::create(p);
  if (backButton_) backButton_->toFront();
  field_->isVisible = false;
  a.rt().native().setKeyboardFocus(nullptr);
  if (goButton_) goButton_->alpha = 0;
}

void SceneTestScene::back() {
  App& a = app();
  // A visible field means no layout is on show, so "<" leaves the scene; otherwise it only closes
  // the layout.
  if (field_ && field_->isVisible) {
    toOptions(a, "slideLeft")();
    return;
  }
  removeLayout();
  if (field_) {
    field_->isVisible = true;
    a.rt().native().setKeyboardFocus(field_);
  }
  if (goButton_) goButton_->alpha = 1;
}

void SceneTestScene::removeLayout() {
  if (!layout_) return;
  layout_->removeSelf();
  if (layout_->group()) layout_->group()->removeSelf();
  layout_.reset();
}

}  // namespace game
