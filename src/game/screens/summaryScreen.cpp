/*
 * Shows the summary of the active match and offers the next step: play, rematch, another game or
 * the menu. build makes the lasting parts; onEnter requests the match and then its rounds, and
 * _onGetMatchRounds repaints the action button, the players and the scores. Texts that depend on
 * the match are made at the first refresh and refilled later, with the choices taken from the
 * rules in game::summary. entry_ ties replies to the visit that asked for them, and changedScene
 * keeps the action button from firing twice until it is armed again.
 */
#include "screens/summaryScreen.h"

#include <cmath>

#include "app.h"
#include "audio/audio.h"
#include "data/dictionarySingleton.h"
#include "data/matchDataModule.h"
#include "data/playerData.h"
#include "lang/hal.h"
#include "modules/avatar.h"
#include "modules/facebookRandomPromptModule.h"
#include "modules/moduleText.h"
#include "network/activityIndicatorManager.h"
#include "network/screenLinks.h"
#include "particles/letterFall.h"
#include "spriteVane/atlasManager.h"
#include "startup/constants.h"
#include "startup/fonts.h"
#include "startup/settings.h"
#include "startup/utils.h"
#include "storyboard/sceneOptions.h"

namespace game {

namespace {

constexpr const char* kFamily = "content.atlasses.pallixSheet";
using RP = engine::ReferencePoint;

// The reference point is set before x and y, so that the position given is that of the anchor and
// not of a corner.
std::shared_ptr<engine::Text> makeText(engine::Group& parent, const std::string& text, const std::string& font,
                                       double size, const std::optional<ColorList>& color, RP rp, double x, double y) {
  auto t = moduleText(parent, text, font, size, color);
  t->setReferencePoint(rp);
  t->x = x;
  t->y = y;
  return t;
}

// Sets the text and anchors it again at the same place.
void refill(engine::Text& t, const std::string& text) {
  // Anchor and place are read before the text changes, because a new text can have another size
  // and the anchor must then be set again for it.
  const RP rp = t.referencePoint();
  const double x = t.x, y = t.y;
  t.setText(text);
  t.setReferencePoint(rp);
  t.x = x;
  t.y = y;
}

// Changes scene at once. Without immediate, gotoScene hands back a command to run later, which is
// the form updateActionModule stores for play and menu.
void go(App& a, const std::string& scene, const std::string& effect, SceneParams params = {}) {
  SceneOptions o;
  o.effect = effect;
  o.params = std::move(params);
  o.immediate = true;
  a.utils().gotoScene(scene, o);
}

// The plural starts at 2, so 0 takes the singular text just as 1 does. A text that cannot be
// formatted becomes empty.
std::string tokenText(App& a, std::int64_t n) {
  return a.hal().format(n > 1 ? "Tokens_Amount_Header" : "Tokens_ValueSingular_Header", n).value_or("");
}

bool isLocal(const std::optional<data::Id>& id, const data::PlayerData& local) {
  return id && local.kavoData.qvId && *id == *local.kavoData.qvId;
}

}  // namespace

std::shared_ptr<SummaryScreen> SummaryScreen::create(const ScreenParams& params) {
  return instantiate<SummaryScreen>(params);
}

// Wraps fn in a command that does nothing unless the screen is alive, still in the same visit and
// still has its layout. The visit number is taken when the command is made: one made in visit 3 is
// dead once onExit has counted on to 4. The weak pointer keeps a pending request from holding the
// screen alive.
template <class Fn>
Command SummaryScreen::guarded(Fn fn) {
  std::weak_ptr<BaseModule> weak = weak_from_this();
  const int entry = entry_;
  return [weak, entry, fn] {
    auto self = std::static_pointer_cast<SummaryScreen>(weak.lock());
    if (!self || self->entry_ != entry || !self->_layout) return;
    fn(*self);
  };
}

// Joins a button of the layout and its label into one touch area, so the layout has to exist
// first. Callers keep the returned area to switch its touches on and off or to move it along with
// the button.
engine::ButtonWidgetPtr SummaryScreen::wrap(const std::string& buttonName, const engine::DisplayObjectPtr& label,
                                            double radius, Command onRelease) {
  VaneButtonOptions vo;
  vo.cornerRadius = radius;
  auto area = app().utils().createVaneButtonWrapper(_layout->button(buttonName), label, std::move(onRelease), vo);
  insert(area, true);
  return area;
}

void SummaryScreen::build(const ScreenParams& params) {
  BaseModule::build(params);
  App& a = app();
  Fonts& f = a.fonts();
  const auto& screen = a.rt().screen();
  // A shared_ptr must already own the screen when build runs; otherwise this pointer would be
  // empty and the taps that go through self would do nothing.
  std::weak_ptr<BaseModule> weak = weak_from_this();
  auto self = [weak] { return std::static_pointer_cast<SummaryScreen>(weak.lock()); };

  // Beneath everything: the falling letters, then the veil of the outcome show.
  auto lp = std::make_shared<Particle::Params>();
  lp->group = *this;
  // No letters fall until updateSummaryModule finds a win or a loss.
  lp->enabled = false;
  _letters = LetterFall::create(a, lp);
  _rect = engine::Rect::create(group_.get(), 0, 0, a.utils().getFullscreenWidth() / 2, a.utils().getFullscreenHeight());
  _rect->setReferencePoint(RP::TopLeft);
  _rect->setFillColor(0, 0, 0, 64.0 / 255);
  _rect->x = screen.screenOriginX;
  // The veil, half a screen wide and about a quarter opaque, is parked one screen height down and
  // out of view. updateSummaryModule raises it for a win or a loss.
  _rect->y = screen.screenOriginY + a.utils().getFullscreenHeight();

  LayoutParams layoutParams;
  layoutParams.group = *this;
  layoutParams.layoutFile = layoutName;
  _layout = LayoutModule::create(layoutParams);
  // A missing element gives an all-zero box, so its text lands at the origin and building goes on.
  auto bounds = [this](const std::string& name) {
    auto e = _layout->element(name);
    return e ? Utils::getVaneBounds(*e) : VaneBounds{};
  };

  if (auto cancel = _layout->button("inst_buttonCancel")) {
    cancel->onTap = [&a](const engine::sprite::SpriteButton::Event&) {
      a.audio().play("Softkey");
      go(a, "scenes.mainMenu", "slideRight");
    };
  }

  const VaneBounds tb = bounds("inst_titleBox");
  _title = makeText(*group_, a.hal().text("GameSummary_Title"), f.universFont, 22, f.brown, RP::CenterLeft,
                    tb.x + 0.05 * tb.w, tb.y + 0.45 * tb.h);
  // Our fonts run wider than the game's own: the title is set smaller until it fits its box.
  for (double size = 22; size > 14 && _title->width() > 0.9 * tb.w; size -= 1) {
    // The last pass runs at size 15 and sets 14, so 14 is the smallest size used even if the title
    // is still too wide. The anchor and place are set again after each change of font.
    _title->setFont(_title->options().font, size - 1);
    _title->setReferencePoint(RP::CenterLeft);
    _title->x = tb.x + 0.05 * tb.w;
    _title->y = tb.y + 0.45 * tb.h;
  }
  const VaneBounds sb = bounds("inst_buttonStore");
  auto storeGroup = engine::Group::create(group_.get());
  storeLabel_ = makeText(*storeGroup, a.hal().text("MainMenu_Store_Button"), f.hvnFontHeavy, 12, f.white, RP::Center,
                         sb.x + 0.5 * sb.w, sb.y + 0.4 * sb.h);
  addReadingRim(*storeLabel_, kDeepRim, 1.0);  // white on the orange button reads at 3:1 only
  const VaneBounds tw = bounds("inst_tokenWindow");
  // Left empty here, as onEnter fills in the amount. It takes its y from the store label so that
  // both stand on one line.
  _playerTokensTxt = makeText(*group_, "", f.hvnFontHeavy, 12, f.white, RP::Center, std::floor(tw.x + 0.54 * tw.w),
                              storeLabel_->y);
  storeArea_ = wrap("inst_buttonStore", storeGroup, 15, [&a] { go(a, "scenes.store", "slideLeft"); });

  if (auto e = _layout->element("inst_buttonResign")) e->isVisible = false;
  if (auto e = _layout->element("inst_buttonRematch")) {
    e->isVisible = false;
    // The rematch button stays hidden, and its x serves as the place _showShare moves the action
    // button to.
    rematchX_ = e->x;
  }

  const VaneBounds nb = bounds("inst_buttonNext");
  if (auto e = _layout->element("inst_buttonNext")) actionHomeX_ = e->x;
  actionLabelGroup_ = engine::Group::create(group_.get());
  actionLabel_ = makeText(*actionLabelGroup_, "", f.hvnFontHeavy, 17, std::nullopt, RP::Center, nb.x + 0.55 * nb.w,
                          nb.y + 0.4 * nb.h);
  // changedScene is set before the command runs, so a second tap during a request or a scene
  // change is dropped. The command is looked up at the tap, which lets this one area serve
  // whatever action the last refresh chose.
  actionArea_ = wrap("inst_buttonNext", actionLabelGroup_, 30, [self] {
    auto s = self();
    if (!s || s->changedScene) return;
    s->changedScene = true;
    if (s->actionCmd_) s->actionCmd_();
  });

  const VaneBounds shb = bounds("inst_buttonShare");
  shareLabelGroup_ = engine::Group::create(group_.get());
  shareLabel_ = makeText(*shareLabelGroup_, a.hal().text("Friends_Share_Filter"), f.hvnFontHeavy, 17, std::nullopt,
                         RP::Center, shb.x + 0.55 * shb.w, shb.y + 0.4 * shb.h);
  shareArea_ = wrap("inst_buttonShare", shareLabelGroup_, 30, [self] {
    if (auto s = self()) s->share();
  });
  makePrompts();
  // Uses the share and action areas, their labels and both stored x values, so it has to come
  // after all of them.
  _showShare(false);

  for (int n = 1; n <= summary::kRounds; ++n) {
    const std::string name = "inst_buttonRoundResult0" + std::to_string(n);
    const VaneBounds rb = bounds(name);
    auto g = engine::Group::create(group_.get());
    roundLabels_[n - 1] = makeText(*g, a.hal().format("GameSummary_Round_Label", n).value_or(""), f.universFont, 14,
                                   f.brown, RP::Center, rb.x + 0.5 * rb.w, rb.y + 0.35 * rb.h);
    // Each area keeps its own copy of n and opens the results of that round. Rounds count from 1
    // and the arrays from 0, so round 3 sits at index 2.
    roundAreas_[n - 1] = wrap(name, g, 15, [&a, n] {
      SceneParams p;
      p.roundToSee = n;
      p.showCompletion = false;
      go(a, "scenes.roundResults", "slideLeft", p);
    });
  }

  const VaneBounds ts = bounds("inst_totalSpace");
  _totalLabel = makeText(*group_, a.hal().text("GameSummary_Total"), f.universFont, 16, f.brown, RP::Center,
                         ts.x + 0.5 * ts.w, ts.y + 0.45 * ts.h);

  // The laid-out x of both bars is kept because updatePlayerModule overwrites it when mirroring
  // them. Working from these values keeps repeated refreshes from shifting the bars further each
  // time.
  if (auto e = _layout->element("inst_titleBarVSPlayer1")) p1VsX = e->x;
  if (auto e = _layout->element("inst_titleBarVSPlayer2")) p2VsX = e->x;

  burstGroup_ = engine::Group::create(group_.get());
  auto factory = a.atlasManager().get(kFamily, true);
  for (int n = 1; n <= 6; ++n) {
    auto burst = factory->newSpriteGroup("animStarBurst", true, burstGroup_.get());
    // A burst that cannot be made leaves its slot null, which is why the loops over the bursts
    // test each one.
    if (!burst) continue;
    const VaneBounds at = _layout->getBounds("inst_animStarBurst0" + std::to_string(n), true);
    burst->setReferencePoint(RP::TopLeft);
    burst->x = at.x;
    burst->y = at.y;
    burst->isVisible = false;
    burst->pause();
    _starBursts[n - 1] = burst;
  }
}

// Makes the two prompts a guest can meet, both hidden at first: one when tapping share, the other
// when decideAction chooses rematchPrompt. They capture the screen weakly, since the screen itself
// owns them and a strong pointer would make a cycle.
void SummaryScreen::makePrompts() {
  App& a = app();
  Command login = [&a] {
    // Looked up at the tap, and without a social interface nothing happens.
    if (SocialInterface* social = a.screenLinks().links().social) social->guestFacebookLogin();
  };
  FacebookPromptParams cp;
  cp.group = *this;
  cp.message = a.hal().text("PopUp_Anonymous_Share_Message");
  cp.fbLogInCmd = login;
  _guestFacebookConnectPrompt = FacebookConnectPromptModule::create(cp);
  _guestFacebookConnectPrompt->hide();
  FacebookPromptParams rp;
  rp.group = *this;
  // Closed without a rematch, the prompt leaves the action button armed again.
  std::weak_ptr<BaseModule> weak = weak_from_this();
  rp.fbLogInCmd = [weak, login] {
    if (auto s = std::static_pointer_cast<SummaryScreen>(weak.lock())) s->changedScene = false;
    login();
  };
  // Goes straight to doRematch. changedScene is still true from the tap that opened the prompt, so
  // the action button beneath stays disarmed.
  rp.playCmd = [weak] {
    if (auto s = std::static_pointer_cast<SummaryScreen>(weak.lock())) s->doRematch();
  };
  rp.playBtnText = a.hal().text("PopUp_Anonymous_Rematch_Button");
  _guestFacebookRematchPrompt = FacebookRandomPromptModule::create(rp);
  _guestFacebookRematchPrompt->hide();
}

void SummaryScreen::hidePrompts() {
  if (_guestFacebookConnectPrompt) _guestFacebookConnectPrompt->hide();
  if (_guestFacebookRematchPrompt) _guestFacebookRematchPrompt->hide();
}

void SummaryScreen::_showShare(bool flag) {
  if (auto b = _layout->element("inst_buttonShare")) b->isVisible = flag;
  // Touches are switched off along with the picture, or the area of the hidden button could still
  // be tapped.
  shareArea_->isHitTestable = flag;
  shareLabel_->alpha = flag ? 1 : 0;
  // With the share button on the left the action button takes the right slot.
  auto next = _layout->element("inst_buttonNext");
  if (!next) return;
  next->x = flag ? rematchX_ : actionHomeX_;
  const VaneBounds nb = Utils::getVaneBounds(*next);
  // The shift is measured from where the label stands now, so a repeated call with the same flag
  // moves nothing. With the button at x 100 and 80 wide the label belongs at 144; if it stands at
  // 44, label and touch area both move by 100.
  const double dx = nb.x + 0.55 * nb.w - actionLabel_->x;
  actionLabel_->x += dx;
  actionArea_->x += dx;
}

void SummaryScreen::_updateText(const std::string& text) { refill(*actionLabel_, text); }

// Switches the button, its touch area and its label together, so a round that cannot be opened
// also looks dimmed. round must be 1 to 3, as it is used as an index without a check.
void SummaryScreen::_roundPlayed(int round, bool flag) {
  if (auto b = _layout->button("inst_buttonRoundResult0" + std::to_string(round))) b->setEnabled(flag);
  roundAreas_[round - 1]->isHitTestable = flag;
  roundLabels_[round - 1]->alpha = flag ? 1 : 0.5;
}

void SummaryScreen::setNetworkIndicator(bool up) {
  // Repeated calls stop here, so each show is matched by one hide. onExit and removeSelf can
  // therefore ask for it to be hidden without knowing whether a request was running.
  if (up == networkShown_) return;
  networkShown_ = up;
  if (up) app().activityIndicatorManager().show(ActivityCategory::network);
  else app().activityIndicatorManager().hide(ActivityCategory::network);
}

void SummaryScreen::onEnter(const SceneParams&) {
  App& a = app();
  // Counting up first makes commands left from an earlier visit stale before new ones are made.
  ++entry_;
  // Disarmed until this entry's refresh has set the action.
  changedScene = true;
  _audio.reset();
  auto match = a.matchData().activeMatch();
  auto local = a.playerData().localPlayer1();
  refill(*_playerTokensTxt, tokenText(a, local->kavoData.tokens.value_or(0)));
  _playerTokensTxt->isVisible = true;
  RequestsInterface* requests = a.screenLinks().links().requests;
  if (!match || !match->id) return failIncomplete();
  if (!requests) return;
  setNetworkIndicator(true);
  // This handler takes an argument, which guarded does not pass on, so it repeats the test for a
  // living screen and the same visit by hand.
  auto invalid = [weak = std::weak_ptr<BaseModule>(weak_from_this()), entry = entry_](const data::InvalidServerData&) {
    auto self = std::static_pointer_cast<SummaryScreen>(weak.lock());
    if (self && self->entry_ == entry) self->failIncomplete();
  };
  // Written from the last step back to the first: getGameAsActive is sent below, its success asks
  // for the rounds, and their success repaints the screen. Invalid data at either step ends in
  // failIncomplete.
  Continuation rounds(guarded([](SummaryScreen& s) { s._onGetMatchRounds(); }));
  rounds.invalid = invalid;
  Continuation game(guarded([match, requests, rounds](SummaryScreen&) { requests->getMatchRounds(match, rounds); }));
  game.invalid = invalid;
  requests->getGameAsActive(match, game);
}

void SummaryScreen::failIncomplete() {
  App& a = app();
  setNetworkIndicator(false);
  // Makes the other replies of this visit stale, so none of them repaints the screen or raises a
  // second alert. The alert's own callback does not touch the screen and needs no guard.
  ++entry_;
  a.utils().showAlert(a.hal().text("Error_Client_Generic_Title"), a.hal().text("Error_Loading_Game_IncompleteInformation"),
                      {a.hal().text("Popup_Ok_Button")},
                      [&a](const engine::AlertResult&) { go(a, "scenes.mainMenu", "slideRight"); });
}

void SummaryScreen::_onGetMatchRounds() {
  App& a = app();
  setNetworkIndicator(false);
  // Read again instead of being handed over from onEnter, because the request in between set the
  // active game and its record may be another object.
  auto match = a.matchData().activeMatch();
  if (!match) return;
  // A record the refresh left without what the sheet needs is not shown.
  if (!match->isValid() && !summary::isOver(*match)) return failIncomplete();
  updateActionModule();
  updatePlayerModule();
  updateSummaryModule();
  // A match that is over needs no dictionary. For an open one without a dictionary the alert does
  // not end the method, so the progress report below is still sent.
  if (summary::isOver(*match)) return;
  if (!a.dictionarySingleton().isReady()) {
    a.rt().native().showAlert(a.hal().text("Error_Client_Generic_Title"),
                              a.hal().text("Error_Dictionary_Not_Downloaded_Client_Message"),
                              {a.hal().text("Popup_Ok_Button")},
                              [&a](const engine::AlertResult&) { go(a, "scenes.mainMenu", "slideLeft"); });
  }
  if (TapiInterface* tapi = a.screenLinks().links().tapi) tapi->onFunnelProgression(11);
}

void SummaryScreen::updateActionModule() {
  App& a = app();
  // Arms the action button again. The new command is set before this method returns, so no tap can
  // come in between with the old one.
  changedScene = false;
  auto match = a.matchData().activeMatch();
  auto local = a.playerData().localPlayer1();
  std::vector<data::MatchPtr> actives;
  // The order of the list is kept, because decideAction takes the first match that waits for the
  // local player.
  for (const auto& [pos, m] : a.matchData().activeMatchesIter()) actives.push_back(m);
  std::optional<double> guestGames;
  if (auto v = a.settings().get("nbGuestGamesPlayed"); v && v->is_number()) guestGames = v->get<double>();
  auto action = summary::decideAction(match, *local, actives, guestGames);
  actionKind_ = action.kind;
  using K = summary::SummaryAction::Kind;
  switch (action.kind) {
    case K::rematch:
      _updateText(a.hal().text("GameSummary_Rematch_Button"));
      _updateTap(guarded([](SummaryScreen& s) { s.doRematch(); }));
      break;
    case K::rematchPrompt:
      _updateText(a.hal().text("GameSummary_Rematch_Button"));
      // changedScene stays true while the prompt is open. Logging in from it or closing it with
      // the back key arms the button again.
      _updateTap(guarded([](SummaryScreen& s) { s._guestFacebookRematchPrompt->show(); }));
      break;
    case K::play:
      _updateText(a.hal().text("GameSummary_Play_Button"));
      // Without immediate, gotoScene gives back the command that changes scene, and it runs at the
      // tap.
      _updateTap(a.utils().gotoScene("scenes.game", SceneOptions{}));
      break;
    case K::nextGame: {
      _updateText(a.hal().text("GameSummary_Next_Game_Btn"));
      auto next = action.nextGame;
      // The command holds the chosen match until the tap. There are two guards: this one for the
      // tap and an inner one for the reply, so leaving the screen during the request cancels the
      // change of scene. The summary scene is then entered again for the match just made active.
      _updateTap(guarded([next](SummaryScreen& s) {
        RequestsInterface* requests = game::app().screenLinks().links().requests;
        if (!requests) return;
        s.setNetworkIndicator(true);
        requests->getGameAsActive(next, s.guarded([](SummaryScreen& t) {
          t.setNetworkIndicator(false);
          go(game::app(), "scenes.summary", "slideRight");
        }));
      }));
      break;
    }
    case K::menu: {
      SceneOptions o;
      o.effect = "slideRight";
      _updateText(a.hal().text("GameSummary_Menu_Button"));
      _updateTap(a.utils().gotoScene("scenes.mainMenu", o));
      break;
    }
  }
}

void SummaryScreen::doRematch() {
  App& a = app();
  RequestsInterface* requests = a.screenLinks().links().requests;
  auto match = a.matchData().activeMatch();
  auto local = a.playerData().localPlayer1();
  // A rematch needs the network, the finished match and the local player's id, from which the
  // opponent is found. If one is lacking, the method ends without sending or counting anything.
  if (!requests || !match || !local->kavoData.qvId) return;
  auto other = match->getOtherPlayerQvid(*local->kavoData.qvId);
  auto opponent = match->getPlayerEntry(other);
  if (!opponent) return;
  setNetworkIndicator(true);
  // Counted when the request is sent, whether or not it succeeds. decideAction reads this number
  // to choose the guest games that bring the login prompt.
  a.settings().incrementNumber("nbGuestGamesPlayed");
  requests->newMatchAutoJoin(local, opponent, guarded([](SummaryScreen& s) {
    s.setNetworkIndicator(false);
    go(game::app(), "scenes.summary", "slideLeft");
  }));
}

void SummaryScreen::share() {
  App& a = app();
  SocialInterface* social = a.screenLinks().links().social;
  // A guest is shown the login prompt and nothing is shared.
  if (a.playerData().localPlayer1()->kavoData.isGuest) return _guestFacebookConnectPrompt->show();
  if (social) social->share(a.matchData().activeMatch());
}

// Expects an active match, which _onGetMatchRounds has checked. Avatars are made anew at each
// refresh, while frames and names are kept and adjusted.
void SummaryScreen::updatePlayerModule() {
  App& a = app();
  Fonts& f = a.fonts();
  auto match = a.matchData().activeMatch();
  auto local = a.playerData().localPlayer1();
  const bool localIsP2 = isLocal(match->player2, *local);

  const int trophy = summary::trophy(*match);
  if (auto t = _layout->element("inst_decalTrophy01")) t->isVisible = trophy == 1;
  if (auto t = _layout->element("inst_decalTrophy02")) t->isVisible = trophy == 2;

  static const char* frameNames[2] = {"inst_avatarFrameYellow", "inst_avatarFrameGreen"};
  for (int side = 0; side < 2; ++side) {
    // The old avatar goes first, or each refresh would stack another one on top of it.
    if (avatars_[side]) avatars_[side]->removeSelf();
    if (!frames_[side]) {
      // The frame leaves the layout for the screen, keeping its place, to lie over the avatar.
      frames_[side] = _layout->sprite(frameNames[side]);
      if (frames_[side]) {
        // Measured before the frame is moved, since the avatar is placed by these bounds. Layout
        // units are half the size of the screen's, so position and scale are halved on leaving the
        // layout: x 120 at scale 1 becomes x 60 at scale 0.5. This happens once, as the frame is
        // kept.
        frameBounds_[side] = Utils::getVaneBounds(*frames_[side]);
        auto& fr = *frames_[side];
        fr.x *= 0.5;
        fr.y *= 0.5;
        fr.xScale *= 0.5;
        fr.yScale *= 0.5;
        group_->insert(frames_[side]);
      }
    }
    auto player = match->getPlayerEntry(side == 0 ? match->player1 : match->player2);
    if (player) avatars_[side] = makeAvatar(a, *group_, *player, frameBounds_[side]);
    // The avatar was inserted after the frame and would otherwise cover it.
    if (frames_[side]) frames_[side]->toFront();
  }

  // Names on the bars as laid out, whatever their mirroring.
  auto d1 = _layout->dimensions("inst_titleBarVSPlayer1"), d2 = _layout->dimensions("inst_titleBarVSPlayer2");
  auto bar1 = _layout->element("inst_titleBarVSPlayer1"), bar2 = _layout->element("inst_titleBarVSPlayer2");
  // Layout values are halved to screen units, with the names a quarter of the way down the bar. A
  // bar at y 81 with height 61 gives 41 and 30, so the names stand at 48.5.
  const double barY = bar1 ? std::ceil(bar1->y / 2) : 0, barH = d1 ? std::floor(d1->height / 2) : 0;
  const double nameY = barY + 0.25 * barH;
  for (int side = 0; side < 2; ++side) {
    auto player = match->getPlayerEntry(side == 0 ? match->player1 : match->player2);
    std::string name = player ? Utils::getFirstWord(player->getName()) : "";
    if (!names_[side]) {
      // Each name starts 60 in from the outer end of its bar. With the right bar at 320 and 300
      // wide in layout units, that is 160 + 150 - 60 = 250.
      const double x = side == 0 ? std::ceil(p1VsX / 2) + 60 : std::ceil(p2VsX / 2) + std::floor((d2 ? d2->width : 0) / 2) - 60;
      names_[side] = makeText(*group_, "", f.hvnFontHeavy, 15, f.black, side == 0 ? RP::CenterLeft : RP::CenterRight, x,
                              nameY);
    }
    // Back to full size before fitting, because a longer name at an earlier refresh may have left
    // the font smaller. The second refill puts the fitted text back on its anchor.
    names_[side]->setFont(f.hvnFontHeavy, 15);
    refill(*names_[side], name);
    fitTextToSlot(*names_[side], a.constants().maxNameSize);
    refill(*names_[side], names_[side]->text());
    names_[side]->toFront();
  }

  // The local player's side is yellow, the opponent's green, on either side.
  for (int side = 0; side < 2; ++side) {
    auto bar = std::dynamic_pointer_cast<engine::sprite::SpriteGroup>(side == 0 ? bar1 : bar2);
    if (!bar) continue;
    const double w = (side == 0 ? d1 : d2) ? (side == 0 ? d1 : d2)->width : 0;
    const double storedX = side == 0 ? p1VsX : p2VsX;
    // When the local player is player 2 the two pictures change places and are mirrored. Mirroring
    // runs the bar leftwards from its x, so the width is added: a bar at 20 that is 300 wide is
    // set to 320 and still covers 20 to 320.
    bar->setSet(localIsP2 ? (side == 0 ? "titleBarVSPlayer2" : "titleBarVSPlayer1")
                          : (side == 0 ? "titleBarVSPlayer1" : "titleBarVSPlayer2"));
    bar->xScale = localIsP2 ? -1 : 1;
    bar->x = localIsP2 ? storedX + w : storedX;
  }
  if (frames_[0]) frames_[0]->setSet(localIsP2 ? "avatarFrameGreen" : "avatarFrameYellow");
  if (frames_[1]) frames_[1]->setSet(localIsP2 ? "avatarFrameYellow" : "avatarFrameGreen");
}

void SummaryScreen::clearBursts() {
  for (auto& b : _starBursts)
    if (b) {
      b->pause();
      b->isVisible = false;
    }
}

void SummaryScreen::showBursts(summary::OutcomeShow::Bursts side) {
  using B = summary::OutcomeShow::Bursts;
  if (side == B::none) return;
  // Bursts 1, 3 and 4 belong to the left side and 2, 5 and 6 to the right. The numbers count from
  // 1, so burst 4 is at index 3.
  for (int n : side == B::left ? std::array<int, 3>{1, 3, 4} : std::array<int, 3>{2, 5, 6}) {
    auto& b = _starBursts[n - 1];
    if (!b) continue;
    b->isVisible = true;
    b->setSet("animStarBurst");
    b->play();
  }
}

void SummaryScreen::fitCell(engine::Text& cell, int round) {
  // A turn label must not run under the round's button: it is set smaller until it fits.
  auto button = _layout->element("inst_buttonRoundResult0" + std::to_string(round));
  if (!button) return;
  const VaneBounds rb = Utils::getVaneBounds(*button);
  const bool left = cell.referencePoint() == RP::TopLeft;
  // The space between the cell's outer edge and the button, less a gap of 2. A left cell at 10
  // with the button starting at 100 has 88, and so has a right cell at 310 with the button ending
  // at 220.
  const double room = left ? rb.x - 2 - cell.x : cell.x - (rb.x + rb.w) - 2;
  const RP rp = cell.referencePoint();
  const double x = cell.x, y = cell.y;
  // Starts from 17 each time, so a short score after a long turn label gets its full size back.
  // The loop goes down to 8 at the least, even if the text is still too wide.
  cell.setFont(cell.options().font, 17);
  for (double size = 17; size > 8 && cell.width() > room; size -= 1) cell.setFont(cell.options().font, size - 1);
  cell.setReferencePoint(rp);
  cell.x = x;
  cell.y = y;
}

// Repaints the round cells, then the totals, then the outcome. The outcome is first put back to
// its resting state; an open or tied match returns there, and a win or a loss goes on to the veil,
// message, sound, bursts and letters.
void SummaryScreen::updateSummaryModule() {
  App& a = app();
  Fonts& f = a.fonts();
  const auto& screen = a.rt().screen();
  auto match = a.matchData().activeMatch();
  auto local = a.playerData().localPlayer1();
  const auto colours = summary::sideColours(*match, *local);
  // Either entry can be null, and that side then shows empty cells and a dash as its total.
  data::PlayerPtr players[2] = {match->getPlayerEntry(match->player1), match->getPlayerEntry(match->player2)};

  auto cellString = [&](const summary::CellText& c) {
    using K = summary::CellText::Kind;
    switch (c.kind) {
      case K::score: return std::to_string(c.score);
      case K::yourTurn: return a.hal().text("GameSummary_YourTurn");
      case K::theirTurn: return a.hal().text("GameSummary_TheirTurn");
      case K::hidden: return a.hal().text("GameSummary_Hidden");
      case K::forfeit: return a.hal().text("GameSummary_Forfeit_Label");
      case K::none: break;
    }
    return std::string();
  };

  for (int n = 1; n <= summary::kRounds; ++n) {
    // A round's results can be opened once the local player has finished that round.
    _roundPlayed(n, match->hasPlayerFinishedRound(*local, n));
    for (int side = 0; side < 2; ++side) {
      const std::string boxName = "inst_boxRound0" + std::to_string(n) + (side == 0 ? "Left" : "Right");
      auto box = _layout->sprite(boxName);
      const VaneBounds b = box ? Utils::getVaneBounds(*box) : VaneBounds{};
      auto& cell = cells_[side][n - 1];
      if (!cell) {
        // Made once and refilled later. On the right b.x is the box's outer edge, so the cell is
        // anchored by its right side and set 4 to the left of it.
        cell = makeText(*group_, "", f.hvnFontHeavy, 17, f.white, side == 0 ? RP::TopLeft : RP::TopRight,
                        side == 0 ? b.x + 4 : b.x - 4, b.y);
        addReadingRim(*cell);  // white reads on the green box, not on the yellow or grey ones
      }
      auto text = players[side] ? summary::getRoundCellText(*match, *players[side], *local, n) : summary::CellText{};
      if (box) {
        box->setSet((side == 0 ? colours.p1 : colours.p2) + "Small");
        box->alpha = text.kind == summary::CellText::Kind::none ? 0 : 1;
      }
      refill(*cell, cellString(text));
      // Has to follow the refill, because the fit depends on the width of the new text.
      fitCell(*cell, n);
      cell->toFront();
    }
  }

  for (int side = 0; side < 2; ++side) {
    auto box = _layout->sprite(side == 0 ? "inst_boxResultLeft" : "inst_boxResultRight");
    const VaneBounds b = box ? Utils::getVaneBounds(*box) : VaneBounds{};
    if (box) box->setSet(side == 0 ? colours.p1 : colours.p2);
    auto& total = _playerTotals[side];
    if (!total) {
      total = makeText(*group_, "", f.hvnFontHeavy, 20, f.white, side == 0 ? RP::TopLeft : RP::TopRight,
                       side == 0 ? b.x + 0.05 * b.w : b.x - 0.05 * b.w, b.y);
      addReadingRim(*total);
    }
    auto t = players[side] ? summary::getTotalText(*match, *players[side], *local) : summary::TotalText{};
    using K = summary::TotalText::Kind;
    refill(*total, t.kind == K::dash ? "-" : t.kind == K::forfeit ? a.hal().text("GameSummary_Forfeit_Label")
                                                                   : std::to_string(t.score));
    total->toFront();
  }

  // The outcome starts over at every refresh.
  _letters->enabled = false;
  _rect->y = screen.screenOriginY + a.utils().getFullscreenHeight();
  for (const char* plate : {"inst_tieSpace", "inst_totalSpace", "inst_totalSpaceGreen", "inst_totalSpaceYellow"})
    if (auto e = _layout->element(plate)) e->isVisible = false;
  clearBursts();

  const auto show = summary::outcomeShow(*match, *local);
  using OK = summary::OutcomeShow::Kind;
  // The four plates were hidden above, so just the one named by the outcome shows.
  if (auto plate = _layout->element(show.plate)) plate->isVisible = true;
  refill(*_totalLabel, a.hal().text(show.kind == OK::tie ? "GameSummary_Total_Tie" : "GameSummary_Total"));
  _totalLabel->toFront();
  if (show.kind == OK::notOver || show.kind == OK::tie) {
    // _finalOutcome exists once a win or a loss has been shown, so on a tie it tells whether
    // letters may be left to clear.
    if (show.kind == OK::notOver || _finalOutcome) _letters->clear();
    _showShare(false);
    if (_finalOutcome) refill(*_finalOutcome, "");
    return;
  }

  _rect->y = screen.screenOriginY;
  _rect->x = show.veilAtHalf ? engine::ScreenMetrics::contentWidth / 2 : 0;
  if (!_finalOutcome) {
    _finalOutcome = makeText(*group_, "", f.universFont, 20, std::nullopt, RP::Center, 0, 0);
    addReadingRim(*_finalOutcome, kDarkRim, 1.5);  // over the yellow box and its star bursts
  }
  _showShare(show.share);
  // The message stands on the local player's own result box, whether won or lost.
  const bool localLeft = isLocal(match->player1, *local);
  auto box = _layout->element(localLeft ? "inst_boxResultLeft" : "inst_boxResultRight");
  VaneBounds b = box ? Utils::getVaneBounds(*box) : VaneBounds{};
  if (!localLeft) b.x -= b.w;  // the right box is mirrored: its x is its right edge
  refill(*_finalOutcome, a.hal().text(show.message));
  _finalOutcome->setReferencePoint(RP::Center);
  _finalOutcome->x = b.x + 0.5 * b.w;
  _finalOutcome->y = b.y + 0.65 * b.h;
  _finalOutcome->toFront();
  // The handle is kept so that onExit can fade the sound out.
  _audio = a.audio().play(show.sound);
  showBursts(show.bursts);
  const double w = engine::ScreenMetrics::contentWidth;
  // The range is set before the first letter is added, so that letter already falls on the
  // winner's side. For a width of 320, shares of 0.15 and 0.35 give 48 to 112.
  _letters->params()->xMin = show.lettersFrom * w;
  _letters->params()->xMax = show.lettersTo * w;
  _letters->enabled = true;
  _letters->addParticle();
}

void SummaryScreen::onExit() {
  App& a = app();
  // From here on replies to this visit are ignored. The one that would have hidden the network
  // indicator is among them, so the indicator is hidden here.
  ++entry_;
  setNetworkIndicator(false);
  if (_audio) a.audio().fadeToStop(*_audio, 500);
  _audio.reset();
  if (_playerTokensTxt) _playerTokensTxt->isVisible = false;
  hidePrompts();
  // No letters fall behind other screens; the next refresh sets the spawning again.
  if (_letters) _letters->enabled = false;
}

bool SummaryScreen::onBackKeyPressed(const engine::KeyEvent& e) {
  // Acts when the key is released and reports the other phases as handled. An open prompt takes
  // the press for itself, and without one the key leads to the main menu.
  if (e.phase != "up") return true;
  if (_guestFacebookConnectPrompt && _guestFacebookConnectPrompt->isVisible()) {
    _guestFacebookConnectPrompt->hide();
  } else if (_guestFacebookRematchPrompt && _guestFacebookRematchPrompt->isVisible()) {
    _guestFacebookRematchPrompt->hide();
    changedScene = false;  // closed without a rematch: the action button works again
  } else {
    SceneOptions o;
    o.effect = "slideRight";
    app().utils().delayedGotoScene(1, "scenes.mainMenu", o);
  }
  return true;
}

void SummaryScreen::removeSelf() {
  App& a = app();
  // Stops pending replies before the parts they would touch are taken down. Dropping _layout below
  // has the same effect, as guarded also tests for it.
  ++entry_;
  setNetworkIndicator(false);
  BaseModule::removeSelf();
  if (_layout) _layout->removeSelf();
  a.utils().safeRemove(_guestFacebookConnectPrompt);
  a.utils().safeRemove(_guestFacebookRematchPrompt);
  _guestFacebookConnectPrompt.reset();
  _guestFacebookRematchPrompt.reset();
  for (auto& t : _playerTotals)
    if (t) t->removeSelf();
  for (auto& b : _starBursts)
    if (b) b->removeSelf();
  if (burstGroup_) burstGroup_->removeSelf();
  if (_letters) _letters->removeSelf();
  _layout.reset();
  _letters.reset();
  _starBursts = {};
  _playerTotals = {};
  burstGroup_.reset();
}

}  // namespace game
