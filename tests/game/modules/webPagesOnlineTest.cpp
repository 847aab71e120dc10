// The options list's web pages from the whole server double over TLS on loopback: the help
// and credits pages of the game server, the legal pages at the legal base (by default the
// game server), and a page the server does not have.
#include <gtest/gtest.h>

#include "app.h"
#include "modules/framedWebView.h"
#include "modules/scrollers/settingsScroller.h"
#include "support/onlineHarness.h"

namespace {

using testing_support::OnlineHarness;

OnlineHarness::Options withDouble() {
  OnlineHarness::Options o;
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
    ASSERT_TRUE(frame && frame->webView());
    auto v = frame->webView();
    EXPECT_TRUE(h.pump([&] {
      h.frames(1);
      return !v->isLoading();
    }));
    EXPECT_EQ(v->error(), "");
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

}  // namespace
