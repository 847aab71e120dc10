// The options list's web pages from the whole server double over TLS on loopback: the help
// and credits pages of the game server, the legal pages at the legal base (by default the
// game server), and a page the server does not have.
#include <gtest/gtest.h>

#include "app.h"
#include "modules/framedWebView.h"
#include "modules/scrollers/settingsScroller.h"
#include "network/webPageLoader.h"
#include "support/onlineHarness.h"

namespace {

using testing_support::OnlineHarness;

OnlineHarness::Options withDouble() {
  OnlineHarness::Options o;
  // The function changes no server option; setting it is what asks for the whole server double,
  // here with its defaults.
  o.gameServer = [](devserver::ServerOptions&) {};
  return o;
}

TEST(WebPagesOnline, HelpCreditsAndLegalPagesLoadFromTheDouble) {
  OnlineHarness h(withDouble());
  game::SettingsScrollerParams p;
  p.group = h.app().rt().stage();
  auto list = game::SettingsScroller::create(p);
  struct Page {
    std::string url, title;
  };
  for (const auto& page : std::vector<Page>{{list->helpURL(), "Tindral help"},
                                            {list->creditsURL(), "Tindral credits"},
                                            {list->privacyURL(), "Privacy policy"},
                                            {list->termsURL(), "Terms of service"}}) {
    SCOPED_TRACE(page.url);
    list->launchWebPopup("Page", page.url, std::nullopt);
    auto frame = std::dynamic_pointer_cast<game::FramedWebView>(list->popup());
    // Asserted, not expected: the popup may be of another type or have no view, and the lines
    // below use both.
    ASSERT_TRUE(frame && frame->webView());
    auto v = frame->webView();
    // The page arrives over a real connection, so frames are run until the view stops loading,
    // whether it succeeded or failed.
    EXPECT_TRUE(h.pump([&] {
      h.frames(1);
      return !v->isLoading();
    }));
    EXPECT_EQ(v->error(), "");
    // The title tells which page came; an empty error alone would also pass if two addresses led
    // to the same page.
    EXPECT_EQ(v->page().title, page.title);
  }
  list->launchWebPopup("Page", list->helpURL() + ".missing", std::nullopt);
  auto v = std::dynamic_pointer_cast<game::FramedWebView>(list->popup())->webView();
  EXPECT_TRUE(h.pump([&] {
    h.frames(1);
    return !v->isLoading();
  }));
  EXPECT_NE(v->error(), "") << "a missing page shows the view's own error";
  list->closePopup();
  list->removeSelf();
}

TEST(WebPagesOnline, ThePageLoaderKeepsToTwoMegabytesAndRedirectsOnlyOverHttps) {
  OnlineHarness h(withDouble());
  game::SettingsScrollerParams p;
  p.group = h.app().rt().stage();
  auto list = game::SettingsScroller::create(p);
  const std::string help = list->helpURL();
  const std::string base = help.substr(0, help.find('/', 8));  // https://127.0.0.1:PORT
  // Cutting 5 characters removes "https" and leaves "://" with the host and port, to which "http"
  // is put in front.
  const std::string plain = "http" + base.substr(5);
  // One byte over the limit, so the case also fails if the bound is off by one.
  h.script("GET", "/pages/big.html", {200, std::string(game::webPageMaxBytes + 1, 'a'), "text/html"});
  // The target is the same help page as in the next redirect and differs only in its scheme, so
  // the scheme is what makes this one fail.
  h.script("GET", "/pages/toHttp.html", {302, "", "text/html", {{"Location", plain + "/content/web/help.html"}}});
  h.script("GET", "/pages/toHttps.html", {302, "", "text/html", {{"Location", help}}});
  struct Case {
    std::string path;
    bool loads;
  } cases[] = {{"/pages/big.html", false}, {"/pages/toHttp.html", false}, {"/pages/toHttps.html", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    list->launchWebPopup("Page", base + c.path, std::nullopt);
    auto v = std::dynamic_pointer_cast<game::FramedWebView>(list->popup())->webView();
    ASSERT_TRUE(v);
    EXPECT_TRUE(h.pump([&] {
      h.frames(1);
      return !v->isLoading();
    }));
    EXPECT_EQ(v->error().empty(), c.loads) << v->error();
    if (c.loads) {
      // The redirect's own body is empty, so this title can only come from the page it led to.
      EXPECT_EQ(v->page().title, "Tindral help");
    }
  }
  // The followed redirect did reach the help page, and the game's login headers must not go along
  // with a page request.
  for (const auto& r : h.server().requestsTo("/content/web/help.html"))
    for (const char* secret : {"qvid", "password", "doublelogintoken"}) EXPECT_EQ(r.header(secret), "") << secret;
  list->closePopup();
  list->removeSelf();
}

}  // namespace
