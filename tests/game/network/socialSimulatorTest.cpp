// The simulator's stand-ins for the social SDK: the login from the token file, and dialogs
// that answer at once without showing anything.
#include <gtest/gtest.h>

#include <fstream>

#include "data/playerData.h"
#include "lang/hal.h"
#include "network/facebookManager.h"
#include "startup/constants.h"
#include "support/onlineHarness.h"

namespace {

using testing_support::OnlineHarness;
using testing_support::ScriptedAnswer;

OnlineHarness::Options simulatorBuild() {
  OnlineHarness::Options o;
  o.version = "dev-build";
  o.variablesJson = R"({"SocialApiUrl": "[serverurl]social/"})";
  return o;
}

struct Simulator {
  Simulator() : h(simulatorBuild()) {
    // Set before init(), so that the flag already holds when the manager sets itself up.
    h.app().constants().simulator = true;
    h.app().facebookManager().init();
  }
  // Writes the token file where the manager looks for it, or removes it when given nothing. An
  // empty string still leaves an empty file, which is a case of its own; binary mode keeps line
  // ends as given.
  void tokenFile(const std::optional<std::string>& text) {
    auto path = h.app().rt().files().path(game::FacebookManager::tokenFile, engine::BaseDir::resource);
    if (text) std::ofstream(path, std::ios::binary) << *text;
    else std::remove(path.c_str());
  }
  game::FacebookManager& fm() { return h.app().facebookManager(); }
  OnlineHarness h;
};

TEST(SocialSimulator, TheLoginTakesTheTokenFileAndFailsWithoutOne) {
  struct Case {
    std::optional<std::string> file;
    std::optional<std::string> token;  // nothing: a failed login
  };
  // Surrounding white space is cut off, so "  tok-sim-2\n" gives "tok-sim-2". A file that is blank
  // after that counts the same as no file.
  const Case cases[] = {
      {"tok-sim-1", "tok-sim-1"},
      {"  tok-sim-2\n", "tok-sim-2"},
      {"", std::nullopt},
      {" \n\t", std::nullopt},
      {std::nullopt, std::nullopt},
  };
  for (const auto& c : cases) {
    Simulator s;
    s.h.script("GET", "/social/me", ScriptedAnswer{200, R"({"id": "555", "name": "Sim Player"})"});
    s.tokenFile(c.file);
    s.fm().login();
    const auto& fb = s.h.app().playerData().localPlayer1()->facebookData;
    // Read straight after login() with no frame in between: the token, or the failure, is settled
    // inside the call. Only the profile fetch that follows a token needs pumping.
    EXPECT_EQ(fb.token, c.token) << c.file.value_or("(no file)");
    if (c.token) {
      ASSERT_TRUE(s.h.pump([&] { return fb.loggedIn; })) << *c.token;
      EXPECT_EQ(fb.fbId, "555");
      EXPECT_TRUE(s.h.alertTitles().empty());
    } else {
      EXPECT_EQ(s.h.alertTitles(), std::vector<std::string>{s.h.app().hal().text("Error_Client_Generic_Title")})
          << c.file.value_or("(no file)");
      EXPECT_FALSE(s.fm().isLoginRunning());
      EXPECT_EQ(s.h.hits("/social/me"), 0u);
    }
  }
}

TEST(SocialSimulator, DialogsAnswerAtOnceAndAChallengeCountsAsSent) {
  Simulator s;
  std::vector<std::string> answers;
  // Folds the three result fields into one text, so a dialog that completed without an error reads
  // "simulator completed".
  auto note = [&](const sdk::SocialEvent& e) {
    answers.push_back(e.response + (e.didComplete && !e.isError ? " completed" : " not completed"));
  };
  s.fm().showRequest("100002", note);
  auto match = std::make_shared<game::data::MatchData>();
  s.fm().share(match, note);
  int continued = 0;
  s.fm().challenge("100002", [&] { ++continued; });
  EXPECT_EQ(answers, (std::vector<std::string>{"simulator completed", "simulator completed"}));
  EXPECT_EQ(continued, 1);
  EXPECT_TRUE(s.h.test().rt().native().openAlerts().empty());
  // The counts cannot be negative, so a sum of zero means neither address was asked.
  EXPECT_EQ(s.h.hits("/social/apprequests") + s.h.hits("/social/feed"), 0u);
}

}  // namespace
