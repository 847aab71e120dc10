/*
 * Puts a game screen on a test app and taps its layout buttons by name. The constructor links the
 * fakes, loads the tutorial dictionary and lets 500 ms pass before it creates the screen; enter
 * must then be called to start the turn. Typed letters become taps at the centres of the matching
 * keys, with one frame after each.
 */
#include "screenFixture.h"

#include "data/dictionarySingleton.h"
#include "modules/vaneKeyboardModule.h"
#include "startup/utils.h"
#include "state/gameStateModule.h"

namespace screen_test {

namespace {
testing_support::TestApp::Options options(engine::DeviceProfile profile) {
  testing_support::TestApp::Options o;
  o.profile = std::move(profile);
  return o;
}
}  // namespace

ScreenFixture::ScreenFixture(bool tutorial, engine::DeviceProfile profile) : app(options(std::move(profile))) {
  app.app().gameState().link({&server, &server, &ads, &tapi});
  app.app().dictionarySingleton().loadTutorialDictionary();
  app.runFor(500);
  view = app.rt().newGroup();
  game::ScreenParams p;
  p.group = view;
  p.sceneParams.isTutorialMatch = tutorial;
  screen = game::GameScreen::create(p);
}

ScreenFixture::~ScreenFixture() {
  if (screen) screen->removeSelf();
}

void ScreenFixture::enter() {
  screen->onEnter(false, [this] { ++exits; });
}

engine::Color ScreenFixture::colour(const std::vector<int>& list) {
  auto t = app.rt().newText(nullptr, {});
  app.app().utils().setTextColor(t, list);
  engine::Color c = t->color;
  t->removeSelf();
  return c;
}

engine::Point ScreenFixture::buttonCentre(const std::string& name) {
  auto b = screen->layout()->button(name);
  // A missing button gives a point far off the screen, so a tap there meets nothing.
  if (!b) return {-1000, -1000};
  engine::Bounds cb = b->contentBounds();
  return {(cb.xMin + cb.xMax) / 2, (cb.yMin + cb.yMax) / 2};
}

void ScreenFixture::tapButton(const std::string& name) {
  engine::Point c = buttonCentre(name);
  engine().tap(c.x, c.y);
}

void ScreenFixture::type(const std::string& letters) {
  // A key's place here is its element number: Q at 0 has its own name, W is _element1. Letters
  // must be capitals.
  static const std::string order = "QWERTYUIOPASDFGHJKLZXCVBNM";
  for (char c : letters) {
    auto i = order.find(c);
    tapButton(i == 0 ? "inst_buttonKBoard" : "_element" + std::to_string(i));
    app.nextFrame();
  }
}

}  // namespace screen_test
