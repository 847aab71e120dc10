#include "screens/roundResultsScreen.h"

#include <algorithm>

#include "app.h"
#include "data/matchDataModule.h"
#include "data/playerData.h"
#include "lang/hal.h"
#include "modules/avatar.h"
#include "modules/moduleText.h"
#include "modules/roundCompletionModule.h"
#include "modules/scrollers/roundResultsScroller.h"
#include "network/activityIndicatorManager.h"
#include "network/screenLinks.h"
#include "startup/constants.h"
#include "startup/fonts.h"
#include "startup/utils.h"
#include "storyboard/sceneOptions.h"
#include "storyboard/storyboard.h"

namespace game {

namespace {

std::shared_ptr<engine::Text> makeText(App& a, engine::Group& parent, const std::string& font, double size,
                                       const ColorList& color) {
  engine::Text::Options o;
  o.font = font;
  o.fontSize = size;
  auto t = a.rt().newText(&parent, o);
  a.utils().setTextColor(t, color);
  return t;
}

// Sets the text and keeps the side it is anchored on where it was.
void setAnchored(engine::Text& t, const std::string& text, engine::ReferencePoint rp, double x, double y) {
  t.setText(text);
  t.setReferencePoint(rp);
  t.x = x;
  t.y = y;
}

// The avatar frames of player 1's side and player 2's, as laid out.
constexpr const char* kFrameNames[2] = {"inst_avatarFrameYellow", "inst_avatarFrameGreen"};

bool localIsPlayer2(App& a, const data::MatchData& match) {
  const auto& local = a.playerData().localPlayer1()->kavoData.qvId;
  return match.player2 && local && *match.player2 == *local;
}

}  // namespace

std::shared_ptr<RoundResultsScreen> RoundResultsScreen::create(const ScreenParams& params) {
  return instantiate<RoundResultsScreen>(params);
}

template <class Fn>
Command RoundResultsScreen::guarded(Fn fn) {
  std::weak_ptr<BaseModule> weak = weak_from_this();
  const int entry = entry_;
  return [weak, entry, fn] {
    auto self = std::static_pointer_cast<RoundResultsScreen>(weak.lock());
    if (!self || self->entry_ != entry || self->left_ || !self->layoutGroup()) return;
    fn(*self);
  };
}

void RoundResultsScreen::build(const ScreenParams& params) {
  LayoutParams lp;
  lp.group = params.group;
  lp.layoutFile = layoutName;
  LayoutModule::build(lp);
  App& a = app();
  Fonts& f = a.fonts();

  // The list lies behind the layout, whose top and bottom pieces cover its two ends.
  RoundResultsScroller::Params sp;
  sp.group = *this;
  _scroller = RoundResultsScroller::create(sp);
  group_->insertAt(0, _scroller->group());

  auto next = button("inst_buttonNext");
  auto nb = next ? Utils::getVaneBounds(*next) : VaneBounds{};
  auto label = engine::Group::create(group_.get());
  auto nextText = makeText(a, *label, f.hvnFontHeavy, 17, f.white);
  setAnchored(*nextText, a.hal().text("RoundResults_Next_Button"), engine::ReferencePoint::Center, nb.x + 0.5 * nb.w,
              nb.y + 0.45 * nb.h);
  VaneButtonOptions vo;
  vo.cornerRadius = 30;
  std::weak_ptr<BaseModule> weak = weak_from_this();
  nextArea_ = a.utils().createVaneButtonWrapper(next, label, [weak] {
    if (auto self = std::static_pointer_cast<RoundResultsScreen>(weak.lock()))
      self->leave(self->_exitScene, "slideRight", false);
  }, vo);
  insert(nextArea_, true);

  auto bar = element("inst_titleBarModule");
  auto tb = bar ? Utils::getVaneBounds(*bar) : VaneBounds{};
  _title = makeText(a, *group_, f.universFont, 22, f.brown);
  setAnchored(*_title, "", engine::ReferencePoint::CenterLeft, tb.x + 0.05 * tb.w, tb.y + 0.45 * tb.h);

  if (auto b = element("inst_titleBarVSPlayer1")) p1VsX = b->x;
  if (auto b = element("inst_titleBarVSPlayer2")) p2VsX = b->x;

  // Above everything of the screen, in the scene's view.
  ModuleParams pp;
  pp.group = params.group;
  _roundCompletion = RoundCompletionModule::create(pp);
  _roundCompletion->hide();
}

void RoundResultsScreen::onEnter(const SceneParams& params) {
  onEnter(params.roundToSee, params.showCompletion.value_or(false));
}

void RoundResultsScreen::onEnter(std::optional<int> roundToSee, bool showCompletion) {
  App& a = app();
  ++entry_;
  left_ = false;
  auto match = a.matchData().activeMatch();
  _exitScene = "scenes.summary";
  _showAd = !roundToSee;
  _roundIdx = std::clamp(roundToSee.value_or(match ? match->getCurrentRound() : 1), 1, 3);
  clearResults();
  if (match) updateSides(*match);

  if (!match || !match->id) {
    failIncomplete();
  } else if (roundToSee) {
    startFetchChain(showCompletion);
  } else {
    // Right after round 1 of a friend match, a friend who does not play yet is challenged
    // first; a guest or a player without a social log-in cannot send the request.
    auto local = a.playerData().localPlayer1();
    SocialInterface* social = a.screenLinks().links().social;
    data::PlayerPtr opponent;
    if (local->kavoData.qvId)
      if (auto other = match->getOtherPlayerQvid(*local->kavoData.qvId)) opponent = match->getPlayerEntry(other);
    const bool socialLocal = !local->kavoData.isGuest && local->facebookData.fbId && !local->facebookData.fbId->empty();
    const auto& fbId = opponent ? opponent->kavoData.fbId : std::nullopt;
    if (social && socialLocal && match->getCurrentRound() == 1 && match->isRandom == false && fbId && !fbId->empty() &&
        !a.playerData().isFbPlayerPlaying(*fbId)) {
      social->challenge(*fbId, guarded([showCompletion](RoundResultsScreen& s) { s.startFetchChain(showCompletion); }));
    } else {
      startFetchChain(showCompletion);
    }
  }

  // Anchored at its left edge, which stays where it is.
  setAnchored(*_title, a.hal().format("RoundResults_Title", _roundIdx).value_or(""), engine::ReferencePoint::CenterLeft,
              _title->x, _title->y);
  if (TapiInterface* tapi = a.screenLinks().links().tapi) tapi->onFunnelProgression(15);
}

void RoundResultsScreen::setNetworkIndicator(bool up) {
  if (up == networkShown_) return;
  networkShown_ = up;
  if (up) app().activityIndicatorManager().show(ActivityCategory::network);
  else app().activityIndicatorManager().hide(ActivityCategory::network);
}

void RoundResultsScreen::failIncomplete() {
  App& a = app();
  setNetworkIndicator(false);
  // The rest of this entry's chain is ignored; NEXT, back and menu stay live, since the
  // alert may be dropped (another one shows) or cancelled.
  ++entry_;
  std::weak_ptr<BaseModule> weak = weak_from_this();
  a.utils().showAlert(a.hal().text("Error_Client_Generic_Title"), a.hal().text("Error_Loading_Game_IncompleteInformation"),
                      {a.hal().text("Popup_Ok_Button")}, [&a, weak](const engine::AlertResult&) {
                        auto self = std::static_pointer_cast<RoundResultsScreen>(weak.lock());
                        if (!self || self->left_ || a.storyboard().getCurrentSceneName() != "scenes.roundResults")
                          return;
                        self->left_ = true;
                        SceneOptions o;
                        o.immediate = true;
                        a.utils().gotoScene("scenes.mainMenu", o);
                      });
}

void RoundResultsScreen::startFetchChain(bool showCompletion) {
  App& a = app();
  RequestsInterface* requests = a.screenLinks().links().requests;
  auto match = a.matchData().activeMatch();
  if (!requests || !match || !match->id) return;
  setNetworkIndicator(true);
  auto invalid = [weak = std::weak_ptr<BaseModule>(weak_from_this()), entry = entry_](const data::InvalidServerData&) {
    auto self = std::static_pointer_cast<RoundResultsScreen>(weak.lock());
    if (self && self->entry_ == entry && !self->left_) self->failIncomplete();
  };
  auto step = [invalid](Command c) {
    Continuation k(std::move(c));
    k.invalid = invalid;
    return k;
  };
  const int round = _roundIdx;
  // The rounds come first: the history is stored only on round records already held.
  auto p2 = step(guarded([showCompletion](RoundResultsScreen& s) { s.onGetAttempts(showCompletion); }));
  auto p1 = step(guarded([match, requests, p2](RoundResultsScreen&) {
    if (auto p = match->getPlayerEntry(match->player2)) requests->getAttempts(match, p, p2);
    else p2.done();
  }));
  auto history = step(guarded([match, requests, p1](RoundResultsScreen&) {
    if (auto p = match->getPlayerEntry(match->player1)) requests->getAttempts(match, p, p1);
    else p1.done();
  }));
  auto rounds = step(guarded([match, requests, history, round](RoundResultsScreen&) {
    requests->getPowerUpsHistory(match, round, history);
  }));
  requests->getMatchRounds(match, rounds);
}

void RoundResultsScreen::clearResults() {
  // The screen is entered again for another round (or match): what the last entry drew does
  // not stand under this entry's title while its answers come.
  if (_scroller) _scroller->clear();
  for (int side = 0; side < 2; ++side) {
    if (avatars_[side]) avatars_[side]->removeSelf();
    avatars_[side].reset();
    for (auto& t : texts_[side])
      if (t) t->setText("");
  }
}

void RoundResultsScreen::onGetAttempts(bool showCompletion) {
  App& a = app();
  setNetworkIndicator(false);
  auto match = a.matchData().activeMatch();
  if (!match) return;
  data::LogFn log;
  if (a.utils().isLogging("ROUNDRESULT"))
    log = [&a](const std::string& cat, const std::string& text) { a.utils().log(cat, text); };
  RoundResults results = buildRoundResults(*match, _roundIdx, log);
  updatePlayerModule(results);
  _scroller->update(results);
  if (showCompletion) _roundCompletion->show(2000.0);
}

void RoundResultsScreen::updatePlayerModule(const RoundResults& results) {
  App& a = app();
  Fonts& f = a.fonts();
  auto match = a.matchData().activeMatch();
  if (!match) return;
  const bool localIsP2 = localIsPlayer2(a, *match);

  for (int side = 0; side < 2; ++side) {
    if (!frames_[side]) {
      // On the first fill the frame leaves the layout for the screen, keeping its place, so
      // that it can lie over the avatar.
      frames_[side] = sprite(kFrameNames[side]);
      if (frames_[side]) {
        frameBounds_[side] = Utils::getVaneBounds(*frames_[side]);
        auto& fr = *frames_[side];
        fr.x *= 0.5;
        fr.y *= 0.5;
        fr.xScale *= 0.5;
        fr.yScale *= 0.5;
        group_->insert(frames_[side]);
      }
    }
    const VaneBounds fb = frameBounds_[side];
    if (avatars_[side]) avatars_[side]->removeSelf();
    auto player = match->getPlayerEntry(side == 0 ? match->player1 : match->player2);
    if (player) avatars_[side] = makeAvatar(a, *group_, *player, fb);
    if (frames_[side]) frames_[side]->toFront();

    auto& t = texts_[side];
    if (!t[0]) {
      t[0] = makeText(a, *group_, f.hvnFontHeavy, 15, f.black);
      t[1] = makeText(a, *group_, f.hvnFontHeavy, 20, f.white);
      t[2] = makeText(a, *group_, f.hvnFontHeavy, 10, f.brown);
    }
    const auto rp = side == 0 ? engine::ReferencePoint::CenterLeft : engine::ReferencePoint::CenterRight;
    const double x = side == 0 ? fb.x + 55 : fb.x + fb.w - 55;
    const bool finished = player && match->hasPlayerFinishedRound(*player, _roundIdx);
    // Each fill starts from the name's own size: the last one may have shrunk it.
    t[0]->setFont(f.hvnFontHeavy, 15);
    setAnchored(*t[0], player ? Utils::getFirstWord(player->getName()) : "", rp, x, fb.y + 0.18 * fb.h);
    fitTextToSlot(*t[0], a.constants().maxNameSize);
    setAnchored(*t[0], t[0]->text(), rp, x, fb.y + 0.18 * fb.h);
    std::string score = finished ? std::to_string(side == 0 ? match->getPlayer1RoundScore(_roundIdx)
                                                            : match->getPlayer2RoundScore(_roundIdx))
                                 : (side == 0 ? "..." : "");
    setAnchored(*t[1], score, rp, x, fb.y + 0.48 * fb.h);
    const int found = side == 0 ? results.p1WordsFound : results.p2WordsFound;
    std::string words =
        finished ? a.hal().format(found == 1 ? "RoundResults_NumberWordsSingular" : "RoundResults_NumberWords", found)
                       .value_or("")
                 : a.hal().text("RoundResults_TheirTurn");
    setAnchored(*t[2], words, rp, x, fb.y + 0.78 * fb.h);
    // White and light green do not read on the local player's yellow half: the score and the
    // words line take the colours of their half, brown on yellow, white and light green on green.
    const bool yellowHalf = (side == 0) != localIsP2;
    a.utils().setTextColor(t[1], yellowHalf ? f.brown : f.white);
    a.utils().setTextColor(t[2], yellowHalf ? f.brown : f.lightGreen);
    // On the green half a dark rim keeps them clear of the green.
    t[1]->outline = yellowHalf ? std::nullopt : std::optional(engine::TextOutline{kGreenRim, 1.2});
    t[2]->outline = yellowHalf ? std::nullopt : std::optional(engine::TextOutline{kGreenRim, 1});
    for (auto& text : t) text->toFront();
  }

  updateSides(*match);
}

void RoundResultsScreen::updateSides(const data::MatchData& match) {
  const bool localIsP2 = localIsPlayer2(app(), match);
  // The local player's side is yellow, the opponent's green, on either side.
  static const char* bars[2] = {"inst_titleBarVSPlayer1", "inst_titleBarVSPlayer2"};
  for (int side = 0; side < 2; ++side) {
    auto bar = sprite(bars[side]);
    if (!bar) continue;
    const double storedX = side == 0 ? p1VsX : p2VsX;
    const double w = dimensions(bars[side]) ? dimensions(bars[side])->width : 0;
    bar->setSet(localIsP2 ? (side == 0 ? "titleBarVSPlayer2" : "titleBarVSPlayer1") : (side == 0 ? "titleBarVSPlayer1" : "titleBarVSPlayer2"));
    bar->xScale = localIsP2 ? -1 : 1;
    bar->x = localIsP2 ? storedX + w : storedX;
  }
  // The frames, in the layout until the first fill takes them into the screen.
  for (int side = 0; side < 2; ++side) {
    auto frame = frames_[side] ? frames_[side] : sprite(kFrameNames[side]);
    if (frame) frame->setSet((side == 0) != localIsP2 ? "avatarFrameYellow" : "avatarFrameGreen");
  }
}

void RoundResultsScreen::leave(const std::string& scene, const std::string& effect, bool delayed) {
  if (left_) return;
  left_ = true;
  setNetworkIndicator(false);
  App& a = app();
  const auto& links = a.screenLinks().links();
  auto change = [&a, tapi = links.tapi, scene, effect](bool later) {
    if (tapi) tapi->onFunnelProgression(16);
    SceneOptions o;
    o.effect = effect;
    if (later) return a.utils().delayedGotoScene(1, scene, o);
    o.immediate = true;
    a.utils().gotoScene(scene, o);
  };
  if (a.playerData().localPlayer1()->hasAds && _showAd && links.ads) {
    std::weak_ptr<BaseModule> weak = weak_from_this();
    links.ads->displayPostGameInterstitial([weak, change] {
      if (weak.lock()) change(false);
    });
  } else {
    change(delayed);
  }
}

bool RoundResultsScreen::onBackKeyPressed(const engine::KeyEvent& e) {
  if (e.phase == "up") leave("scenes.summary", "slideRight", true);
  return true;
}

bool RoundResultsScreen::onMenuKeyPressed(const engine::KeyEvent& e) {
  if (e.phase == "up") leave("scenes.mainMenu", "slideLeft", true);
  return true;
}

void RoundResultsScreen::removeSelf() {
  ++entry_;
  setNetworkIndicator(false);
  LayoutModule::removeSelf();
  if (_scroller) _scroller->removeSelf();
  if (_roundCompletion) _roundCompletion->removeSelf();
  for (auto& f : frames_)
    if (f) f->removeSelf();
  _scroller.reset();
  _roundCompletion.reset();
  _title.reset();
  texts_ = {};
  avatars_ = {};
  frames_ = {};
}

}  // namespace game
