// The framed web view's address restriction and listener set, and the web view that follows
// a scrolling group, on a headless app.
#include <gtest/gtest.h>

#include "app.h"
#include "engine/group.h"
#include "modules/framedWebView.h"
#include "modules/scrollers/scrollableWebView.h"
#include "support/testApp.h"

namespace {

using testing_support::TestApp;

// The restriction covers host and folder together: the same host with another path goes to the
// browser just as a foreign host does. Without a restriction any of these addresses stays in the
// view.
TEST(FramedWebView, TheRestrictionSendsOtherAddressesToTheBrowserToo) {
  struct Case {
    std::optional<std::string> restriction;
    std::string url;
    bool toBrowser;
  } cases[] = {
      {std::nullopt, "https://elsewhere.example/page", false},
      {"tindral.example/web/", "https://tindral.example/web/help.html", false},
      {"tindral.example/web/", "https://elsewhere.example/page", true},
      {"tindral.example/web/", "https://tindral.example/other.html", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url);
    // A new app for each case, so the list of opened addresses starts empty and its size is this
    // case's own count.
    TestApp t;
    game::FramedWebViewParams p;
    p.group = t.rt().stage();
    p.y = 60;
    p.h = 400;
    p.url = c.url;
    p.restrictURL = c.restriction;
    auto frame = game::FramedWebView::create(p);
    ASSERT_TRUE(frame->webView());
    EXPECT_EQ(frame->restriction(), c.restriction);
    t.runFor(100);
    const auto& opened = t.rt().native().openedURLs();
    EXPECT_EQ(opened.size(), c.toBrowser ? 1u : 0u);
    // The size check above does not stop the test, so an empty list is tested for before its first
    // entry is read.
    if (c.toBrowser && !opened.empty()) {
      EXPECT_EQ(opened[0], c.url);
    }
    frame->removeSelf();
    EXPECT_FALSE(frame->restriction()) << "the restriction goes with the view";
  }
}

TEST(FramedWebView, ListenersAreKeptAndNeverCalledByTheFrame) {
  TestApp t;
  game::FramedWebViewParams p;
  p.group = t.rt().stage();
  p.url = "https://tindral.example/web/help.html";
  auto frame = game::FramedWebView::create(p);
  int calls = 0;
  auto a = frame->addListener([&](const engine::WebViewEvent&) { ++calls; });
  frame->addListener([&](const engine::WebViewEvent&) { ++calls; });
  EXPECT_EQ(frame->listenerCount(), 2u);
  // The id returned by `addListener` removes that one listener; the second, added with an equal
  // function, stays.
  frame->removeListener(a);
  EXPECT_EQ(frame->listenerCount(), 1u);
  // The view gets frames in which to request its page, so zero calls afterwards means that the
  // frame passed nothing on.
  t.runFor(100);
  EXPECT_EQ(calls, 0);
}

TEST(ScrollableWebView, FollowsItsGroupAndHandsPageRequestsToItsListeners) {
  TestApp t;
  auto list = engine::Group::create(&t.rt().stage());
  game::ScrollableWebViewParams p;
  p.group = list;
  p.x = 10;
  p.y = 20;
  p.w = 200;
  p.h = 100;
  p.url = "https://tindral.example/web/help.html";
  auto view = game::ScrollableWebView::create(p);
  ASSERT_TRUE(view->webView());
  auto v = view->webView();
  EXPECT_TRUE(v->hasBackground);
  // The list is still at 0, 0, so the view's place on the stage equals its place in the list.
  EXPECT_EQ(v->bounds().xMin, 10);
  EXPECT_EQ(v->bounds().yMin, 20);
  std::vector<std::string> heard, second;
  view->addListener([&](const engine::WebViewEvent& e) { heard.push_back(e.type + " " + e.url); });
  auto id = view->addListener([&](const engine::WebViewEvent& e) { second.push_back(e.url); });
  // Removed before the first frame runs, so this listener must miss even the first page request.
  view->removeListener(id);
  t.runFor(100);
  // Stops the test here if nothing was heard, since `front` needs an entry.
  ASSERT_FALSE(heard.empty());
  EXPECT_EQ(heard.front(), "other https://tindral.example/web/help.html");
  EXPECT_TRUE(second.empty());

  // The list scrolls: the view keeps its place in the list.
  list->y = -35;
  list->x = 4;
  // The view takes its new place on a frame, not when the list is moved: 10 + 4 = 14 across and 20
  // - 35 = -15 down, partly above the stage's top.
  t.nextFrame();
  EXPECT_EQ(v->bounds().xMin, 14);
  EXPECT_EQ(v->bounds().yMin, -15);
  view->removeSelf();
  EXPECT_TRUE(v->isRemoved());
  // A view that still followed would go back to 20 on the next frame.
  list->y = 0;
  t.nextFrame();
  EXPECT_EQ(v->bounds().yMin, -15) << "no longer follows";
}

TEST(ScrollableWebView, FillsTheRestOfTheContentByDefaultAndLoadsOnlyWebAddresses) {
  TestApp t;
  game::ScrollableWebViewParams p;
  p.group = t.rt().stage();
  p.x = 20;
  p.y = 40;
  // The view is made even for an address it will not load; its size is set and its `url` stays
  // empty.
  p.url = "file:///etc/passwd";
  auto view = game::ScrollableWebView::create(p);
  auto v = view->webView();
  ASSERT_TRUE(v);
  // With `w` and `h` left unset the view reaches from its corner to the content's far edges: 20 +
  // 300 = 320 and 40 + 440 = 480.
  EXPECT_EQ(v->width, 300);
  EXPECT_EQ(v->height, 440);
  EXPECT_TRUE(v->url().empty()) << "nothing but a web address is loaded";
  view->removeSelf();
}

}  // namespace
