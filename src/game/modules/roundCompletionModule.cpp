/*
 * Builds the token popup over the round results and fills it in. The build step hangs three texts
 * on elements of the layout: a fixed title, the round's award and the token total. Each show then
 * reads the award and the total afresh from the match and player data, so neither is kept here.
 * The base popup does the actual showing and hiding.
 */
#include "modules/roundCompletionModule.h"

#include <cmath>

#include "app.h"
#include "audio/audio.h"
#include "data/matchDataModule.h"
#include "data/playerData.h"
#include "lang/formatText.h"
#include "lang/hal.h"
#include "startup/fonts.h"
#include "startup/utils.h"

namespace game {

namespace {

std::shared_ptr<engine::Text> makeText(App& a, engine::Group& parent, const std::string& text, const std::string& font,
                                       double size, const ColorList& color) {
  engine::Text::Options o;
  o.text = text;
  o.font = font;
  o.fontSize = size;
  auto t = a.rt().newText(&parent, o);
  a.utils().setTextColor(t, color);
  return t;
}

// An element missing from the layout gives a default VaneBounds, so the build goes on without it.
VaneBounds boundsOf(const LayoutModule& layout, const std::string& name) {
  auto e = layout.element(name);
  return e ? Utils::getVaneBounds(*e) : VaneBounds{};
}

// A player whose token count is not set yet counts as having 0.
std::int64_t tokenTotal(App& a) { return a.playerData().localPlayer1()->kavoData.tokens.value_or(0); }

}  // namespace

std::shared_ptr<RoundCompletionModule> RoundCompletionModule::create(const ModuleParams& params) {
  return instantiate<RoundCompletionModule>(ModalPopupParams::of(params, layoutName));
}

void RoundCompletionModule::build(const ModalPopupParams& params) {
  ModalPopup::build(params);
  App& a = app();
  Fonts& f = a.fonts();

  const VaneBounds header = boundsOf(*layout_, "inst_popupHeaderNormal");
  titleTxt_ = makeText(a, *popupGroup_, a.hal().text("RoundResults_Tokens_Popup_Title"), f.universFont, 14, f.brown);
  // Anchored at its left edge, so a longer translated title grows to the right. With a header at x
  // 100 and 200 wide the text starts at 104.
  titleTxt_->setReferencePoint(engine::ReferencePoint::CenterLeft);
  titleTxt_->x = header.x + 0.02 * header.w;
  titleTxt_->y = header.y + 0.2 * header.h;

  const VaneBounds icon = boundsOf(*layout_, "inst_iconTokenLarge");
  _awardedTokensTxt = makeText(a, *popupGroup_, "", f.universFont, 22, f.brown);
  _awardedTokensTxt->x = std::floor(icon.x - 0.54 * icon.w);
  _awardedTokensTxt->y = std::floor(icon.y + 0.5 * icon.h);
  _awardedTokensTxt->isVisible = false;

  const VaneBounds window = boundsOf(*layout_, "inst_tokenWindow");
  tokenTxt = makeText(a, *popupGroup_, "", f.hvnFontHeavy, 12, f.white);
  tokenTxt->x = std::floor(window.x + 0.54 * window.w);
  tokenTxt->y = std::floor(window.y + 0.5 * window.h);
  // Needs tokenTxt, so it comes after the text is made.
  setTokenTotal();
  curtain_->toBack();
}

void RoundCompletionModule::setTokenTotal() {
  App& a = app();
  const std::int64_t total = tokenTotal(a);
  // The plural wording starts at 2; totals of 0 and 1 both take the singular key.
  const char* key = total > 1 ? "Tokens_Amount_Header" : "Tokens_ValueSingular_Header";
  // The text keeps its centre: a centred text stays put when it changes.
  tokenTxt->setText(a.hal().format(key, std::to_string(total)).value_or(std::to_string(total)));
}

void RoundCompletionModule::show(std::optional<double> hideAfterMs) {
  App& a = app();
  a.audio().play("RoundCompleted");
  ModalPopup::show();
  const auto& match = a.matchData().activeMatch();
  // Without an active match the award is 0 and the popup reads "+0".
  const std::int64_t award = match ? match->getAwardedTokensForCurrentRound(*a.playerData().localPlayer1()) : 0;
  _awardedTokensTxt->setText(formatText("+%s", std::to_string(award)));
  _awardedTokensTxt->isVisible = true;
  setTokenTotal();
  if (hideAfterMs) {
    // A weak pointer, so a waiting timer neither keeps a dropped popup alive nor calls into it.
    std::weak_ptr<BaseModule> weak = weak_from_this();
    a.rt().performWithDelay(*hideAfterMs, [weak] {
      if (auto self = std::static_pointer_cast<RoundCompletionModule>(weak.lock())) self->hide();
    });
  }
}

void RoundCompletionModule::hide() {
  ModalPopup::hide();
  // The text is null once removeSelf has run, hence the test.
  if (_awardedTokensTxt) _awardedTokensTxt->isVisible = false;
}

void RoundCompletionModule::removeSelf() {
  ModalPopup::removeSelf();
  titleTxt_.reset();
  _awardedTokensTxt.reset();
  tokenTxt.reset();
}

}  // namespace game
