// Real frames of both tutorial pages in a window (under Xvfb), on the two screen shapes and
// both device profiles.
// With TINDRAL_SHOT_DIR set, the pictures are kept there.
#include <gtest/gtest.h>

#include "app.h"
#include "scenes/tutorial.h"
#include "startup/boot.h"
#include "storyboard/storyboard.h"
#include "support/pngShot.h"
#include "support/testEngine.h"
#include "support/windowRuntime.h"

namespace {

using Rgb = testing_support::Rgba;

class TutorialShot : public ::testing::TestWithParam<testing_support::ShotDevice> {
 protected:
  void SetUp() override {
    std::string why;
    rt = testing_support::makeWindowRuntime(dir.path(), why, TINDRAL_RESOURCE_DIR, nullptr, GetParam().profile());
    if (!rt) GTEST_SKIP() << why;
    app = std::make_unique<game::App>(*rt);
    app->start();
    app->boot().showBackground();
    app->storyboard().init();
    // A scene between the entries: a change to the current scene would reload it.
    app->storyboard().registerScene("scenes.blank", [](game::App& a) { return std::make_shared<game::SceneModule>(a); });
  }
  void TearDown() override {
    app.reset();
    rt.reset();
  }
  void run(double ms) {
    const double end = rt->getTimer() + ms;
    while (rt->getTimer() < end) rt->step();
  }
  void enter(int page) {
    app->storyboard().gotoScene("scenes.blank");
    run(100);
    game::SceneChangeOptions o;
    o.effect = "instant";
    o.params.page = page;
    o.params.exitSceneCmd = [] {};
    app->storyboard().gotoScene("scenes.tutorial", o);
    run(200);
  }
  testing_support::Png shoot(const std::string& name) {
    const std::string path = dir.path() + "/" + name;
    std::string error;
    EXPECT_TRUE(rt->backend().screenshot(*rt, path, &error)) << error;
    testing_support::keepShot(path);
    return testing_support::Png(path);
  }
  // The colour inside a page element, a fifth of its size from its top-left corner (clear of
  // a letter in its middle).
  Rgb at(const testing_support::Png& shot, int page, const std::string& element) {
    auto scene = std::dynamic_pointer_cast<game::TutorialScene>(app->storyboard().getScene("scenes.tutorial"));
    auto e = scene->screen()->pages()[page - 1]->element(element);
    auto b = e->contentBounds();
    auto px = rt->screen().contentToPixel(b.xMin + (b.xMax - b.xMin) / 5, b.yMin + (b.yMax - b.yMin) / 5);
    return shot.at(static_cast<int>(px.x), static_cast<int>(px.y));
  }

  // Every text of the tutorial scene (both pages, the footer) reads on what lies behind it:
  // 4.5:1 below the large size of 14 (the captions of 12 included), 3:1 from there.
  void textsRead(const testing_support::Png& shot, const std::string& where) {
    auto scene = app->storyboard().getScene("scenes.tutorial");
    ASSERT_TRUE(scene && scene->view);
    testing_support::ReadingCheck check;
    testing_support::expectTextsRead(*rt, shot, *scene->view, where, check);
  }

  testing_support::TempDir dir;
  std::unique_ptr<engine::Runtime> rt;
  std::unique_ptr<game::App> app;
};

TEST_P(TutorialShot, BothPagesDrawn) {
  const std::string size = GetParam().name();
  enter(1);
  auto one = shoot("tutorial-page1-" + size + ".png");
  ASSERT_TRUE(one.ok());
  EXPECT_EQ(one.height(), GetParam().height);
  Rgb green = at(one, 1, "inst_tileGreen01"), orange = at(one, 1, "inst_tileOrange");
  EXPECT_GT(green.g, green.r) << "a green tile";
  EXPECT_GT(orange.r, orange.b) << "an orange tile";
  textsRead(one, "tutorial page 1");
  // The background reaches every edge of the window: no dark stripe down the left or top.
  for (int x : {0, 1, 2, 3}) {
    EXPECT_GT(one.at(x, one.height() / 2).g, 60) << "left edge, x " << x;
    EXPECT_GT(one.at(one.width() / 2, x).g, 60) << "top edge, y " << x;
  }
  enter(2);
  auto two = shoot("tutorial-page2-" + size + ".png");
  ASSERT_TRUE(two.ok());
  Rgb window = at(two, 2, "inst_popupPunchOutWindowTile02");
  EXPECT_GT(window.r, 150) << "a light inset window";
  textsRead(two, "tutorial page 2");
}

INSTANTIATE_TEST_SUITE_P(Screens, TutorialShot, ::testing::ValuesIn(testing_support::shotDevices()),
                         [](const auto& info) { return info.param.name(); });

}  // namespace
