// Two copies on one machine, each on a documents folder of its own, with the keystore the
// command line gives by default: each guest keeps its own key across restarts, and a key
// that an earlier version kept in the one shared keystore is still found.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "data/playerData.h"
#include "engine/keystore/protectedStore.h"
#include "network/client.h"
#include "startup/commandLine.h"
#include "support/liveGame.h"
#include "support/testApp.h"

namespace {

namespace fs = std::filesystem;
using testing_support::LiveGame;
using testing_support::LiveServer;
using testing_support::TempDir;

// The keystore options main() gives a copy started with `--documents DIR`.
LiveGame::Options asStartedOn(const std::string& dataHome, const std::string& documentsFrom = {}) {
  std::string error;
  auto cl = game::parseCommandLine({"--documents", dataHome + "/docs"}, error);
  EXPECT_TRUE(cl) << error;
  const game::Folders f = game::foldersOf(*cl, dataHome);
  LiveGame::Options o;
  o.keystoreDir = f.keystore;
  o.sharedKeystoreDir = f.sharedKeystore;
  o.documentsFrom = documentsFrom;
  return o;
}

// PLAY AS GUEST on a copy that has not run its boot; the player's id, or 0 when the connect
// did not succeed.
std::int64_t playAsGuest(LiveGame& g) {
  testing_support::startNetwork(g.app());
  bool connected = false;
  g.app().client().userConnect(std::nullopt, {game::Client::methods.kavo, {}, false}, [&] { connected = true; });
  g.runUntil([&] { return connected || g.test().engine().currentAlert(); }, 5000);
  EXPECT_FALSE(g.test().engine().currentAlert()) << g.test().engine().currentAlert()->title;
  if (!connected) return 0;
  return g.app().playerData().localPlayer1()->kavoData.qvId->number().value_or(0);
}

TEST(Keystore, TwoDocumentsFoldersKeepTheirOwnGuestsAcrossARestart) {
  LiveServer server;
  TempDir home;
  auto first = std::make_unique<LiveGame>(server, asStartedOn(home.path()));
  auto second = std::make_unique<LiveGame>(server, asStartedOn(home.path()));
  const std::int64_t a = playAsGuest(*first), b = playAsGuest(*second);
  ASSERT_GT(a, 0);
  ASSERT_GT(b, 0);
  ASSERT_NE(a, b);
  const std::string docsA = first->documentsDir(), docsB = second->documentsDir();
  // Both restart on their own folders, the first after the second made its guest.
  for (auto [docs, id] : {std::pair{docsA, a}, std::pair{docsB, b}}) {
    LiveGame again(server, asStartedOn(home.path(), docs));
    EXPECT_EQ(playAsGuest(again), id) << "the same guest again";
  }
}

TEST(Keystore, AKeyOnlyInTheSharedKeystoreOfEarlierVersionsIsStillFound) {
  LiveServer server;
  TempDir home;
  const std::string shared = home.path() + "/keystore";
  LiveGame::Options before;
  before.keystoreDir = shared;  // where every copy kept its keys before
  auto old = std::make_unique<LiveGame>(server, before);
  const std::int64_t id = playAsGuest(*old);
  ASSERT_GT(id, 0);
  // The new version on a copy of that documents folder, the old one gone.
  LiveGame upgraded(server, asStartedOn(home.path(), old->documentsDir()));
  old.reset();
  EXPECT_EQ(playAsGuest(upgraded), id);
  EXPECT_TRUE(upgraded.app().client().keyStore().read("guest")) << "taken over into the folder's own keystore";
  EXPECT_TRUE(fs::exists(fs::path(shared) / "guest")) << "and left for any other folder that needs it";
}

// A guest's key emptied between two runs (the disk filled up, say): PLAY AS GUEST keeps the
// old guest's file and key aside, says so on the terminal, and plays as a new guest; the
// double keeps the old account as it was, for the player who brings its key back.
TEST(Keystore, AnEmptiedGuestKeyIsKeptAsideWithItsFileAndANewGuestPlays) {
  LiveServer server;
  TempDir home;
  auto first = std::make_unique<LiveGame>(server, asStartedOn(home.path()));
  const std::int64_t old = playAsGuest(*first);
  ASSERT_GT(old, 0);
  fs::resize_file(fs::path(first->app().client().keyStore().directory()) / "guest", 0);

  LiveGame again(server, asStartedOn(home.path(), first->documentsDir()));
  first.reset();
  const std::int64_t fresh = playAsGuest(again);
  ASSERT_GT(fresh, 0);
  EXPECT_NE(fresh, old);
  EXPECT_EQ(again.app().rt().files().read("guest.bad", engine::BaseDir::documents),
            "{\"id\":" + std::to_string(old) + "}");
  EXPECT_EQ(fs::file_size(fs::path(again.app().client().keyStore().directory()) / "guest.bad"), 0u);
  EXPECT_TRUE(again.test().hasError("guest.bad"));
  EXPECT_TRUE(server.server().store().isGuestAccount(old)) << "the old account is still there";
}

}  // namespace
