#pragma once
// A game screen on a fresh headless app, tutorial or live (the live turn on scripted fakes).
#include <memory>
#include <string>

#include "app.h"
#include "screens/gameScreen.h"
#include "state/turnState.h"
#include "support/testApp.h"
#include "support/turnFakes.h"

namespace screen_test {

struct ScreenFixture {
  explicit ScreenFixture(bool tutorial = true, engine::DeviceProfile profile = {});
  ~ScreenFixture();

  // Starts the turn; the end of the turn only counts `exits`.
  void enter();
  game::GameScreen& s() { return *screen; }
  testing_support::TestEngine& engine() { return app.engine(); }
  engine::Runtime& rt() { return app.rt(); }
  // The colour a text takes from a colour list of the game's fonts.
  engine::Color colour(const std::vector<int>& list);
  // The on-screen centre of a layout button.
  engine::Point buttonCentre(const std::string& name);
  void tapButton(const std::string& name);
  // Taps the keyboard's key for each letter.
  void type(const std::string& letters);

  testing_support::TestApp app;
  testing_support::FakeServer server;
  testing_support::FakeAds ads;
  testing_support::FakeTapi tapi;
  engine::GroupPtr view;
  std::shared_ptr<game::GameScreen> screen;
  int exits = 0;
};

}  // namespace screen_test
