/*
 * Finds things on the app's display tree by text or name, taps them, and steps the game until a
 * condition holds, so an end-to-end test can play the app from its screen. A lookup walks the tree
 * through visit and keeps objects that shows accepts; the tap and wait helpers build on those
 * lookups. Alerts and web views are reached through the native layer instead. guessTheWord and
 * playOutTheTurn read the turn state directly to know the word and when the board is ready.
 * Playing out a turn must come before nextToTheSummary, which starts from the round results.
 */
#include "roadPlayer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "engine/group.h"
#include "lang/hal.h"
#include "modules/layoutModule.h"
#include "scenes/game.h"
#include "state/turnState.h"

namespace road {

engine::DeviceProfile roadDevice() {
  engine::DeviceProfile p;
  // TINDRAL_SHOT_PROFILE names a device profile file (content/profiles/); the size below wins.
  if (const char* f = std::getenv("TINDRAL_SHOT_PROFILE")) p = engine::DeviceProfile::load(f);
  if (const char* d = std::getenv("TINDRAL_SHOT_DEVICE")) {
    int w = 0, h = 0;
    // A value such as "640x" or "0x960" fails this test as a whole and leaves the profile's own
    // size in place; width and height are never taken separately.
    if (std::sscanf(d, "%dx%d", &w, &h) == 2 && w > 0 && h > 0) {
      p.pixelWidth = w;
      p.pixelHeight = h;
    }
  }
  return p;
}

std::int64_t stored(LiveServer& server, const std::string& sql, const std::vector<devserver::SqlValue>& args) {
  auto& db = server.server().store().db();
  return db.transaction([&] {
    auto row = db.one(sql, args);
    return row ? row->integer(0) : -1;
  });
}

namespace {

bool shows(const engine::DisplayObject& o) {
  // Alpha is tested object by object and not multiplied down the chain: two nested groups at 0.2
  // both pass, although together they draw at 0.04.
  for (const engine::DisplayObject* p = &o; p; p = p->parent())
    if (p->isRemoved() || !p->isVisible || p->alpha < 0.05) return false;
  return true;
}

// Calls fn on an object before its children, and on children in list order. The lookups below rely
// on this order when they let a later match replace an earlier one.
void visit(const engine::DisplayObjectPtr& o, const std::function<void(const engine::DisplayObjectPtr&)>& fn) {
  fn(o);
  if (o->kind() == engine::DisplayObject::Kind::Group)
    for (auto& c : static_cast<engine::Group&>(*o).children()) visit(c, fn);
}

}  // namespace

RoadPlayer::RoadPlayer(LiveServer& server, LiveGame::Options options) : server_(server) {
  // Replaces whatever profile the caller put in the options, so the environment decides the device
  // for each RoadPlayer.
  options.profile = roadDevice();
  g_ = std::make_unique<LiveGame>(server, options);
}

std::shared_ptr<engine::Text> RoadPlayer::seen(const std::string& text) {
  std::shared_ptr<engine::Text> top;
  visit(app().rt().stagePtr(), [&](const engine::DisplayObjectPtr& o) {
    if (o->kind() != engine::DisplayObject::Kind::Text) return;
    auto t = std::static_pointer_cast<engine::Text>(o);
    // No early exit here: a later match overwrites an earlier one, so of two equal texts the one
    // visited last is returned.
    if (t->text() == text && shows(*t)) top = t;
  });
  return top;
}

engine::DisplayObjectPtr RoadPlayer::seenNamed(const std::string& name) {
  engine::DisplayObjectPtr top;
  visit(app().rt().stagePtr(), [&](const engine::DisplayObjectPtr& o) {
    if (o->name == name && shows(*o)) top = o;
  });
  return top;
}

bool RoadPlayer::tapNamed(const std::string& name) {
  auto o = seenNamed(name);
  if (!o) return false;
  g_->tap(o);
  return true;
}

std::vector<std::string> RoadPlayer::visibleTexts() {
  std::vector<std::string> out;
  visit(app().rt().stagePtr(), [&](const engine::DisplayObjectPtr& o) {
    if (o->kind() != engine::DisplayObject::Kind::Text || !shows(*o)) return;
    const auto& t = static_cast<const engine::Text&>(*o).text();
    if (!t.empty()) out.push_back(t);
  });
  return out;
}

std::string RoadPlayer::screenDump() {
  std::string s = scene() + ":";
  if (auto a = alert()) s += " alert {" + a->title + " | " + a->message + "}";
  if (app().rt().native().activityIndicator()) s += " (busy)";
  if (app().storyboard().isInputLocked()) s += " (locked)";
  for (const auto& v : app().rt().native().webViews())
    if (v && !v->isRemoved()) s += " web{" + v->name + " " + v->url() + (v->isLoading() ? " loading" : "") + "}";
  for (auto& t : visibleTexts()) s += " [" + t + "]";
  return s;
}

std::string RoadPlayer::hitsAt(const std::string& text) {
  auto t = seen(text);
  if (!t) return "(no " + text + ")";
  // The probe point is the centre of the text's bounds: xMin 100 and xMax 180 give x = 140.
  const engine::Bounds b = t->contentBounds();
  std::string out = app().rt().native().activityIndicator() ? " BUSY" : "";
  for (auto& o : app().rt().hitTest((b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2))
  {
    out += " <" + o->name + ":" + std::to_string(static_cast<int>(o->kind())) + (o->isVisible ? "" : " hidden") +
           (shows(*o) ? "" : " unseen") +
           (o->hasTouchListeners() ? " touch" : "") + (o->hasTapListeners() ? " tap" : "");
    // Spells out the ancestors from the nearest parent to the root, marking hidden ones, which
    // shows the group that makes an object "unseen".
    for (auto* q = o->parent(); q; q = q->parent()) out += "/" + q->name + (q->isVisible ? "" : "(hidden)");
    out += ">\n";
  }
  return out;
}

bool RoadPlayer::tapText(const std::string& text) {
  auto t = seen(text);
  if (!t) return false;
  g_->tap(t);
  return true;
}

bool RoadPlayer::pressAlert(const std::string& button) {
  auto a = alert();
  if (!a) return false;
  for (std::size_t i = 0; i < a->buttons.size(); ++i)
    if (a->buttons[i] == button) {
      // Button numbers passed to clickAlert start at 1, while the vector starts at 0: the first
      // button is sent as 1.
      app().rt().native().clickAlert(a, static_cast<int>(i) + 1);
      g_->step();
      return true;
    }
  return false;
}

bool RoadPlayer::followLink(const std::string& text, const std::string& hrefEnd) {
  // Iterates over a copy of the list, so the loop's reference stays valid if following the link
  // changes the app's own list.
  const auto views = app().rt().native().webViews();
  for (const auto& view : views) {
    if (!view || view->isRemoved() || !view->isVisible || view->isLoading()) continue;
    for (const auto& block : view->page().blocks)
      for (const auto& run : block.runs) {
        if (run.href.empty()) continue;
        const bool byText = !text.empty() && run.text.find(text) != std::string::npos;
        // hrefEnd counts only when text is empty. The size check comes first because the
        // subtraction is unsigned: for "/close" (6 characters) and an address of 20, the
        // comparison starts at 14. With both arguments empty, the first run that has an address
        // matches.
        const bool byHref = text.empty() && run.href.size() >= hrefEnd.size() &&
                            run.href.compare(run.href.size() - hrefEnd.size(), hrefEnd.size(), hrefEnd) == 0;
        if (byText || byHref) {
          view->followLink(run.href);
          g_->step();
          return true;
        }
      }
  }
  return false;
}

bool RoadPlayer::adShows() {
  for (const auto& v : app().rt().native().webViews())
    if (v && !v->isRemoved() && v->isVisible && !v->isLoading() && v->name == "interstitial") return true;
  return false;
}

bool RoadPlayer::closeAd() {
  shot("ad-interstitial");
  return followLink("", "/close");
}

bool RoadPlayer::waitAlert(const std::string& title, double maxMs) {
  return g_->runUntil([&] { return alert() && alert()->title == title; }, maxMs);
}

bool RoadPlayer::scrollTo(const std::string& text) {
  const auto& m = app().rt().screen();
  // Keeps the text clear of both edges: with an origin of 0 and a viewable height of 480, it must
  // lie between 40 and 420.
  const double bottom = m.screenOriginY + m.viewableContentHeight - 60;
  for (int drags = 0; drags < 8; ++drags) {
    auto t = seen(text);
    if (!t) return false;
    const engine::Bounds b = t->contentBounds();
    if (b.yMax < bottom && b.yMin > m.screenOriginY + 40) return true;
    // Each drag moves the finger 160 units upward, so it brings up content from below; a text
    // already above the top margin is not brought back. The second that follows gives the list
    // time to move before its bounds are read again.
    g_->test().engine().drag(160, 380, 160, 220, 6);
    g_->runFor(1000);
  }
  return false;
}

bool RoadPlayer::waitText(const std::string& text, double maxMs) {
  return g_->runUntil([&] { return sees(text); }, maxMs);
}

bool RoadPlayer::waitScene(const std::string& name, double maxMs) {
  // The name alone is not enough, since the scene may still be changing when it matches.
  return g_->runUntil([&] { return scene() == name && !app().storyboard().isChanging(); }, maxMs);
}

std::shared_ptr<game::GameScreen> RoadPlayer::gameScreen() { return screenOf<game::GameScene>("scenes.game"); }

// Returns void because the fatal ASSERT macros need it; callers learn of a failure through
// HasFatalFailure.
void RoadPlayer::guessTheWord() {
  auto screen = gameScreen();
  ASSERT_TRUE(screen);
  auto& st = *screen->state();
  // A copy, so the failure messages still name this word if the state moves on to the next one.
  const std::string hunted = st.hunted();
  ASSERT_EQ(hunted.size(), 5u);
  static const std::string order = "QWERTYUIOPASDFGHJKLZXCVBNM";
  // The state's column, counted from 1, picks the letter, not i. Letters the board gives are thus
  // passed over: at column 3 the letter at index 2 is typed. i merely caps the taps at five.
  for (int i = 0; i < 5 && st.column() >= 1 && st.column() <= 5; ++i) {
    const auto k = order.find(hunted[static_cast<std::size_t>(st.column() - 1)]);
    // Keys are named by their place in the QWERTY order: Q is 0 and has the bare name, W is
    // "_element1", M is "_element25". The order holds capitals, so the word must be in capitals
    // too.
    auto key = screen->layout()->button(k == 0 ? "inst_buttonKBoard" : "_element" + std::to_string(k));
    ASSERT_TRUE(key) << hunted;
    g_->tap(key);
  }
  g_->tap(screen->layout()->button("inst_buttonKBoardAccept"));
  // The board must first be seen leaving idle. Without this wait, settled below would hold at
  // once, on the idle step from before the guess was taken.
  ASSERT_TRUE(g_->runUntil([&] {
    return scene() != "scenes.game" || st.renderStep() != game::TurnState::RenderStep::idle;
  })) << "the guess " << hunted << " was not taken";
  auto settled = [&] {
    return scene() != "scenes.game" || st.exitCalled() || st.renderStep() == game::TurnState::RenderStep::idle;
  };
  // An interstitial may come between two words: the player closes it.
  if (g_->runUntil([&] { return settled() || adShows(); }) && !settled()) {
    ++adsClosed_;
    EXPECT_TRUE(closeAd()) << "the ad has no close link";
  }
  ASSERT_TRUE(g_->runUntil(settled)) << "render step " << static_cast<int>(st.renderStep()) << " word " << st.wordIndex() << " attempts left "
      << st.attemptsLeft() << " hunted " << st.hunted() << " web views " << app().rt().native().webViews().size()
      << " " << screenDump();
}

void RoadPlayer::playOutTheTurn() {
  auto screen = gameScreen();
  ASSERT_TRUE(screen);
  auto state = screen->state();
  for (int guesses = 0; guesses < 20; ++guesses) {
    if (scene() != "scenes.game" || state->exitCalled() || state->attemptsLeft() <= 0) break;
    guessTheWord();
    // A failed ASSERT inside guessTheWord leaves that function alone, so without this check the
    // loop would go on guessing on a broken turn.
    if (::testing::Test::HasFatalFailure()) return;
  }
  ASSERT_TRUE(waitScene("scenes.roundResults", 30000)) << screenDump();
}

void RoadPlayer::nextToTheSummary() {
  const std::string next = app().hal().text("RoundResults_Next_Button");
  const std::string popup = app().hal().text("RoundResults_Tokens_Popup_Title");
  ASSERT_TRUE(g_->runUntil([&] { return !sees(popup); }, 5000)) << screenDump();
  g_->runFor(100);
  ASSERT_TRUE(tapText(next)) << screenDump();
  ASSERT_TRUE(g_->runUntil([&] { return scene() == "scenes.summary" || adShows(); })) << screenDump();
  if (scene() != "scenes.summary") {
    ++adsClosed_;
    EXPECT_TRUE(closeAd()) << "the ad has no close link";
  }
  ASSERT_TRUE(waitScene("scenes.summary")) << screenDump();
}

void RoadPlayer::shot(const std::string& name) {
  const char* dir = std::getenv("TINDRAL_SHOT_DIR");
  if (!dir) return;
  const auto& p = app().rt().profile();
  const std::string path = std::string(dir) + "/" + name + "-" + std::to_string(p.pixelWidth) + "x" +
                           std::to_string(p.pixelHeight) + ".png";
  std::string error;
  // EXPECT rather than ASSERT: a picture that cannot be written fails the test but lets the run go
  // on.
  EXPECT_TRUE(app().rt().backend().screenshot(app().rt(), path, &error)) << error;
}

}  // namespace road
