// Real frames of the developer screens in a window (under Xvfb). With TINDRAL_SHOT_DIR set,
// the pictures are kept there.
#include <gtest/gtest.h>

#include "app.h"
#include "scenes/sceneTest.h"
#include "startup/settings.h"
#include "storyboard/storyboard.h"
#include "support/pngShot.h"
#include "support/testEngine.h"
#include "support/windowRuntime.h"

namespace {

struct Shot {
  const char* scene;
  const char* layout;  // typed into the layout viewer, or null
  int pixelHeight;
};

TEST(DevScreensShot, EachScreenDrawsItsTextsAndButtons) {
  const Shot shots[] = {
      {"scenes.about", nullptr, 960},
      {"scenes.help", nullptr, 960},
      {"scenes.diagnostics", nullptr, 1136},
      {"scenes.sceneTest", nullptr, 960},
      {"scenes.sceneTest", "tutorialOneSheetLayout", 1136},
      {"scenes.sceneTest", "RoundResultsLayout", 960},
  };
  for (const auto& s : shots) {
    SCOPED_TRACE(std::string(s.scene) + " " + (s.layout ? s.layout : ""));
    testing_support::TempDir dir;
    std::string why;
    engine::DeviceProfile profile;
    profile.pixelWidth = 640;
    profile.pixelHeight = s.pixelHeight;
    auto rt = testing_support::makeWindowRuntime(dir.path(), why, TINDRAL_RESOURCE_DIR, nullptr, profile);
    if (!rt) GTEST_SKIP() << why;
    game::App app(*rt);
    app.start();
    app.settings().set(game::Settings::velkauidKey, engine::Json("4f2c9a"));
    app.storyboard().init();
    app.storyboard().gotoScene(s.scene, {});
    for (int i = 0; i < 40; ++i) rt->step();  // past the diagnostics page's first refresh
    if (s.layout) {
      auto viewer = std::dynamic_pointer_cast<game::SceneTestScene>(app.storyboard().getScene(s.scene));
      ASSERT_TRUE(viewer);
      viewer->field()->setText(s.layout);
      viewer->show();
      ASSERT_TRUE(viewer->layout());
      for (int i = 0; i < 3; ++i) rt->step();
    }
    std::string name = std::string(s.scene).substr(7) + (s.layout ? std::string("-") + s.layout : "");
    const std::string path = dir.path() + "/" + name + ".png";
    std::string error;
    ASSERT_TRUE(rt->backend().screenshot(*rt, path, &error)) << error;
    testing_support::keepShot(path);
    testing_support::Png shot(path);
    ASSERT_TRUE(shot.ok());
    // Something is drawn at the top-left corner, where every one of these screens has a
    // button or a line of text.
    const double margin = (s.pixelHeight - 960) / 4.0;  // the letterbox band above the content
    bool drawn = false;
    for (int y = 2; y < 30 && !drawn; y += 2)
      for (int x = 2; x < 60 && !drawn; x += 2) {
        auto p = shot.content(x, y + margin);
        drawn = p.r + p.g + p.b > 120;
      }
    EXPECT_TRUE(drawn);
  }
}

}  // namespace

namespace {

// The developer-id login: its field, and "Go!" drawn from the button picture (green), not a
// plain grey face.
TEST(DevScreensShot, TheDeveloperIdLoginShowsItsButtonPicture) {
  for (int height : {960, 1136}) {
    SCOPED_TRACE(height);
    testing_support::TempDir dir;
    std::string why;
    engine::DeviceProfile profile;
    profile.pixelWidth = 640;
    profile.pixelHeight = height;
    auto rt = testing_support::makeWindowRuntime(dir.path(), why, TINDRAL_RESOURCE_DIR, nullptr, profile);
    if (!rt) GTEST_SKIP() << why;
    game::App app(*rt);
    app.start();
    app.storyboard().init();
    app.storyboard().gotoScene("scenes.loginDevId", {});
    for (int i = 0; i < 30; ++i) rt->step();
    const std::string path = dir.path() + "/loginDevId-" + std::to_string(height) + ".png";
    std::string error;
    ASSERT_TRUE(rt->backend().screenshot(*rt, path, &error)) << error;
    testing_support::keepShot(path);
    testing_support::Png shot(path);
    ASSERT_TRUE(shot.ok());
    const double margin = (height - 960) / 4.0;
    // Left of the label, inside the button (83, 196, 154 x 40).
    auto p = shot.content(83 + 16, 196 + 20 + margin);
    EXPECT_GT(p.g, p.r + 30) << testing_support::str(p);
    EXPECT_GT(p.g, p.b + 30) << testing_support::str(p);
  }
}

}  // namespace
