/*
 * Shows labelled values as lines of text, with a Back button at the bottom of the content area.
 * build creates the lines empty and fills the fixed ones; the live ones stay blank until the timer
 * started by onEnter first fires. Each fill asks valueOf for the value at that moment, and the
 * timer runs only between onEnter and onExit or removal.
 */
#include "screens/diagnosticsScreen.h"

#include "app.h"
#include "data/playerData.h"
#include "modules/moduleText.h"
#include "network/client.h"
#include "plugins/nativeWrapper.h"
#include "profiling/profiler.h"
#include "screens/toOptions.h"
#include "startup/constants.h"
#include "startup/settings.h"
#include "startup/utils.h"

namespace game {

namespace {

constexpr double kLeft = 10, kPitch = 15, kFontSize = 12, kBackHeight = 40;

// The labels of lines 1 to 12; the live ones are read again while the screen is entered.
struct LineSpec {
  const char* label;
  bool live;
};
// The order counts: entry i is line i + 1 in valueOf, so moving a label without its case would put
// it beside another line's value.
constexpr LineSpec kLines[DiagnosticsScreen::lineCount] = {
    {"App Version", false},  {"Ludra Version", false}, {"Tova Environment", false}, {"Tova Velka UID", true},
    {"Tova Sell ID", true},  {"Push Token", true},     {"Texture Memory", true},    {"Script Memory", true},
    {"URL", false},          {"Player ID", false},     {"Facebook ID", false},      {"Tokens", false},
};

// A string is returned bare, since dump() would put quotes round it; other JSON values go through
// dump(). A missing key and a JSON null both give nothing, which fill shows as "NIL".
std::optional<std::string> settingText(App& a, const char* key) {
  auto v = a.settings().get(key);
  if (!v || v->is_null()) return std::nullopt;
  return v->is_string() ? v->get<std::string>() : v->dump();
}

}  // namespace

// Covers a screen that is destroyed without onExit or removeSelf having run.
DiagnosticsScreen::~DiagnosticsScreen() { timer_.cancel(); }

void DiagnosticsScreen::build(const ScreenParams& params) {
  BaseModule::build(params);
  App& a = app();
  for (int i = 0; i < lineCount; ++i) {
    Line line{kLines[i].label, kLines[i].live, moduleText(*group_, "", a.fonts().hvnFontHeavy, kFontSize, std::nullopt)};
    line.text->setReferencePoint(engine::ReferencePoint::TopLeft);
    line.text->x = kLeft;
    line.text->y = i * kPitch;
    lines_.push_back(std::move(line));
  }
  for (int i = 1; i <= lineCount; ++i)
    if (!lines_[i - 1].live) fill(i);

  engine::ButtonWidget::Options o;
  o.top = engine::ScreenMetrics::contentHeight - kBackHeight;
  o.width = engine::ScreenMetrics::contentWidth;
  o.height = kBackHeight;
  o.cornerRadius = 25;
  o.id = "Back";
  o.defaultColor = {128 / 255.0, 128 / 255.0, 128 / 255.0, 100 / 255.0};
  o.overColor = {200 / 255.0, 200 / 255.0, 200 / 255.0, 100 / 255.0};
  backButton_ = engine::ButtonWidget::create(a.rt(), o);
  auto label = moduleText(*backButton_, "Back", a.fonts().hvnFontHeavy, 18, a.fonts().white);
  label->x = o.width / 2;
  // The label's position includes o.top, as the button's own options do, so half the height alone
  // would not centre it.
  label->y = o.top + o.height / 2;
  backButton_->onEvent = [back = toOptions(a)](const engine::ButtonWidget::Event& e) {
    if (e.phase == "release") back();
    return true;
  };
  insert(backButton_, true);
}

std::optional<std::string> DiagnosticsScreen::valueOf(int line) {
  App& a = app();
  // Read ahead of the switch, so a local player must exist whichever line is asked for.
  const auto& kavo = a.playerData().localPlayer1()->kavoData;
  switch (line) {
    case 1:
      return a.utils().getVersion();
    case 2:
      // Joined with a dot: year 2020 and version 7 would give "2020.7".
      return std::to_string(a.constants().build.year) + "." + std::to_string(a.constants().build.version);
    case 3: {
      auto env = a.nativeWrapper().getInfoValue("ServerEnvironment");
      return env.is_string() ? env.get<std::string>() : "Tova Disabled";
    }
    case 4:
      return settingText(a, Settings::velkauidKey);
    case 5:
      return settingText(a, Settings::sellIDKey);
    case 6:
      return settingText(a, Settings::pushTokenKey);
    case 7:
      return std::to_string(a.profiler().getTextureMemoryUsed());
    case 8:
      return std::to_string(a.profiler().getLuaMemoryUsed());
    case 9:
      return a.client().getServerURL();
    case 10:
      if (kavo.qvId) return kavo.qvId->text();
      return std::nullopt;
    case 11:
      return kavo.fbId;
    case 12:
      if (kavo.tokens) return std::to_string(*kavo.tokens);
      return std::nullopt;
    default:
      return std::nullopt;
  }
}

void DiagnosticsScreen::fill(int line) {
  auto& l = lines_[line - 1];
  if (!l.text) return;
  // A missing value still shows its label, as in "Player ID: NIL".
  l.text->setText(l.label + ": " + valueOf(line).value_or("NIL"));
  // A long id or token keeps to the screen, cut with "...".
  Utils::trimDisplayTextToLength(*l.text, engine::ScreenMetrics::contentWidth - 2 * kLeft);
}

void DiagnosticsScreen::refresh() {
  // Keeps a call that comes after onExit from changing the lines.
  if (!polling) return;
  for (int i = 1; i <= lineCount; ++i)
    if (lines_[i - 1].live) fill(i);
}

std::string DiagnosticsScreen::lineText(int line) const {
  if (line < 1 || line > lineCount || !lines_[line - 1].text) return "";
  return lines_[line - 1].text->text();
}

void DiagnosticsScreen::onEnter(const SceneParams&) {
  polling = true;
  // Cancels a timer left from an earlier enter, so entering twice does not leave two running.
  stopTimer();
  // The timer holds the screen weakly: it does not keep it alive, and a tick after it is gone does
  // nothing.
  std::weak_ptr<BaseModule> weak = weak_from_this();
  timer_ = app().rt().performWithDelay(
      refreshMs,
      [weak] {
        if (auto s = std::static_pointer_cast<DiagnosticsScreen>(weak.lock())) s->refresh();
      },
      0);
}

void DiagnosticsScreen::onExit() {
  polling = false;
  stopTimer();
}

void DiagnosticsScreen::removeSelf() {
  // The refresh must stop before the lines are cleared, since refresh indexes lines_ up to
  // lineCount without checking its size.
  onExit();
  lines_.clear();
  BaseModule::removeSelf();
}

void DiagnosticsScreen::stopTimer() { timer_.cancel(); }

}  // namespace game
