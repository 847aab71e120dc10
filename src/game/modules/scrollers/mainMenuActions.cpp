// The lobby list's behaviour: its lifecycle, the refresh chain with its timer, the alerts
// for new random matches, and what the row actions and the new-game buttons do.
#include <cmath>
#include <cstdlib>

#include "app.h"
#include "data/dictionarySingleton.h"
#include "data/matchDataModule.h"
#include "data/playerData.h"
#include "lang/hal.h"
#include "modules/facebookConnectPromptModule.h"
#include "modules/facebookRandomPromptModule.h"
#include "modules/scrollers/mainMenuScroller.h"
#include "network/activityIndicatorManager.h"
#include "network/screenLinks.h"
#include "screens/mainMenuState.h"
#include "startup/settings.h"
#include "startup/utils.h"
#include "storyboard/sceneOptions.h"
#include "storyboard/storyboard.h"

namespace game {

// One refresh chain: whether it raised the "network" indicator, which it lowers when it
// ends whatever became of the list.
struct MainMenuScroller::ChainState {
  // Set when the chain calls showNetwork and cleared once it has called hideNetwork, so the two
  // calls stay paired; a silent refresh leaves it false and lowers nothing.
  bool indicator = false;
};

namespace {

void go(const std::string& scene, SceneParams params = {}) {
  SceneOptions o;
  o.params = std::move(params);
  o.immediate = true;
  app().utils().gotoScene(scene, o);
}

// The interface pointer may be null; the step is then dropped.
void funnel(int step) {
  if (TapiInterface* tapi = app().screenLinks().links().tapi) tapi->onFunnelProgression(step);
}

void showNetwork() { app().activityIndicatorManager().show(ActivityCategory::network); }
void hideNetwork() { app().activityIndicatorManager().hide(ActivityCategory::network); }

// The stored games counter read as a number; absent or not a number: nullopt.
std::optional<double> guestGamesPlayed() {
  // A stored number is returned as it is. A string has to parse to its last character: "12" gives
  // 12, while "12a" stops at the "a", and "", like "inf", is refused, so all three give nullopt.
  auto v = app().settings().get("nbGuestGamesPlayed");
  if (!v) return std::nullopt;
  if (v->is_number()) return v->get<double>();
  if (v->is_string()) {
    const std::string& s = v->get_ref<const std::string&>();
    char* end = nullptr;
    double d = std::strtod(s.c_str(), &end);
    if (!s.empty() && end && *end == '\0' && std::isfinite(d)) return d;
  }
  return std::nullopt;
}

// Shows the next queued new-random-match alert; the one after it follows once it is closed.
void announceNext() {
  // Takes entries off the queue until one can be shown, skipping null ones. Closing the alert
  // calls this function again, and since the callback captures nothing, the queue goes on emptying
  // even when the list that started it is gone.
  App& a = app();
  auto& state = a.mainMenuState();
  while (!state.pendingRandomMatchesQueue.empty()) {
    auto match = state.pendingRandomMatchesQueue.front();
    state.pendingRandomMatchesQueue.pop_front();
    if (!match) continue;
    auto opponent = lobby::opponentOf(*match, *a.playerData().localPlayer1());
    const std::string name = opponent ? opponent->getName() : "";
    a.utils().showAlert(a.hal().text("PopUp_NewRandomGame_Title"),
                        a.hal().format("PopUp_NewRandomGame_Message", name).value_or(""),
                        {a.hal().text("Popup_Ok_Button")}, [](const engine::AlertResult&) { announceNext(); }, true);
    // Remembered so that popRandomMatchNotification can tell whether this alert is still the
    // current one and must not be followed yet.
    state.announcement = a.utils().currentAlert();
    return;
  }
}

}  // namespace

// --- lifecycle

void MainMenuScroller::onEnter() {
  // Set before updateData: the end of a chain arms the refresh timer only while this is true, so a
  // chain that finished at once would otherwise leave the list without its next refresh.
  entered_ = true;
  updateData(true);
  App& a = app();
  std::weak_ptr<BaseModule> weak = weak_from_this();
  // An id of 0 means not registered. The test keeps a second entry without an exit between from
  // adding the listener twice; onExit and removeSelf put the ids back to 0.
  if (!_onRefreshDiscovery)
    _onRefreshDiscovery = a.rt().addEventListener("refreshDiscovery", [weak](const engine::RuntimeEvent&) {
      if (!weak.lock()) return;
      App& app = game::app();
      // The strip changed: the lobby is made anew, which fetches and draws it afresh.
      if (DiscoveryStripInterface* strip = app.screenLinks().links().discovery) strip->clear();
      app.storyboard().reloadScene(true);
    });
  if (!_onNotification)
    _onNotification = a.rt().addEventListener("pushNotification", [weak](const engine::RuntimeEvent&) {
      // A silent refresh: no indicator is raised, and the list keeps its scroll position.
      if (auto self = std::static_pointer_cast<MainMenuScroller>(weak.lock())) self->updateData(false);
    });
}

void MainMenuScroller::onExit() {
  App& a = app();
  stopRefreshTimer();
  if (_guestFacebookConnectPrompt) _guestFacebookConnectPrompt->hide();
  if (_guestFacebookRandomPrompt) _guestFacebookRandomPrompt->hide();
  // A chain still in flight completes without keeping later updates out.
  _updatingData = false;
  // Dropping the chain makes its later end fail the comparison in updateData. If the list is
  // entered again and starts a new chain meanwhile, the old one then can't clear the new one's
  // _updatingData.
  chain_.reset();
  if (_onRefreshDiscovery) a.rt().removeEventListener("refreshDiscovery", _onRefreshDiscovery);
  if (_onNotification) a.rt().removeEventListener("pushNotification", _onNotification);
  _onRefreshDiscovery = _onNotification = 0;
  entered_ = false;
}

void MainMenuScroller::removeSelf() {
  // Repeats the clean-up of onExit, so it works whether or not an exit came first: listeners
  // already removed have id 0 and are passed over. The prompts, which onExit merely hides, are
  // dropped here.
  App& a = app();
  stopRefreshTimer();
  a.utils().safeRemove(_guestFacebookConnectPrompt);
  a.utils().safeRemove(_guestFacebookRandomPrompt);
  _guestFacebookConnectPrompt.reset();
  _guestFacebookRandomPrompt.reset();
  if (_onRefreshDiscovery) a.rt().removeEventListener("refreshDiscovery", _onRefreshDiscovery);
  if (_onNotification) a.rt().removeEventListener("pushNotification", _onNotification);
  _onRefreshDiscovery = _onNotification = 0;
  if (_tableView) _tableView->removeSelf();
  // Callbacks still in flight test this pointer to learn that the list is gone, even if something
  // keeps the object itself alive.
  _tableView.reset();
  _discoveryRow = {};
  rows_.clear();
  _updatingData = false;
  chain_.reset();
  entered_ = false;
  BaseModule::removeSelf();
}

bool MainMenuScroller::onBackKeyPressed(const engine::KeyEvent& e) {
  // Acts on the key's release; other phases return true without doing anything. One release hides
  // at most one prompt, the connect prompt first, and false tells the caller that none was open.
  if (e.phase != "up") return true;
  for (auto* prompt : {static_cast<ModalPopup*>(_guestFacebookConnectPrompt.get()),
                       static_cast<ModalPopup*>(_guestFacebookRandomPrompt.get())})
    if (prompt && prompt->isVisible()) {
      prompt->hide();
      return true;
    }
  return false;
}

// --- refresh

double MainMenuScroller::getRefreshPeriod() const {
  // Read when the timer is armed, so a change in the number of pending matches counts from the
  // next arming: 5000 ms with one or more pending, 120000 ms with none.
  return app().matchData().getNbPendingMatches() > 0 ? lobby::kRefreshPeriodPendingMs : lobby::kRefreshPeriodMs;
}

void MainMenuScroller::stopRefreshTimer() {
  _refreshTimerHandle.cancel();
  _refreshTimerHandle = {};
}

void MainMenuScroller::updateData(bool showIndicator) {
  App& a = app();
  // Lifts the latch set by openWith, even when a running chain keeps this call from starting
  // another.
  a.mainMenuState().openLatch = false;
  const auto& links = a.screenLinks().links();
  std::weak_ptr<BaseModule> weak = weak_from_this();
  // One chain runs at a time. A call made during it starts no requests and its showIndicator has
  // no effect, but the strip part below still runs.
  if (!_updatingData && links.requests) {
    _updatingData = true;
    auto chain = std::make_shared<ChainState>();
    chain_ = chain;
    if (showIndicator) {
      chain->indicator = true;
      showNetwork();
    }
    RequestsInterface* requests = links.requests;
    auto local = a.playerData().localPlayer1();
    auto done = [weak, chain, showIndicator] {
      // Comes before the check for a live list, because the indicator is shared by the whole app
      // and would stay up if the list had gone.
      if (chain->indicator) hideNetwork();
      chain->indicator = false;
      auto self = std::static_pointer_cast<MainMenuScroller>(weak.lock());
      if (!self) return;
      // Only the current chain may free the flag; one left over from before an exit still redraws
      // the list through completeChain but leaves the flag alone.
      if (self->chain_ == chain) {
        self->_updatingData = false;
        self->chain_.reset();
      }
      self->completeChain(showIndicator);
    };
    // Each request starts in the callback of the one before, so the table is rebuilt once, after
    // all three have answered. The callbacks hold the local player and the chain by shared
    // pointer, the list by weak pointer.
    requests->getActiveGames(local, [requests, local, done] {
      requests->getCompletedGames(local, [requests, local, done] { requests->getPlayingFriendsData(local, done); });
    });
  }
  DiscoveryStripInterface* strip = links.discovery;
  if (strip && !strip->getIconInfo()) {
    // The strip row is drawn from the list held, whatever its length: a row still showing
    // one cleared since (its entry used on another screen) shows it no longer, and the new
    // list, fewer or no entries too, replaces the drawing when it comes.
    refreshStripRow();
    strip->getDiscovery([weak] {
      auto self = std::static_pointer_cast<MainMenuScroller>(weak.lock());
      if (self && self->_tableView) self->refreshStripRow();
    });
  }
}

void MainMenuScroller::completeChain(bool scrollTop) {
  App& a = app();
  if (!_tableView) return;
  // The flag is the showIndicator of the refresh, so a timed or notified refresh doesn't pull the
  // player back to the top while reading.
  if (scrollTop) _tableView->scrollToY(0);
  generateTableView();
  if (TapiInterface* tapi = a.screenLinks().links().tapi) tapi->onRefreshActiveGames(a.matchData().activeMatchesLength());
  // Also arms the next refresh, which makes this call the link that keeps the cycle going: chain,
  // timer, updateData, chain.
  popRandomMatchNotification();
}

void MainMenuScroller::popRandomMatchNotification() {
  App& a = app();
  auto& state = a.mainMenuState();
  // New matches found together are announced one after another: while one's alert shows,
  // the next waits for it to close.
  auto showing = state.announcement.lock();
  if (!(showing && showing == a.utils().currentAlert())) announceNext();
  // Cancelled before arming, so that refreshes from different causes leave one timer between them.
  // A chain that ends after the exit stops at the next line and arms none.
  stopRefreshTimer();
  if (!entered_) return;
  _refreshTimerHandle = a.rt().performWithDelay(getRefreshPeriod(), guarded([](MainMenuScroller& s) {
    // The timer has fired, so its handle is emptied before updateData leads to a new one.
    s._refreshTimerHandle = {};
    s.updateData(false);
  }));
}

// --- actions

void MainMenuScroller::failIncomplete() {
  App& a = app();
  // No scene change follows a failure, so the latch from openWith is lifted here.
  a.mainMenuState().openLatch = false;
  a.utils().showAlert(a.hal().text("Error_Client_Generic_Title"), a.hal().text("Error_Loading_Game_IncompleteInformation"),
                      {a.hal().text("Popup_Ok_Button")});
}

void MainMenuScroller::openWith(const data::MatchPtr& match, bool play) {
  // Fetches the match anew, then decides from the answer where to go: the failure alert, the
  // dictionary alert, the tutorial, the game or the summary. The order of the checks matters,
  // since the later ones read a match that has to be valid.
  App& a = app();
  RequestsInterface* requests = a.screenLinks().links().requests;
  if (!requests || !match) return;
  a.mainMenuState().openLatch = true;
  showNetwork();
  std::weak_ptr<BaseModule> weak = weak_from_this();
  // The list counts as live while the object exists, has its table and is the entered screen.
  // Without this an answer that comes late would change the scene under a player who has already
  // left.
  auto live = [weak]() -> std::shared_ptr<MainMenuScroller> {
    auto self = std::static_pointer_cast<MainMenuScroller>(weak.lock());
    return self && self->_tableView && self->entered_ ? self : nullptr;
  };
  Continuation cont([live, match, play] {
    hideNetwork();
    auto self = live();
    if (!self) return;
    App& app = game::app();
    const auto& local = *app.playerData().localPlayer1();
    if (!match->isValid()) return self->failIncomplete();
    // Only playing needs the dictionary; opening a match to look at its summary goes on without
    // it.
    if (play && !app.dictionarySingleton().isReady()) {
      app.mainMenuState().openLatch = false;
      app.utils().showAlert(app.hal().text("Error_Client_Generic_Title"),
                            app.hal().text("Error_Dictionary_Not_Downloaded_Client_Message"),
                            {app.hal().text("Popup_Ok_Button")});
      return;
    }
    auto played = app.settings().get("tutorialPlayed");
    const bool tutorialPlayed = played && played->is_boolean() && played->get<bool>();
    // Applies to opening as well as playing. The tutorial gets the command that leads on to the
    // summary when it exits.
    if (lobby::tutorialFirst(*match, local, tutorialPlayed)) {
      SceneParams p;
      p.exitSceneCmd = app.utils().gotoScene("scenes.summary");
      return go("scenes.tutorial", p);
    }
    if (!play) return go("scenes.summary");
    funnel(10);
    // Asked after the fetch, because the turn may have passed since the row was drawn; the player
    // then lands on the summary instead of the board.
    if (match->isPlayerTurn(local)) {
      SceneParams p;
      p.isTutorialMatch = false;
      return go("scenes.game", p);
    }
    go("scenes.summary");
  });
  // The other way the request can end. It lowers the indicator too, so that both outcomes balance
  // the showNetwork above.
  cont.invalid = [live](const data::InvalidServerData&) {
    hideNetwork();
    if (auto self = live()) self->failIncomplete();
  };
  requests->getGameAsActive(match, cont);
}

void MainMenuScroller::openMatch(const data::MatchPtr& match) { openWith(match, false); }
void MainMenuScroller::playMatch(const data::MatchPtr& match) { openWith(match, true); }

void MainMenuScroller::rematch(const data::MatchPtr& match) {
  App& a = app();
  RequestsInterface* requests = a.screenLinks().links().requests;
  auto local = a.playerData().localPlayer1();
  // The local id is dereferenced on the next line to find the other player, so a player without
  // one can't ask for a rematch.
  if (!requests || !match || !local->kavoData.qvId) return;
  auto opponent = match->getPlayerEntry(match->getOtherPlayerQvid(*local->kavoData.qvId));
  if (!opponent) return;
  showNetwork();
  std::weak_ptr<BaseModule> weak = weak_from_this();
  requests->newMatchAutoJoin(local, opponent, [weak] {
    hideNetwork();
    // Counted before the check for a live list, so the game is counted even if the player has left
    // the lobby.
    game::app().settings().incrementNumber("nbGuestGamesPlayed");
    auto self = std::static_pointer_cast<MainMenuScroller>(weak.lock());
    if (self && self->_tableView && self->entered_) go("scenes.summary");
  });
}

void MainMenuScroller::nudge(const data::MatchPtr& match) {
  App& a = app();
  auto opponent = lobby::opponentOf(*match, *a.playerData().localPlayer1());
  std::weak_ptr<BaseModule> weak = weak_from_this();
  a.utils().showAlert(
      a.hal().text("Popup_Nudge_Title"),
      a.hal().format("Popup_Nudge_Message", opponent ? opponent->getName() : std::string()).value_or(""),
      {a.hal().text("PopUp_No_Button"), a.hal().text("PopUp_Yes_Button")},
      [weak, match](const engine::AlertResult& r) {
        // The buttons are numbered from 1 in the order given above: 1 is No, 2 is Yes. Any other
        // result sends nothing.
        if (r.index != 2 || !weak.lock()) return;
        RequestsInterface* requests = game::app().screenLinks().links().requests;
        if (!requests) return;
        showNetwork();
        requests->sendNudge(match, [weak, match](const ServerAnswer&) {
          // Recorded whether or not the list still exists, and before the refresh, so that the
          // rebuilt rows can already show the nudge as sent.
          game::app().matchData().setNudged(*match);
          hideNetwork();
          if (auto self = std::static_pointer_cast<MainMenuScroller>(weak.lock()); self && self->_tableView)
            self->updateData(true);
        });
      });
}

void MainMenuScroller::friendGame() {
  // A guest gets the connect prompt and returns before the funnel step is reported.
  if (app().playerData().localPlayer1()->kavoData.isGuest) {
    makePrompts();
    _guestFacebookConnectPrompt->show();
    return;
  }
  funnel(10);
  go("scenes.friendsScene");
}

void MainMenuScroller::randomGame() {
  App& a = app();
  const bool guest = a.playerData().localPlayer1()->kavoData.isGuest;
  // The choice itself lies in lobby::randomStart; this method merely carries it out.
  switch (lobby::randomStart(a.matchData().getNbPendingMatches(), guest, guestGamesPlayed())) {
    case lobby::RandomStart::limit:
      a.utils().showAlert(a.hal().text("PopUp_LimitRandomGame_Title"), a.hal().text("PopUp_LimitRandomGame_Message"),
                          {a.hal().text("PopUp_LimitRandomGame_Button")});
      return;
    case lobby::RandomStart::prompt:
      makePrompts();
      _guestFacebookRandomPrompt->show();
      return;
    case lobby::RandomStart::play: onPlayRandom(); return;
  }
}

void MainMenuScroller::onPlayRandom() {
  App& a = app();
  RequestsInterface* requests = a.screenLinks().links().requests;
  funnel(10);
  // Counts the game before the request is sent, so the next press of the random button is judged
  // by the new total.
  a.settings().incrementNumber("nbGuestGamesPlayed");
  // Keeps a timed refresh from running while the new match is requested; the updateData in the
  // answer arms the timer again at the end of its chain.
  stopRefreshTimer();
  if (!requests) return;
  showNetwork();
  std::weak_ptr<BaseModule> weak = weak_from_this();
  requests->newRandomMatch([weak](const ServerAnswer&) {
    hideNetwork();
    if (auto self = std::static_pointer_cast<MainMenuScroller>(weak.lock()); self && self->_tableView)
      self->updateData(true);
  });
}

}  // namespace game
