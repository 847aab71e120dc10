#include "screens/tutorialScreen.h"

#include "app.h"
#include "lang/hal.h"
#include "modules/modalPopup.h"
#include "modules/moduleText.h"
#include "startup/boot.h"
#include "startup/constants.h"
#include "startup/fonts.h"
#include "startup/utils.h"
#include "state/gameStateModule.h"
#include "storyboard/storyboard.h"

namespace game {

namespace {

// A white label centred across the button, its centre at 45 % of the button's height.
std::shared_ptr<engine::Text> buttonLabel(BaseModule& owner, const engine::DisplayObject& button,
                                          const std::string& text, double size) {
  App& a = app();
  VaneBounds b = Utils::getVaneBounds(button);
  auto t = moduleText(*owner.group(), text, a.fonts().hvnFontHeavy, size, a.fonts().white);
  t->x = b.x + b.w / 2;
  t->y = b.y + b.h * 0.45;
  return t;
}

}  // namespace

std::shared_ptr<TutorialScreen> TutorialScreen::create(const ScreenParams& params) {
  return instantiate<TutorialScreen>(params);
}

double TutorialScreen::pageStride() const {
  return engine::ScreenMetrics::contentWidth - app().rt().screen().screenOriginX;
}

void TutorialScreen::build(const ScreenParams& params) {
  BaseModule::build(params);
  App& a = app();
  std::weak_ptr<BaseModule> weak = weak_from_this();
  auto self = [weak] { return std::static_pointer_cast<TutorialScreen>(weak.lock()); };

  LayoutParams lp;
  lp.group = *this;
  lp.layoutFile = footerLayout;
  lp.atlasFile = atlasName;
  _layoutScreen = LayoutModule::create(lp);

  auto done = _layoutScreen->button("inst_buttonDone");
  auto skip = _layoutScreen->button("inst_ButtonStore");
  if (done) {
    _doneLabel = buttonLabel(*this, *done, "", 17);
    _doneArea = a.utils().createVaneButtonWrapper(done, _doneLabel, [self] {
      if (auto s = self()) s->onDone();
    }, {std::nullopt, std::nullopt, std::nullopt, std::nullopt, 30});
    insert(_doneArea, true);
  }
  if (skip) {
    _skipLabel = buttonLabel(*this, *skip, a.hal().text("Tutorial_Screen_Prelogin_Skip_Button"), 10);
    // Small white letters on the deep orange key: a near-black rim keeps them at 4.5:1.
    addReadingRim(*_skipLabel, kDeepRim, 1.0);
    _skipArea = a.utils().createVaneButtonWrapper(skip, _skipLabel, [self] {
      if (auto s = self()) s->onSkip();
    }, {std::nullopt, std::nullopt, std::nullopt, std::nullopt, 30});
    insert(_skipArea, true);
  }

  _container = engine::Group::create();
  insert(_container, true);
  const double stride = pageStride();
  for (int i = 1; i <= pageCount; ++i) {
    auto panel = engine::Group::create();
    panel->x = (i - 1) * stride;
    _container->insert(panel);
    LayoutParams pp;
    pp.group = panel;
    pp.layoutFile = "content.layouts.tutorialPage0" + std::to_string(i) + "Layout";
    pp.atlasFile = atlasName;
    auto page = LayoutModule::create(pp);
    if (i == 1) layoutPanel1(*page);
    else layoutPanel2(*page);
    _panels.push_back(panel);
    _pageLayouts.push_back(page);
  }
  setSkipVisible(false);
}

void TutorialScreen::layoutPanel1(LayoutModule& layout) {
  App& a = app();
  auto& f = a.fonts();
  auto& hal = a.hal();
  // The guess's letters by position: the tiles show one character each.
  const std::string guess = hal.text("Tutorial_Screen_GuessWord");
  auto letter = [&](std::size_t n) {
    return Utils::firstCharacters(guess, n + 1).substr(Utils::firstCharacters(guess, n).size());
  };
  struct Slot {
    const char* name;
    std::string text;
    const std::string& font;
    double size;
    const ColorList& color;
    bool centred;
  };
  // The captions stand on the green background, where the game's green would barely show:
  // the in-place caption takes a deeper green of the same hue.
  static const ColorList deepGreen{36, 104, 0};
  const Slot slots[] = {
      {"inst_textCaptionGreen", hal.text("Tutorial_Screen2_String7"), f.hvnFontHeavy, 12, deepGreen, false},
      {"inst_textCaptionBrown", hal.text("Tutorial_Screen2_String6"), f.hvnFontHeavy, 12, f.brown, false},
      {"inst_textCaptionRed", hal.text("Tutorial_Screen2_String5"), f.hvnFontHeavy, 12, f.red, false},
      {"inst_textTileGreen01", letter(0), f.hvnFontHeavy, 34, f.white, true},
      {"inst_textTileRed01", letter(1), f.hvnFontHeavy, 34, f.red, true},
      {"inst_textTileYellow", letter(2), f.hvnFontHeavy, 34, f.brown, true},
      {"inst_textTileRed02", letter(3), f.hvnFontHeavy, 34, f.red, true},
      {"inst_textTileGreen02", letter(4), f.hvnFontHeavy, 34, f.white, true},
      {"inst_textTileGreenSmall01", letter(0), f.hvnFontHeavy, 24, f.green, true},
      {"inst_textTileWhiteSmall02", letter(1), f.hvnFontHeavy, 24, f.black, true},
      {"inst_textTileWhiteSmall03", letter(2), f.hvnFontHeavy, 24, f.black, true},
      {"inst_textTileWhiteSmall04", letter(3), f.hvnFontHeavy, 24, f.black, true},
      {"inst_textTileWhiteSmall05", letter(4), f.hvnFontHeavy, 24, f.black, true},
      {"inst_textGreen", hal.format("Tutorial_GuessWord_Quotes", hal.text("Tutorial_Screen_SearchedWord")).value_or(""),
       f.universFont, 26, f.green, true},
      {"inst_textBrownHeader01", hal.text("Tutorial_Screen1_String1"), f.universFont, 14, f.brown, true},
      {"inst_textBrownHeader02", hal.text("Tutorial_Screen1_String2"), f.universFont, 14, f.brown, true},
      {"inst_textBrownHeader03", hal.text("Tutorial_Screen2_String1"), f.universFont, 14, f.brown, true},
      {"inst_inst_textBrownHeader04", hal.text("Tutorial_Screen2_String3"), f.universFont, 14, f.brown, true},
      {"inst_inst_textBrownHeader05", hal.text("Tutorial_Screen2_String4"), f.universFont, 14, f.brown, true},
  };
  for (const auto& s : slots) {
    auto t = addSlotText(layout, s.name, s.text, s.font, s.size, s.color, s.centred);
    // Large green letters (on the cream panel and the white tile) take a wider rim than the
    // one every green text gets, and white ones on the green tiles a dark one, as on the board.
    if (t && &s.color == &f.green && s.size >= 20) addReadingRim(*t, kGreenRim, 1.2);
    if (t && &s.color == &f.white) addReadingRim(*t, kDarkRim, 1.2);
    // The captions stand on the game's green background: the green one takes its dark green
    // rim, the red and brown ones a near-black one (the brown rim leaves them under 4.5:1).
    if (t && &s.color == &deepGreen) addReadingRim(*t, kGreenRim, 0.6);
    if (t && !s.centred && (&s.color == &f.red || &s.color == &f.brown)) addReadingRim(*t, kDeepRim, 0.6);
  }
}

void TutorialScreen::layoutPanel2(LayoutModule& layout) {
  App& a = app();
  auto& f = a.fonts();
  auto& hal = a.hal();
  struct Slot {
    const char* name;
    std::string text;
    const std::string& font;
    double size;
  };
  const Slot brown[] = {
      {"inst_textPopupBrown01", hal.text("Tutorial_Screen4_String2"), f.universFont, 14},
      {"inst_textPopupBrown02",
       hal.format("Tutorial_Screen4_String5", std::to_string(a.constants().maxAttempts)).value_or(""), f.universFont,
       14},
      {"inst_textPopupBrownSkip", hal.text("Tutorial_Screen4_String8"), f.universFont, 14},
  };
  for (const auto& s : brown) addSlotText(layout, s.name, s.text, s.font, s.size, f.brown, true);
  const Slot green[] = {
      {"inst_textPopupGreen01", hal.text("Tutorial_Screen4_String1"), f.hvnFontBold, 12},
      {"inst_textPopupGreen02", hal.text("Tutorial_Screen4_String3"), f.hvnFontBold, 12},
      {"inst_textPopupGreen03", hal.text("Tutorial_Screen4_String4"), f.hvnFontBold, 12},
      {"inst_textPopupGreen04", hal.text("Tutorial_Screen4_String6"), f.hvnFontBold, 12},
      {"inst_textPopupGreen05", hal.text("Tutorial_Screen4_String7"), f.hvnFontBold, 12},
      {"inst_textPopupGreen06", hal.text("Tutorial_Screen4_String9"), f.hvnFontBold, 12},
  };
  // The titles lie on the light header strips, where green letters would vanish: they are
  // brown there, as every header's title is; the closing lines under the windows stay green.
  for (std::size_t i = 0; i < std::size(green); ++i)
    addSlotText(layout, green[i].name, green[i].text, green[i].font, green[i].size, i % 2 == 0 ? f.brown : f.green,
                true);
}

void TutorialScreen::willEnter(std::optional<int> page, Command exitSceneCmd) {
  _fullPass = !page;
  _ended = false;
  _exitSceneCmd = std::move(exitSceneCmd);
  _slide.cancel();
  if (_container) _container->x = 0;
  // A page outside the two shows the first.
  int start = page && *page >= 1 && *page <= pageCount ? *page : 1;
  _index = start;
  if (_fullPass) {
    setDoneText("Tutorial_Screen_Next_Button");
    setSkipVisible(false);
  } else {
    setDoneText(start == 1 ? "Tutorial_Prelogin_Button" : "Tutorial_Screen_Done_Button");
    setSkipVisible(start == 1);
    hidePanels();
    goToIdx(start, 0);
  }
  showPanels();
  // A page shown alone has no neighbour to slide to; left visible, the neighbour would ride in
  // beside it over the outgoing screen while the scene slides in.
  if (!_fullPass)
    for (int i = 0; i < static_cast<int>(_panels.size()); ++i) _panels[i]->isVisible = i + 1 == start;
  onNextPanel();
}

void TutorialScreen::goToIdx(int index, double time) {
  _slide.cancel();
  if (!_container) return;
  engine::TransitionParams p;
  p.props.x = -(index - 1) * pageStride();
  p.time = time;
  p.easing = "linear";
  _slide = app().rt().to(_container, p);
  _index = index;
  onNextPanel();
}

void TutorialScreen::nextPanel() {
  if (_index < pageCount) goToIdx(_index + 1, slideTime);
  else runExitAction();
}

void TutorialScreen::onNextPanel() { funnel(_index == 1 ? 2 : 6); }

void TutorialScreen::exit() {
  for (int i = _index; i < static_cast<int>(_panels.size()); ++i) _panels[i]->isVisible = false;
  runExitAction();
}

void TutorialScreen::setPanelsVisible(bool visible) {
  for (auto& p : _panels) p->isVisible = visible;
}

void TutorialScreen::setSkipVisible(bool visible) {
  if (auto skip = _layoutScreen ? _layoutScreen->button("inst_ButtonStore") : nullptr) skip->isVisible = visible;
  if (_skipLabel) _skipLabel->isVisible = visible;
  if (_skipArea) _skipArea->isHitTestable = visible;
}

void TutorialScreen::setDoneText(const std::string& key) {
  _doneText = app().hal().text(key);
  if (_doneLabel) _doneLabel->setText(_doneText);
}

void TutorialScreen::onDone() {
  if (_ended) return;
  if (_fullPass) {
    if (_index + 1 >= pageCount) setDoneText("Tutorial_Screen_Done_Button");
    nextPanel();
  } else {
    runExitAction();
  }
}

void TutorialScreen::onSkip() {
  // Skip belongs to page 1 alone, and an entry that has ended takes no second ending.
  if (_ended || _fullPass || _index != 1) return;
  _ended = true;
  funnel(3);
  hidePanels();
  app().boot().onOnboardingTutorialDone();
}

void TutorialScreen::runExitAction() {
  if (_ended) return;
  _ended = true;
  hidePanels();
  if (_exitSceneCmd) {
    Command cmd = _exitSceneCmd;
    cmd();
    return;
  }
  // An entry without a command (a reload brings empty params) goes back where it came from.
  auto& board = app().storyboard();
  if (board.getPrevious().empty()) return;
  SceneOptions back;
  back.effect = "slideRight";
  back.immediate = true;
  SceneParams p;
  p.paused = true;
  back.params = p;
  app().utils().gotoScene(board.getPrevious(), back);
}

void TutorialScreen::funnel(int step) {
  if (auto* tapi = app().gameState().links().tapi) tapi->onFunnelProgression(step);
}

void TutorialScreen::removeSelf() {
  _slide.cancel();
  if (_layoutScreen) _layoutScreen->removeSelf();
  _layoutScreen.reset();
  for (auto& l : _pageLayouts) l->removeSelf();
  _pageLayouts.clear();
  for (auto& p : _panels) p->removeSelf();
  _panels.clear();
  BaseModule::removeSelf();
}

}  // namespace game
