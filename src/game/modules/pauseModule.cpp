/*
 * Builds the pause menu over a dark curtain and keeps its sound switch in step with the stored
 * setting. Each button is a layout button joined with a half-scale group that holds its label and
 * icon. show() runs the chain in updateToggles_, which redraws the switch from the settings, while
 * a tap flips it; both write the setting, and hide() saves the settings. Hiding goes through a 1
 * ms timer kept in deferredHide_, so show() and hide() cancel a pending one first.
 */
#include "modules/pauseModule.h"

#include "app.h"
#include "lang/hal.h"
#include "startup/settings.h"
#include "startup/utils.h"
#include "storyboard/sceneOptions.h"

namespace game {

namespace {

// The "sounds" setting, absent when it holds nothing.
std::optional<bool> storedSounds() {
  // A missing and a null setting both give nullopt, which lets refreshSwitch tell "not set" from
  // "off".
  auto v = app().settings().get(Settings::soundsKey);
  if (!v || v->is_null()) return std::nullopt;
  return app().settings().isOn(Settings::soundsKey);
}

}  // namespace

void PauseModule::build(const PauseParams& params) {
  LayoutModule::build(params);
  App& a = app();
  // An empty function to start with; soundSwitch wraps whatever is here in its own update.
  updateToggles_ = [] {};
  const auto& screen = a.rt().screen();
  curtain_ = engine::Rect::create(nullptr, screen.screenOriginX, screen.screenOriginY, a.utils().getFullscreenWidth(),
                                  a.utils().getFullscreenHeight());
  curtain_->setFillColor(0, 0, 0, 128 / 255.0);
  insert(curtain_);

  setHeaderTitle(element("inst_popupHeaderNormal01"), a.hal().text("PauseMenu_Title"));

  // Weak, because the button areas holding this handler are themselves kept in areas_; a strong
  // pointer would make a cycle.
  std::weak_ptr<BaseModule> weak = weak_from_this();
  plainButton("inst_buttonGreen01", "inst_iconResume", "PauseMenu_Resume_Button", [weak] {
    if (auto self = std::static_pointer_cast<PauseModule>(weak.lock())) self->hide();
  });
  SceneOptions toLobby;
  toLobby.effect = "slideRight";
  toLobby.time = 500;
  plainButton("inst_buttonGreen02", "inst_iconMainMenu", "PauseMenu_MainMenu_Button",
              a.utils().gotoScene("scenes.mainMenu", toLobby));
  // The rules tutorial, then back to the game with the menu open again.
  SceneOptions backToGame;
  backToGame.effect = "slideLeft";
  backToGame.time = 500;
  backToGame.params = SceneParams{};
  backToGame.params->paused = true;
  // The way back is packed into the way out: the tutorial receives a finished command that leads
  // to the game with `paused` set, and runs it as its exit.
  SceneOptions toTutorial;
  toTutorial.effect = "slideLeft";
  toTutorial.time = 500;
  toTutorial.params = SceneParams{};
  toTutorial.params->exitSceneCmd = a.utils().gotoScene("scenes.game", backToGame);
  plainButton("inst_buttonGreen03", "inst_iconHelp", "Settings_Tutorial_Button",
              a.utils().gotoScene("scenes.tutorial", toTutorial));
  soundSwitch("inst_buttonGreen04", "inst_iconSound", "inst_iconOnGreen01", "Settings_Sound_Label");

  curtain_->toBack();
  // Needs the module to be owned by a shared_ptr already, as hide() takes a weak pointer to it.
  // The menu turns invisible when the timer fires, not within build.
  hide();
}

// Without a header element there is no title and the result is null. For a header at (100, 50) of
// 200 by 40 the title lands at (104, 58).
std::shared_ptr<engine::Text> PauseModule::setHeaderTitle(const engine::DisplayObjectPtr& element,
                                                          const std::string& text) {
  if (!element) return nullptr;
  App& a = app();
  VaneBounds b = Utils::getVaneBounds(*element);
  engine::Text::Options o;
  o.text = text;
  o.font = a.fonts().universFont;
  o.fontSize = 14;
  auto t = engine::Text::create(nullptr, a.rt().fontsPtr(), o);
  t->setReferencePoint(engine::ReferencePoint::CenterLeft);
  t->x = b.x + 0.02 * b.w;
  t->y = b.y + 0.2 * b.h;
  a.utils().setTextColor(t, a.fonts().brown);
  insert(t);
  return t;
}

engine::GroupPtr PauseModule::labelGroup(const std::string& iconName, const std::string& text, double textTop) {
  App& a = app();
  // Drawn at half scale, so layout units serve inside it.
  auto g = engine::Group::create();
  g->xScale = g->yScale = 0.5;
  insert(g, true);
  engine::Text::Options o;
  o.text = text;
  o.font = a.fonts().hvnFontHeavy;
  o.fontSize = 32;
  // The text goes in before the icon and so is child 0, where keepLabelClearOf looks for it.
  auto t = engine::Text::create(g.get(), a.rt().fontsPtr(), o);
  t->setReferencePoint(engine::ReferencePoint::TopCenter);
  // At half scale this is the middle of the content: a width of 320 puts the label's centre 160
  // from the group's origin.
  t->x = engine::ScreenMetrics::contentWidth;
  t->y = textTop;
  // The icon keeps its place on screen: both groups draw layout units at half scale.
  if (auto icon = element(iconName)) g->insert(icon);
  return g;
}

void PauseModule::keepLabelClearOf(engine::Group& label, const engine::DisplayObject& right) {
  // Our fonts run wider than the game's own: a label that would reach under the switch is
  // set a little smaller, never below two thirds of its size.
  auto text = std::dynamic_pointer_cast<engine::Text>(label.child(0));
  if (!text) return;
  // Leaves a gap of 2 units before the switch. The loop below lowers the size by one, 32 to 31 to
  // 30, and measures the label again before going on.
  const double limit = right.contentBounds().xMin - 2;
  const double size = text->options().fontSize;
  for (double s = size; s > size * 2 / 3 && text->contentBounds().xMax > limit; s -= 1)
    text->setFont(text->options().font, s - 1);
}

void PauseModule::plainButton(const std::string& buttonName, const std::string& iconName, const std::string& labelKey,
                              Command action) {
  App& a = app();
  auto icon = element(iconName);
  // The label's top is level with the icon's y, or 0 if the layout has no such icon.
  auto g = labelGroup(iconName, a.hal().text(labelKey), icon ? icon->y.get() : 0.0);
  VaneButtonOptions opts;
  opts.cornerRadius = 30;
  auto area = a.utils().createVaneButtonWrapper(button(buttonName), g, std::move(action), opts);
  insert(area);
  areas_.push_back(area);
}

void PauseModule::soundSwitch(const std::string& buttonName, const std::string& iconName, const std::string& imageName,
                              const std::string& labelKey) {
  App& a = app();
  switchButton_ = button(buttonName);
  switchImage_ = sprite(imageName);
  switchOn_ = true;
  // With the switch button at y 100 the label's top is at 127; a missing button counts as y 0.
  auto g = labelGroup(iconName, a.hal().text(labelKey), (switchButton_ ? switchButton_->y.get() : 0.0) + titleY);
  if (switchImage_) {
    g->insert(switchImage_);
    keepLabelClearOf(*g, *switchImage_);
  }
  std::weak_ptr<BaseModule> weak = weak_from_this();
  auto self = [weak] { return std::static_pointer_cast<PauseModule>(weak.lock()); };
  // The earlier function moves into the new closure, so one call of updateToggles_ refreshes this
  // switch and then those registered before it.
  auto previous = std::move(updateToggles_);
  updateToggles_ = [self, previous] {
    if (auto p = self()) p->refreshSwitch(storedSounds());
    if (previous) previous();
  };
  VaneButtonOptions opts;
  opts.cornerRadius = 30;
  auto area = a.utils().createVaneButtonWrapper(
      switchButton_, g,
      [self] {
        // No value means "flip", so a tap needs no knowledge of the current state.
        if (auto p = self()) p->refreshSwitch(std::nullopt);
      },
      opts);
  insert(area);
  areas_.push_back(area);
}

// With "off" stored, show() passes false and the switch stays off, while a tap passes nothing and
// turns it on. With no setting stored, the first show() also passes nothing, so the switch starts
// on and that is stored. The file itself is written at hide().
void PauseModule::refreshSwitch(std::optional<bool> value) {
  // Without a value (a tap, or no stored setting) the switch flips the stored one.
  bool on = value ? *value : !storedSounds().value_or(false);
  if (switchImage_) switchImage_->setSet(on ? "iconOnGreen" : "iconOff");
  if (switchButton_) {
    const std::string skin = on ? "buttonGreen" : "buttonGrey";
    switchButton_->setup(skin, skin + "Pressed");
  }
  switchOn_ = on;
  app().settings().set(Settings::soundsKey, on);
}

void PauseModule::show() {
  deferredHide_.cancel();  // a close still pending must not hide the menu just opened
  if (group_) group_->isVisible = true;
  if (curtain_) curtain_->isVisible = true;
  if (updateToggles_) updateToggles_();
  swallow(true);
}

void PauseModule::hide() {
  deferredHide_.cancel();
  std::weak_ptr<BaseModule> weak = weak_from_this();
  // One timer hides the group and the curtain and stops the swallowing together. The weak pointer
  // lets it fire harmlessly after the module is destroyed.
  deferredHide_ = app().rt().performWithDelay(1, [weak] {
    auto self = std::static_pointer_cast<PauseModule>(weak.lock());
    if (!self) return;
    if (self->group_) self->group_->isVisible = false;
    if (self->curtain_) {
      self->curtain_->isVisible = false;
      self->swallow(false);
    }
  });
  app().settings().save();
}

void PauseModule::removeSelf() {
  hide();
  // Released at once and before the curtain is dropped, since swallow() works on curtain_. The
  // timer started by hide() then finds no curtain and skips that part.
  swallow(false);
  curtain_.reset();
  updateToggles_ = nullptr;
  LayoutModule::removeSelf();
}

}  // namespace game
