/*
 * Turns game happenings into named tracking events with up to two key/value pairs, which send
 * passes to the platform bridge. Many events go out at once from their arguments; those for missed
 * words, skipped words and ended rounds first fetch the player's attempts and then count over the
 * active match. Members remember what this run has reported, so funnel steps only rise and some
 * events go out once, or once per suspend. init must have run for suspends to be noticed.
 */
#include "startup/tapi.h"

#include <cmath>

#include "app.h"
#include "data/matchDataModule.h"
#include "data/playerData.h"
#include "network/requestsInterface.h"
#include "plugins/fennalWrapper.h"
#include "plugins/tovaWrapper.h"
#include "startup/constants.h"
#include "startup/utils.h"
#include "state/gameStateModule.h"
#include "storyboard/storyboard.h"

namespace game {

Tapi& App::tapi() { return module<Tapi>(); }

namespace {

// The empty entry at index 0 lets a step from 1 to 16 index its own name. The limit of 16 in
// funnelStepName and onFunnelProgression must change together with this table.
constexpr const char* kStepNames[] = {"",
                                      "Splash",
                                      "Show static tutorial p1",
                                      "SKIP static",
                                      "SHOW GS",
                                      "QUIT GS",
                                      "Show static tutorial p2",
                                      "Show FB Login",
                                      "Tap Login button",
                                      "Show MM",
                                      "Tap Play or Active Game MM button",
                                      "GameSummary1",
                                      "PowerUps",
                                      "Game Scene",
                                      "7th guess",
                                      "Round results",
                                      "Leave Round results"};

constexpr const char* kEnum = "ENUMERATION";
// The key id of the social-network id, passed as it stands on both platforms.
constexpr int kFacebookIdKey = 25;

// Both words are tested before they are read; an attempt that lacks either one is not a find.
bool isFound(const data::AttemptData& a) { return a.word && a.hunted && *a.word == *a.hunted; }

}  // namespace

const char* Tapi::funnelStepName(int step) { return step >= 1 && step <= 16 ? kStepNames[step] : ""; }

Tapi::~Tapi() {
  // The listener captures this object, so it must not outlive it; an id of 0 means none was added.
  if (system_) app_.rt().removeSystemListener(system_);
}

void Tapi::init() {
  resetLoginType();
  resetLogoutType();
  // A repeated init resets the two types but does not add a second listener.
  if (!system_)
    system_ = app_.rt().addSystemListener([this](const engine::SystemEvent& e) {
      // Makes the next onRefreshActiveGames send its count again.
      if (e.type == engine::SystemEventType::applicationSuspend) gamesCountDue_ = true;
    });
}

void Tapi::send(const std::string& event, const engine::Json& k1, const engine::Json& v1, const engine::Json& k2,
                const engine::Json& v2) {
  app_.tovaWrapper().sendTrackingEvent(event, k1, v1, k2, v2);
}

int Tapi::flushEvents() { return app_.tovaWrapper().flushEvents(); }

void Tapi::onFacebookLogin(const std::string& socialId) {
  send("FB_SIGNON", kFacebookIdKey, socialId, kEnum, loginType_);
  // Reset after sending, so setLoginAuto marks only the next reported login and must be called
  // before it.
  resetLoginType();
}

void Tapi::onFacebookLogout() {
  send("FB_SIGNOUT", kEnum, logoutType_);
  resetLogoutType();
}

void Tapi::onFacebookRequestSent() { send("FB_SEND_FRIEND", kEnum, "Requests", kEnum, "Invite"); }

void Tapi::onFacebookShare() { send("FB_SEND_OWN", kEnum, "Wall", kEnum, "Share"); }

void Tapi::onEnterStore() { send("IGE_STORE_VISIT", kEnum, app_.storyboard().getPrevious(), kEnum, "Store"); }

// The purchase goes to two receivers: the upload gets currency and price, the tracking event gets
// price and title without the currency.
void Tapi::onTransaction(const std::string& currency, double price, const std::string& title) {
  app_.fennalWrapper().uploadPurchase(currency, price);
  send("IGE_PAID_CREDITS_PURCHASE_REVENUE", "SCORE", price, kEnum, title);
}

void Tapi::onAdClicked(double width, double height) {
  send("INGAME_AD_CLICK", kEnum, numberText(width) + "x" + numberText(height), kEnum,
       app_.storyboard().getCurrentSceneName());
}

void Tapi::onFunnelProgression(int step) {
  // The highest step moves only when an event is sent, so a step that was passed over cannot
  // follow later: after 5, step 3 is only logged as rejected, while 9 goes out under "Funnel 2" as
  // "9 - Show MM". While the login type is automatic nothing is sent and the highest step stays
  // put.
  if (isLoginManual() && step > highestFunnelStep_ && step <= 16) {
    send("TUTORIAL_FUNNEL_UPGRADE", kEnum, step <= 8 ? "Funnel 1" : "Funnel 2", kEnum,
         std::to_string(step) + " - " + funnelStepName(step));
    highestFunnelStep_ = step;
    return;
  }
  app_.tovaWrapper().log("TOVA", std::string("Funnel progression rejected: loginManual=") +
                                     (isLoginManual() ? "true" : "false") + " funnelStep=" + std::to_string(step) +
                                     " highestFunnelStep=" + std::to_string(highestFunnelStep_));
}

void Tapi::sendNbFriendsEvent(int count) {
  // Only the first count of the run is sent; later calls are ignored even when the number has
  // changed.
  if (friendsCounted_) return;
  send("NBR_FRIENDS", "SCORE", count);
  friendsCounted_ = true;
}

void Tapi::onGameStarted(const std::string& kind, int nbPowerUps) {
  send("GAMEPLAY_PROGRESSION_MPGAME_START", kEnum, kind, kEnum, nbPowerUps);
}

void Tapi::onGameCont(const std::string& kind, int nbPowerUps) {
  send("GAMEPLAY_PROGRESSION_MPGAME_CONTINUE", kEnum, kind, kEnum, nbPowerUps);
}

void Tapi::onPowerUpUsed(int type, int nbPowerUps, const std::string& hunted) {
  const auto& c = app_.constants();
  // A type that matches none of the three indexes is still sent, with an empty name.
  std::string name = type == c.ppClueIndex ? "clue" : type == c.ppHintIndex ? "hint" : type == c.ppSmashIndex ? "smash" : "";
  send("PU_USE_SLOTS", kEnum, name, kEnum, nbPowerUps);
  send("PU_USE_WORD", kEnum, name, kEnum, hunted);
}

void Tapi::onWordFound(const std::string& hunted, int guesses) {
  send("GUESSPERWORD_GAME_CORRECT", kEnum, guesses, kEnum, hunted);
}

void Tapi::afterAttemptsFetch(const char* what, std::function<void()> then) {
  RequestsInterface* requests = app_.gameState().links().requests;
  const data::MatchPtr& match = app_.matchData().activeMatch();
  const data::PlayerPtr& player = app_.playerData().localPlayer1();
  if (!requests || !match || !player) {
    app_.tovaWrapper().log("TOVA", std::string(what) + ": no request facade or no active match; not sent");
    return;
  }
  App* app = &app_;
  // The answer can arrive after the app is gone. Both callbacks check this token before they touch
  // the raw app pointer or run `then`, whose callers capture this object unprotected.
  std::weak_ptr<const void> alive = app_.aliveToken();
  // Copied because `what` is a bare pointer, which need not stay valid until the answer comes.
  std::string name = what;
  requests->getAttempts(
      match, player,
      [alive, then] {
        if (alive.lock()) then();
      },
      [app, alive, name](const ServerAnswer& answer) {
        if (!alive.lock()) return;
        app->tovaWrapper().log("TOVA", name + ": the attempts fetch failed (status " + std::to_string(answer.status) +
                                           "); not sent");
      });
}

// Walks the valid finds of the current round and compares each word's index with a counter that
// starts at 1 and rises with every find. Finds at words 1, 2, 3 give 3; at 1, 2, 4 the last one
// does not match the expected 3, so the count restarts and the result is 1. Without a match, a
// player or a played round it is 0.
int Tapi::foundWordCount() {
  const data::MatchPtr& match = app_.matchData().activeMatch();
  const data::PlayerPtr& player = app_.playerData().localPlayer1();
  if (!match || !player) return 0;
  int round = match->getCurrentRound();
  if (!match->hasPlayerPlayedRound(*player, round)) return 0;
  int count = 0, expected = 1;
  for (auto& [n, a] : match->getRoundAttemptIter(round, *player)) {
    (void)n;
    if (!a.isValid() || !isFound(a)) continue;
    if (a.huntedWordIndex == expected) ++count;
    else count = 1;
    ++expected;
  }
  return count;
}

// Found counts the valid attempts that hit their word, while reached is overwritten by each valid
// attempt and so ends as the word index of the last one. Attempts at words 1, 1, 2, 3 with words 1
// and 2 found give found 2 and reached 3, which onRoundEnded reports as 2 found and 1 not found.
Tapi::Tally Tapi::roundTally(int round) {
  Tally t;
  const data::MatchPtr& match = app_.matchData().activeMatch();
  const data::PlayerPtr& player = app_.playerData().localPlayer1();
  if (!match || !player || !match->hasPlayerPlayedRound(*player, round)) return t;
  for (auto& [n, a] : match->getRoundAttemptIter(round, *player)) {
    (void)n;
    if (!a.isValid()) continue;
    if (isFound(a)) ++t.found;
    t.reached = a.huntedWordIndex.value_or(0);
  }
  return t;
}

void Tapi::onWordMissed(const std::string& word) {
  afterAttemptsFetch("onWordMissed", [this, word] {
    // Counted inside the callback, once the fetch has succeeded; the word is captured by value
    // because the caller's string may be gone by then.
    send("GUESSPERWORD_GAME_INCORRECT", kEnum, foundWordCount(), kEnum, word);
  });
}

void Tapi::onWordSkipped(const std::string& word) {
  afterAttemptsFetch("onWordSkipped", [this, word] { send("WORD_SKIPPED", kEnum, foundWordCount(), kEnum, word); });
}

void Tapi::onRoundEnded() {
  afterAttemptsFetch("onRoundEnded", [this] {
    // Looked up again because the active match may have changed during the fetch. Without one the
    // round is 0, and roundTally then gives zeros.
    const data::MatchPtr& match = app_.matchData().activeMatch();
    Tally t = roundTally(match ? match->getCurrentRound() : 0);
    send("WORDS_GUESSED_ROUND", kEnum, t.found, kEnum, t.reached - t.found);
  });
}

void Tapi::onGameEnded() {
  const data::MatchPtr& match = app_.matchData().activeMatch();
  const data::PlayerPtr& player = app_.playerData().localPlayer1();
  int found = 0, reached = 0, powerUps = 0;
  // Sums the rounds from the attempts already held, without a fetch; a round the player has not
  // played adds nothing. Tallies of 2 found of 3 reached, 4 of 4 and an unplayed round send 6
  // found and 1 not found.
  for (int round = 1; round <= 3; ++round) {
    Tally t = roundTally(round);
    found += t.found;
    reached += t.reached;
    if (match && player && match->hasPlayerPlayedRound(*player, round))
      powerUps += static_cast<int>(match->getPowerUpHistory(round, *player).size());
  }
  send("WORDS_GUESSED_GAME", kEnum, found, kEnum, reached - found);
  send("GAMEPLAY_PROGRESSION_MPGAME_COMPLETE", kEnum, found, kEnum, powerUps);
}

void Tapi::onInvalidWordWarning(const std::string& hunted, const std::string& word) {
  send("INVALID_WORD", kEnum, hunted, kEnum, word);
}

void Tapi::onRefreshActiveGames(int count) {
  // The flag starts set, so the first call of the run sends; after that a suspend has to set it
  // again.
  if (!gamesCountDue_) return;
  send("NUMBER_GAMES_SAME_TIME", kEnum, count);
  gamesCountDue_ = false;
}

void Tapi::onGameStartLoading() {
  // Kept in whole seconds for onGameLoaded, which subtracts it to get the duration; this must
  // therefore run first.
  loadStart_ = static_cast<long long>(std::floor(app_.rt().wallSeconds()));
  send("USER_GAME_LOAD_FUNNEL", nullptr, nullptr, kEnum, "1 - Load Start");
}

void Tapi::onGameLoaded() {
  // The flag is not cleared again, so returning to the lobby later in the run sends no second load
  // time.
  if (loadCompleted_) return;
  loadCompleted_ = true;
  long long now = static_cast<long long>(std::floor(app_.rt().wallSeconds()));
  send("USER_GAME_LOAD_FUNNEL", "DURATION", now - loadStart_, kEnum, "2 - Load Completed");
}

void Tapi::onDiscoveryStripClick(const std::string& name, int position) {
  send("PX_TEMP_DISC", kEnum, name, kEnum, position);
}

void Tapi::trackError(const std::string& description, const engine::Json* requestInfo, const ServerAnswer* response) {
  (void)description;
  std::string info = "None";
  if (requestInfo && requestInfo->is_object()) {
    // Only these five: the rest of a request (its address, headers, body) may carry secrets.
    engine::Json five = engine::Json::object();
    // A key the record lacks is left out and not sent as null.
    for (const char* k : {"reqType", "msg", "nbRetries", "isSequential", "isBlocking"})
      if (auto it = requestInfo->find(k); it != requestInfo->end()) five[k] = *it;
    info = toString(five);
  }
  engine::Json status = "NIL";
  // The status is sent only from an answer that is not marked as an error and has a status other
  // than 0; otherwise "NIL" stands in its place.
  if (response && !response->isError && response->status) status = response->status;
  send("GAME_ERROR_CONNECTIVITY", kEnum, info, kEnum, status);
}

void Tapi::onPanic(const std::string& description, const std::string& error) {
  send("GAME_ERROR_GAMEPLAY", kEnum, description, kEnum, error);
}

void Tapi::onGuestLogin() { send("ANONYMOUS_SIGNON"); }

void Tapi::onGuestSwitchToFB() { send("SWITCH_TO_FB"); }

}  // namespace game
