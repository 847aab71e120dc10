// The invite and share dialogs against the double's social network, answered as a player would.
#include <gtest/gtest.h>

#include "data/matchData.h"
#include "data/playerData.h"
#include "engine/json.h"
#include "lang/hal.h"
#include "network/activityIndicatorManager.h"
#include "network/client.h"
#include "network/facebookManager.h"
#include "support/socialHarness.h"

namespace {

using game::ActivityCategory;
using testing_support::SocialHarness;

// Logs in as Alice Archer (100001) through the sign-in page.
void logIn(SocialHarness& h) {
  auto& fm = h.app().facebookManager();
  fm.login();
  ASSERT_TRUE(h.followSignInLink("Alice Archer"));
  // Both conditions matter: the social login has to finish and the game client has to be
  // connected, since the tests below need a local player who already has a qvId.
  ASSERT_TRUE(h.pump([&] { return !fm.isLoginRunning() && h.app().client().isConnected(); }));
}

// Asks the SDK object afresh on each call, so the result is the dialog open at that moment. The
// tests also use an empty handle as proof that no dialog is showing.
engine::AlertHandle dialog(SocialHarness& h) { return h.app().facebookManager().sdkObject()->dialogAlert(); }

// The ASSERT needs a void function and returns only from this helper, so after a missing alert the
// calling test is marked failed but runs on.
void click(SocialHarness& h, const engine::AlertHandle& a, int button) {
  ASSERT_TRUE(a);
  h.test().rt().native().clickAlert(a, button);
}

TEST(SocialDialogs, AChallengeSentAtOnceInvitesTheFriend) {
  SocialHarness h;
  logIn(h);
  int continued = 0;
  h.app().facebookManager().challenge("100002", [&] { ++continued; });
  auto d = dialog(h);
  ASSERT_TRUE(d);
  EXPECT_NE(d->message.find("Alice Archer challenges you"), std::string::npos) << d->message;
  click(h, d, 1);  // Send
  ASSERT_TRUE(h.pump([&] { return continued > 0; }));
  auto posts = h.social().posts();
  ASSERT_EQ(posts.size(), 1u);
  EXPECT_EQ(posts[0].kind, "apprequests");
  EXPECT_EQ(posts[0].from, "100001");
  EXPECT_EQ(posts[0].params["to"], "100002");
  // The recorded request must not carry the access token among its parameters.
  EXPECT_EQ(posts[0].params.count("access_token"), 0u);
  EXPECT_TRUE(h.test().rt().native().openAlerts().empty());
}

// Each row gets its own harness, so posts and alerts don't carry over. The first row goes Cancel,
// button 2, the request again, Send, which ends in one callback and one post; the other two rows
// end with no post.
TEST(SocialDialogs, ABackedOutChallengeAsksAgainUntilSentOrLetGo) {
  struct Case {
    const char* what;
    int askButton;    // on "Invite not sent": 1 goes on without the invite, 2 asks again, 0 dismisses
    // Whether the challenge callback runs at all; a dismissed question leaves it uncalled.
    bool continued;
    std::size_t posts;
  };
  const Case cases[] = {
      {"asked again, then sent", 2, true, 1},
      {"going on without the invite", 1, true, 0},
      {"the question dismissed", 0, false, 0},
  };
  for (const auto& c : cases) {
    SocialHarness h;
    logIn(h);
    auto& native = h.test().rt().native();
    int continued = 0;
    h.app().facebookManager().challenge("100003", [&] { ++continued; });
    click(h, dialog(h), 2);  // Cancel
    // Waiting for just any alert could match the request dialog itself, so the title has to differ
    // before the question is picked up.
    ASSERT_TRUE(h.pump([&] { return native.currentAlert() && native.currentAlert()->title != "Send a request"; }));
    auto ask = native.currentAlert();
    EXPECT_EQ(ask->title, h.app().hal().text("Invite_Cancel_Popup_Title")) << c.what;
    // 0 is only the table's mark for a dismissal, which goes through cancelAlert and not through a
    // button click.
    if (c.askButton == 0) native.cancelAlert(ask);
    else click(h, ask, c.askButton);
    if (c.askButton == 2) {
      h.test().nextFrame();  // alert answers come on the next frame
      EXPECT_TRUE(h.app().activityIndicatorManager().isVisible(ActivityCategory::transition));
      // 200 ms stays short of the 250 ms delay and the next 100 ms pass it, so the two checks
      // bracket the reopening. The transition indicator covers the wait and must be gone once the
      // dialog is back.
      h.test().runFor(200);
      EXPECT_FALSE(dialog(h)) << "the request opens again 250 ms later";
      h.test().runFor(100);
      EXPECT_FALSE(h.app().activityIndicatorManager().isVisible(ActivityCategory::transition));
      click(h, dialog(h), 1);  // Send
      ASSERT_TRUE(h.pump([&] { return continued > 0; })) << c.what;
    } else {
      // 500 ms is twice the reopening delay, long enough for an unwanted second request to show
      // up.
      h.test().runFor(500);
      EXPECT_FALSE(dialog(h)) << c.what;
    }
    EXPECT_EQ(continued > 0, c.continued) << c.what;
    // The check above only tells zero from more than zero; this one catches a callback that runs
    // twice.
    EXPECT_LE(continued, 1) << c.what;
    EXPECT_EQ(h.social().posts().size(), c.posts) << c.what;
  }
}

TEST(SocialDialogs, ShareTellsTheMatchFromThePlayersSideAndPostsTheFeed) {
  SocialHarness h;
  logIn(h);
  auto me = h.app().playerData().localPlayer1();
  ASSERT_TRUE(me->kavoData.qvId);
  auto opponent = std::make_shared<game::data::PlayerData>();
  opponent->kavoData.qvId = game::data::Id("900");
  opponent->facebookData.name = "Bram Brook";
  auto match = std::make_shared<game::data::MatchData>();
  match->id = game::data::Id("77");
  match->player1 = opponent->kavoData.qvId;  // the player is player 2: the scores swap
  match->player2 = me->kavoData.qvId;
  match->playerEntries[*opponent->kavoData.qvId] = opponent;
  match->playerEntries[*me->kavoData.qvId] = me;
  match->currentRound = 4;
  // Scores are keyed by player id, not by seat, so the caption must put the local player's 120
  // before the opponent's 95 although the opponent is player1.
  match->finalScores = std::map<game::data::Id, std::int64_t>{{*me->kavoData.qvId, 120}, {*opponent->kavoData.qvId, 95}};

  // Stays empty until the callback runs, which is what the pump waits for. It has to be emptied
  // before the second share, or that wait would end at once on the old answer.
  std::optional<sdk::SocialEvent> answer;
  h.app().facebookManager().share(match, [&](const sdk::SocialEvent& e) { answer = e; });
  auto d = dialog(h);
  ASSERT_TRUE(d);
  EXPECT_EQ(d->title, "Share");
  click(h, d, 1);
  ASSERT_TRUE(h.pump([&] { return answer.has_value(); }));
  EXPECT_TRUE(answer->didComplete);
  EXPECT_FALSE(answer->isError);
  // rfind with position 0 is a prefix test: the post id must begin with the sharing user's id, and
  // the rest is left open.
  EXPECT_EQ(answer->response.rfind("post_id=100001_", 0), 0u) << answer->response;

  auto posts = h.social().posts();
  ASSERT_EQ(posts.size(), 1u);
  auto& p = posts[0].params;
  EXPECT_EQ(posts[0].kind, "feed");
  EXPECT_EQ(p["caption"], "I played Bram Brook at Tindral: 120 to 95!");
  const std::string link = p["link"];
  EXPECT_EQ(link.rfind(h.app().client().getServerURL() + "redirector/fbshare", 0), 0u) << link;
  EXPECT_EQ(link.find('['), std::string::npos) << "the purchase type stands in the path: " << link;
  EXPECT_TRUE(p["picture"].ends_with("/content/web/td_share_icon.png")) << p["picture"];
  EXPECT_EQ(p["display"], "touch");
  // With exceptions switched off, malformed text gives a value that is not an object, so the next
  // assertion fails and prints the text instead of the parse throwing.
  auto props = engine::Json::parse(p["properties"], nullptr, false);
  ASSERT_TRUE(props.is_object()) << p["properties"];
  ASSERT_EQ(props.size(), 1u);
  EXPECT_EQ(props.begin().value()["href"], link);

  // Cancelled: the callback hears a dialog that did not complete, and nothing is posted.
  answer.reset();
  h.app().facebookManager().share(match, [&](const sdk::SocialEvent& e) { answer = e; });
  click(h, dialog(h), 2);
  ASSERT_TRUE(h.pump([&] { return answer.has_value(); }));
  EXPECT_FALSE(answer->didComplete);
  // Still the one post from the first share.
  EXPECT_EQ(h.social().posts().size(), 1u);
}

}  // namespace
