// The friends list on the whole app against the server double over loopback TLS: a social
// player signs in on the double's page, opens the list with the friends the social web API
// names and their pictures, and starts a match with a friend who plays (a match with the
// registered player) and one who is invited (a social match); a creation the double fails
// ends in the error logout.
#include <gtest/gtest.h>

#include <functional>

#include "data/matchDataModule.h"
#include "data/playerData.h"
#include "engine/shapes.h"
#include "modules/scrollers/friendsScroller.h"
#include "network/facebookManager.h"
#include "scenes/friendsScene.h"
#include "startup/settings.h"
#include "storyboard/storyboard.h"
#include "support/socialHarness.h"

namespace {

using game::FriendsScroller;
using testing_support::SocialHarness;

constexpr std::int64_t kBramQvid = 5000;

std::shared_ptr<FriendsScroller> friendsList(SocialHarness& h) {
  auto s = std::dynamic_pointer_cast<game::FriendsScene>(h.app().storyboard().getScene("scenes.friendsScene"));
  return s && s->screen() ? s->screen()->scroller() : nullptr;
}

std::size_t rowOf(FriendsScroller& list, const std::string& name) {
  const auto& rows = list.rows();
  for (std::size_t i = 0; i < rows.size(); ++i)
    if (rows[i].kind == FriendsScroller::RowKind::friendRow && rows[i].friendRecord.name == name) return i;
  return rows.size();
}

// Pictures placed in a drawn row; -1 while the row is not drawn.
int picturesIn(FriendsScroller& list, std::size_t i) {
  auto row = list.tableView()->getRow(i);
  if (!row || !row->view()) return -1;
  int n = 0;
  std::function<void(const engine::DisplayObject&)> walk = [&](const engine::DisplayObject& o) {
    if (o.kind() == engine::DisplayObject::Kind::Image && !static_cast<const engine::Image&>(o).source()) ++n;
    if (auto g = dynamic_cast<const engine::Group*>(&o))
      for (const auto& c : g->children()) walk(*c);
  };
  walk(*row->view());
  return n;
}

void openFriends(SocialHarness& h) {
  game::SceneChangeOptions o;
  o.effect = "instant";
  h.app().storyboard().gotoScene("scenes.friendsScene", o);
  ASSERT_TRUE(h.pump([&] {
    auto l = friendsList(h);
    return h.scene() == "scenes.friendsScene" && l && !l->isBuilding() && !l->rows().empty();
  }));
  h.test().runFor(600);  // past the scene change
}

// Taps a friend's row and answers the confirmation with `button`.
void confirm(SocialHarness& h, const std::string& name, int button) {
  auto list = friendsList(h);
  ASSERT_TRUE(list);
  std::size_t i = rowOf(*list, name);
  ASSERT_LT(i, list->rows().size()) << name;
  auto row = list->tableView()->getRow(i);
  list->tableView()->scrollToY(std::max(0.0, row->top() - 100));
  h.test().nextFrame();
  ASSERT_TRUE(row->view());
  auto b = row->view()->contentBounds();
  h.test().engine().tap((b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2);
  h.test().nextFrame();
  ASSERT_TRUE(h.test().engine().currentAlert());
  EXPECT_NE(h.test().engine().currentAlert()->message.find(name), std::string::npos);
  h.test().engine().answerAlert(button);
}

// A social player signed in on the double, in the lobby with its friends fetched.
class SignedIn {
 protected:
  void signIn() {
    // Bram has played: the double holds a player for his social account.
    auto& store = h.server().store();
    store.db().transaction([&] {
      store.db().run("INSERT INTO players(id, kind, facebookid, name, tokens, lastupdate) VALUES(?, ?, ?, ?, ?, ?)",
                     {kBramQvid, "social", "100002", "Bram Brook", 40, store.now() - 3600 * 1000});
    });
    h.app().settings().set(game::Settings::tutorialPlayedKey, engine::Json(true));
    h.app().storyboard().registerScene("scenes.summary", [](game::App&) { return game::Storyboard::newScene(); });
    auto& fm = h.app().facebookManager();
    fm.login();
    ASSERT_TRUE(h.followSignInLink("Alice Archer"));
    ASSERT_TRUE(h.pump([&] {
      const auto& fb = h.app().playerData().localPlayer1()->facebookData;
      return h.scene() == "scenes.mainMenu" && fb.playingFriends.size() == 1 && fb.nonPlayingFriends.size() == 2;
    }));
  }
  SocialHarness h;
};

class FriendsLive : public ::testing::Test, public SignedIn {
 protected:
  void SetUp() override { ASSERT_NO_FATAL_FAILURE(signIn()); }
};

TEST_F(FriendsLive, TheListShowsTheDoublesFriendsWithPicturesAndBothCreationsReachTheSummary) {
  openFriends(h);
  auto list = friendsList(h);
  std::string shape;
  for (const auto& r : list->rows())
    shape += r.kind == FriendsScroller::RowKind::friendRow ? (r.playing ? 'P' : 'I')
             : r.kind == FriendsScroller::RowKind::header  ? 'h'
             : r.kind == FriendsScroller::RowKind::divider ? 'd'
             : r.kind == FriendsScroller::RowKind::footer  ? 'f'
                                                           : 'b';
  EXPECT_EQ(shape, "bhdPfbbbhdIdIf");
  // The friends-data answer registers Bram's player; every row gets its picture from the
  // social web API stand-in.
  ASSERT_TRUE(h.pump([&] {
    auto p = h.app().playerData().getRegPlayerByFbId("100002");
    return p && p->kavoData.lastUpdate && picturesIn(*list, rowOf(*list, "Bram Brook")) == 1 &&
           picturesIn(*list, rowOf(*list, "Cora Cole")) == 1 && picturesIn(*list, rowOf(*list, "Dan Drake")) == 1;
  }));

  // A friend who plays: a match with his registered player.
  confirm(h, "Bram Brook", 2);
  ASSERT_TRUE(h.pump([&] { return h.scene() == "scenes.summary"; }));
  EXPECT_EQ(h.server().http().requestsTo("/rest/game/create").size(), 1u);
  auto match = h.app().matchData().activeMatch();
  ASSERT_TRUE(match);
  EXPECT_EQ(match->friendfacebookid.value_or(""), "100002");

  // A friend who has not the game: a social match the double keeps for her.
  openFriends(h);
  confirm(h, "Cora Cole", 2);
  ASSERT_TRUE(h.pump([&] { return h.scene() == "scenes.summary" && h.app().matchData().activeMatch() != match; }));
  EXPECT_EQ(h.server().http().requestsTo("/rest/game/facebookcreate").size(), 1u);
  EXPECT_EQ(h.app().matchData().activeMatch()->friendfacebookid.value_or(""), "100003");
  EXPECT_EQ(h.app().matchData().activeMatchesLength(), 2);
}

// A 500 past its retries and a dropped connection both end on the login or no-connection
// screen, with no match made.
class FriendsLiveFault : public ::testing::TestWithParam<bool>, public SignedIn {
 protected:
  void SetUp() override { ASSERT_NO_FATAL_FAILURE(signIn()); }
};

TEST_P(FriendsLiveFault, ACreationTheDoubleFailsEndsInTheLogout) {
  openFriends(h);
  h.server().setFault("/rest/game/facebookcreate",
                      GetParam() ? devserver::Fault::drop() : devserver::Fault::withStatus(500));
  confirm(h, "Dan Drake", 2);
  ASSERT_TRUE(h.pump([&] { return h.scene() == "scenes.login" || h.scene() == "scenes.noConnection"; }, 60));
  EXPECT_EQ(h.app().matchData().activeMatchesLength(), 0);
}
INSTANTIATE_TEST_SUITE_P(Faults, FriendsLiveFault, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Dropped" : "Status500"; });

}  // namespace
