// Window events through the SDL backend: mouse and keys, window state, and the overlays
// that take input above the tree. Needs a display (Xvfb in the test script); skips without.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <cstdlib>
#include <fstream>
#include <functional>

#include "engine/backends/sdl/sdlBackend.h"
#include "engine/overlays/overlayView.h"
#include "engine/runtime.h"
#include "support/testEngine.h"

using testing_support::TempDir;

namespace {

// Fixture that drives the backend without a real mouse or keyboard: the helpers build SDL events
// by hand and pass them straight to handleEvent(), past SDL's queue. open() must come first, since
// the helpers use the runtime and backend it creates. What comes out is gathered in system_, keys_
// and taps_ for the test to compare.
class Window : public ::testing::Test {
 protected:
  void open(int w = 640, int h = 960) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
    engine::RuntimeConfig cfg;
    cfg.documentsDir = dir_.path() + "/documents";
    cfg.tempDir = dir_.path() + "/tmp";
    cfg.profile.pixelWidth = w;
    cfg.profile.pixelHeight = h;
    auto b = std::make_unique<engine::SdlBackend>();
    // Taken before the move below: from then on the runtime owns the backend, and this is a
    // borrowed pointer for reaching its window.
    backend_ = b.get();
    try {
      rt_ = std::make_unique<engine::Runtime>(cfg, std::make_unique<engine::VirtualClock>(), std::move(b));
    } catch (const std::exception& e) {
      GTEST_SKIP() << e.what();
    }
    rt_->addSystemListener([this](const engine::SystemEvent& e) { system_.push_back(engine::systemEventName(e.type)); });
    // Taking "back" and refusing the rest lets a test see what the backend does with a key nobody
    // handled, such as the volume keys.
    rt_->addKeyListener([this](const engine::KeyEvent& e) {
      keys_.push_back(e.keyName + ":" + e.phase);
      return e.keyName == "back";
    });
  }
  // Window coordinates of a content point.
  SDL_Point windowPoint(double cx, double cy) {
    // A content point goes to device pixels first, then shrinks with the window. On a 640 x 960
    // device (50, 70) is pixel (100, 140); in a window of 480 x 720 that lands at (75, 105). The
    // result is cut to whole pixels, and it holds only while the window has the device's
    // proportions, with no bars.
    int ww, wh;
    SDL_GetWindowSize(backend_->window(), &ww, &wh);
    auto px = rt_->screen().contentToPixel(cx, cy);
    return {static_cast<int>(px.x * ww / rt_->screen().pixelWidth), static_cast<int>(px.y * wh / rt_->screen().pixelHeight)};
  }
  void mouse(Uint32 type, double cx, double cy) {
    SDL_Event e{};
    SDL_Point p = windowPoint(cx, cy);
    if (type == SDL_MOUSEMOTION) {
      e.motion = {SDL_MOUSEMOTION, 0, 0, 0, SDL_BUTTON_LMASK, p.x, p.y, 0, 0};
    } else {
      e.button.type = type;
      e.button.button = SDL_BUTTON_LEFT;
      e.button.x = p.x;
      e.button.y = p.y;
    }
    backend_->handleEvent(*rt_, e);
  }
  void click(double cx, double cy) {
    mouse(SDL_MOUSEBUTTONDOWN, cx, cy);
    mouse(SDL_MOUSEBUTTONUP, cx, cy);
  }
  void key(SDL_Keycode k, bool down = true) {
    SDL_Event e{};
    e.key.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.sym = k;
    backend_->handleEvent(*rt_, e);
  }
  void press(SDL_Keycode k) {
    key(k, true);
    key(k, false);
  }
  void window(Uint8 what) {
    SDL_Event e{};
    e.window.type = SDL_WINDOWEVENT;
    e.window.event = what;
    backend_->handleEvent(*rt_, e);
  }
  void typeText(const char* s) {
    SDL_Event e{};
    e.text.type = SDL_TEXTINPUT;
    // The event's text array is a fixed 32 bytes; the copy is cut to fit and stays
    // null-terminated, so one call carries at most 31 bytes.
    SDL_strlcpy(e.text.text, s, sizeof(e.text.text));
    backend_->handleEvent(*rt_, e);
  }
  // Covers the 320 x 480 content area with a rectangle that takes the taps and stores a copy of
  // each in taps_; read them there, as the returned list is empty.
  std::vector<engine::TapEvent> tapsOnStage() {
    auto r = rt_->newRect(nullptr, 0, 0, 320, 480);
    r->addTapListener([this](engine::TapEvent& t) {
      taps_.push_back(t);
      return true;
    });
    return {};
  }

  // Declared ahead of the runtime, so it is destroyed after it and the folders outlast the
  // runtime's shutdown.
  TempDir dir_;
  engine::SdlBackend* backend_ = nullptr;
  std::unique_ptr<engine::Runtime> rt_;
  std::vector<std::string> system_, keys_;
  std::vector<engine::TapEvent> taps_;
};

TEST_F(Window, MouseClicksBecomeTapsInContentCoordinates) {
  open();
  tapsOnStage();
  click(50, 70);
  ASSERT_EQ(taps_.size(), 1u);
  EXPECT_NEAR(taps_[0].x, 50, 1);
  EXPECT_NEAR(taps_[0].y, 70, 1);
}

TEST_F(Window, ATallDeviceIsLetterboxedAndScaledToFitTheDesktop) {
  // The width sets the scale: 640 / 320 = 2 device pixels per unit, so 1136 pixels show 568 units.
  // The 88 beyond the content's 480 are split evenly, which puts the top of the screen at -44.
  open(640, 1136);
  int ww, wh;
  SDL_GetWindowSize(backend_->window(), &ww, &wh);
  SDL_Rect usable;
  ASSERT_EQ(SDL_GetDisplayUsableBounds(0, &usable), 0);
  EXPECT_LE(wh, usable.h);
  EXPECT_NEAR(static_cast<double>(ww) / wh, 640.0 / 1136.0, 0.01);
  EXPECT_NEAR(rt_->screen().screenOriginY, -44, 1e-9);
  tapsOnStage();
  SDL_Event e{};
  // The middle of the window is the middle of the content whatever size the desktop allowed: 568 /
  // 2 - 44 = 240 down and 160 across.
  e.button = {SDL_MOUSEBUTTONDOWN, 0, 0, 0, SDL_BUTTON_LEFT, SDL_PRESSED, 1, 0, ww / 2, wh / 2};
  backend_->handleEvent(*rt_, e);
  e.button.type = SDL_MOUSEBUTTONUP;
  backend_->handleEvent(*rt_, e);
  ASSERT_EQ(taps_.size(), 1u);
  EXPECT_NEAR(taps_[0].x, 160, 1.5);
  EXPECT_NEAR(taps_[0].y, 240, 1.5);
}

TEST_F(Window, HardwareKeysAndTheVolume) {
  open();
  press(SDLK_ESCAPE);
  press(SDLK_BACKSPACE);
  press(SDLK_F1);
  press(SDLK_q);
  EXPECT_EQ(keys_, (std::vector<std::string>{"back:down", "back:up", "backspace:down", "backspace:up", "menu:down", "menu:up",
                                             "q:down", "q:up"}));
  // One press is a down and an up but moves the volume a single step of 0.1: from 0.5 to 0.4 with
  // minus, then twice up to 0.6.
  rt_->audio().setVolume(0.5, 0);
  press(SDLK_MINUS);  // nobody handles it: the master volume goes down
  EXPECT_NEAR(rt_->audio().getVolume(0), 0.4, 1e-9);
  press(SDLK_KP_PLUS);
  press(SDLK_KP_PLUS);
  EXPECT_NEAR(rt_->audio().getVolume(0), 0.6, 1e-9);
}

TEST_F(Window, WindowStateBecomesSystemEvents) {
  open();
  window(SDL_WINDOWEVENT_FOCUS_LOST);  // still in view: no suspend
  window(SDL_WINDOWEVENT_FOCUS_GAINED);
  EXPECT_TRUE(system_.empty());
  // Minimizing suspends and coming back resumes, once for the four events together: the focus
  // changes around them must not add a second pair.
  window(SDL_WINDOWEVENT_FOCUS_LOST);
  window(SDL_WINDOWEVENT_MINIMIZED);
  window(SDL_WINDOWEVENT_RESTORED);
  window(SDL_WINDOWEVENT_FOCUS_GAINED);
  EXPECT_EQ(system_, (std::vector<std::string>{"applicationSuspend", "applicationResume"}));
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  backend_->handleEvent(*rt_, quit);
  EXPECT_EQ(system_.back(), "applicationExit");
  EXPECT_TRUE(rt_->exitRequested());
}

TEST_F(Window, AnAlertTakesTheClicksAndAnswersWithItsButton) {
  open();
  tapsOnStage();
  std::vector<engine::AlertResult> answers;
  rt_->native().showAlert("Quit?", "The match is lost.", {"Stay", "Quit"},
                          [&](const engine::AlertResult& r) { answers.push_back(r); });
  // The alert's buttons are read after a frame has run with it up. Their bounds are in content
  // coordinates, so their centres can be passed to click().
  rt_->step();
  const auto& buttons = backend_->overlays()->alertButtons();
  ASSERT_EQ(buttons.size(), 2u);
  click(160, 20);  // outside the alert: nothing, not even for the app
  click((buttons[1].xMin + buttons[1].xMax) / 2, (buttons[1].yMin + buttons[1].yMax) / 2);
  EXPECT_TRUE(answers.empty()) << "answered on a later frame";
  rt_->step();
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_EQ(answers[0].action, "clicked");
  // Answers count buttons from 1: buttons[1], "Quit", is index 2.
  EXPECT_EQ(answers[0].index, 2);
  EXPECT_TRUE(taps_.empty());

  rt_->native().showAlert("Again", "", {"OK"}, [&](const engine::AlertResult& r) { answers.push_back(r); });
  press(SDLK_ESCAPE);  // back closes the alert instead of reaching the app
  rt_->step();
  EXPECT_EQ(answers.back().action, "cancelled");
  EXPECT_TRUE(keys_.empty());
}

TEST_F(Window, TheBusyIndicatorHoldsTouchesBack) {
  open();
  tapsOnStage();
  rt_->native().setActivityIndicator(true);
  rt_->step();
  click(100, 100);
  EXPECT_TRUE(taps_.empty());
  // Input opens again at once: the next click gets through without a frame in between.
  rt_->native().setActivityIndicator(false);
  click(100, 100);
  EXPECT_EQ(taps_.size(), 1u);
}

TEST_F(Window, ATextFieldTakesTypingWhileItHasTheKeyboard) {
  open();
  std::vector<std::string> phases;
  auto field = rt_->native().newTextField(50, 150, 220, 36, [&](const engine::TextFieldEvent& e) {
    phases.push_back(e.phase + "=" + e.text);
  });
  rt_->step();
  click(100, 160);
  EXPECT_EQ(rt_->native().keyboardFocus(), field);
  rt_->step();
  EXPECT_TRUE(SDL_IsTextInputActive());
  typeText("dev");
  // One character in two bytes of UTF-8. The Backspace below must remove both, which takes the
  // text from five bytes back to the three of "dev".
  typeText("\xC3\xA9");
  press(SDLK_e);          // characters come as text input, not as keys
  press(SDLK_BACKSPACE);  // edits the field; no "back"
  press(SDLK_RETURN);
  rt_->native().setKeyboardFocus(nullptr);
  rt_->step();
  rt_->step();
  EXPECT_EQ(field->text(), "dev");
  EXPECT_EQ(phases, (std::vector<std::string>{"began=", "editing=dev", "editing=dev\xC3\xA9", "editing=dev",
                                              "submitted=dev", "ended=dev"}));
  EXPECT_TRUE(keys_.empty());
  EXPECT_FALSE(SDL_IsTextInputActive());
  press(SDLK_BACKSPACE);
  EXPECT_EQ(keys_.front(), "backspace:down");  // outside a field: its own key, never "back"
}

TEST_F(Window, AClickOnALinkOfAWebViewLoadsItThere) {
  open();
  std::string folder = dir_.path();
  // The temporary stream closes at the end of its statement, so the page is on disk before the
  // view asks for it.
  std::ofstream(folder + "/help.html") << "<html><body><p><a href=\"credits.html\">Credits</a></p></body></html>";
  std::ofstream(folder + "/credits.html") << "<p>Made by us</p>";
  auto view = rt_->native().newWebView(160, 265, 290, 376);
  std::vector<std::string> events;
  view->addEventListener([&](const engine::WebViewEvent& e) { events.push_back(e.type + " " + e.url); });
  view->requestFile("help.html", folder);
  rt_->step();
  rt_->step();
  ASSERT_FALSE(view->page().blocks.empty());
  auto b = view->bounds();
  click(b.xMin + 8 + 10, b.yMin + 8 + 6);  // on the first word of the first line
  rt_->step();
  rt_->step();
  EXPECT_EQ(view->url(), "file://" + folder + "/credits.html");
  ASSERT_GE(events.size(), 3u);
  EXPECT_EQ(events[2], "link file://" + folder + "/credits.html");
  EXPECT_EQ(view->page().blocks.at(0).runs.at(0).text, "Made by us");
}

}  // namespace

namespace {

// Reads back one pixel of 4 bytes: red in bits 16 to 23, green in 8 to 15, blue in the lowest 8.
// Alpha is dropped and reported as 255. px starts at zero, so a read that fails gives black.
SDL_Color pixelAt(SDL_Renderer* r, int x, int y) {
  Uint32 px = 0;
  SDL_Rect one{x, y, 1, 1};
  SDL_RenderReadPixels(r, &one, SDL_PIXELFORMAT_ARGB8888, &px, 4);
  return {static_cast<Uint8>(px >> 16), static_cast<Uint8>(px >> 8), static_cast<Uint8>(px), 255};
}

TEST_F(Window, AResizedWindowKeepsTheContentWholeCentredAndTouchable) {
  open();
  auto bg = rt_->newRect(nullptr, 0, 0, 320, 480);
  bg->setFillColor(0, 0, 1);
  tapsOnStage();
  // Out of the way first: without a window manager the window under the pointer has the
  // keyboard, and a grown window there would take it from the other tests' windows.
  SDL_SetWindowPosition(backend_->window(), 4000, 0);
  SDL_SetWindowSize(backend_->window(), 1000, 800);
  int ow = 0, oh = 0;
  // A resize can reach the renderer some frames later, if the window manager grants it at all, so
  // this runs frames until the new width shows and gives up after 200.
  for (int i = 0; i < 200 && ow != 1000; ++i) {
    rt_->step();
    SDL_GetRendererOutputSize(SDL_GetRenderer(backend_->window()), &ow, &oh);
  }
  if (ow != 1000 || oh != 800) GTEST_SKIP() << "the window manager kept the window at " << ow << "x" << oh;
  rt_->step();
  // 640 x 960 device pixels fit 800 high: 533 wide, centred between black bars of 233.
  EXPECT_NEAR(backend_->outputScale(), 800.0 / 960, 1e-9);
  SDL_Renderer* r = SDL_GetRenderer(backend_->window());
  EXPECT_EQ(pixelAt(r, 100, 400).b, 0) << "the left bar";
  EXPECT_EQ(pixelAt(r, 900, 400).b, 0) << "the right bar";
  EXPECT_EQ(pixelAt(r, 500, 400).b, 255) << "the content in the middle";
  // This point and the next sit just inside the content's edges: it spans about 233.3 to 766.7
  // across and 0 to 800 down.
  EXPECT_EQ(pixelAt(r, 236, 2).b, 255) << "the content's top-left corner is not cropped";
  EXPECT_EQ(pixelAt(r, 763, 797).b, 255) << "nor its bottom-right corner";
  // A click on content point (20, 30): device pixel (40, 60), window pixel (233 + 33, 50).
  SDL_Event e{};
  // Written out by hand because windowPoint() scales by the whole window and knows no bars: it
  // would give x = 40 * 1000 / 640 = 62, which is in the left bar.
  e.button = {SDL_MOUSEBUTTONDOWN, 0, 0, 0, SDL_BUTTON_LEFT, SDL_PRESSED, 1, 0, 233 + 33, 50};
  backend_->handleEvent(*rt_, e);
  e.button.type = SDL_MOUSEBUTTONUP;
  backend_->handleEvent(*rt_, e);
  ASSERT_EQ(taps_.size(), 1u);
  EXPECT_NEAR(taps_[0].x, 20, 1);
  EXPECT_NEAR(taps_[0].y, 30, 1);
}

TEST_F(Window, TheBusyIndicatorLeavesTheWindowWhenItEnds) {
  open();
  // A skip inside open() leaves open() alone, so the test body has to return by itself before it
  // uses the backend.
  if (IsSkipped()) return;
  auto bg = rt_->newRect(nullptr, 0, 0, 320, 480);
  bg->setFillColor(1, 1, 1);
  SDL_Renderer* r = SDL_GetRenderer(backend_->window());
  // The spinner's dark backing lies round the content's middle; nothing else changes there.
  const SDL_Point middle = windowPoint(160 - 30, 240 - 30);
  // The backdrop is white, with red at 255, so a red value under 128 means the dark backing is
  // drawn there.
  auto shows = [&] { return pixelAt(r, middle.x, middle.y).r < 128; };
  rt_->step();
  ASSERT_FALSE(shows());
  for (int round = 0; round < 2; ++round) {
    rt_->native().setActivityIndicator(true);
    rt_->step();
    EXPECT_TRUE(shows()) << "shown, round " << round;
    rt_->native().setActivityIndicator(false);
    rt_->step();
    EXPECT_FALSE(shows()) << "gone, round " << round;
  }
}

TEST_F(Window, AFrameIsDrawnOnlyWhenSomethingChanged) {
  open();
  if (IsSkipped()) return;
  // The X server's own window events (a late expose under load) would draw frames of their
  // own; they are kept out of the queue so that only the changes below count.
  SDL_PumpEvents();
  // The filter works on SDL's queue. The exposed event among the changes below goes straight to
  // handleEvent() and so still counts.
  SDL_SetEventFilter([](void*, SDL_Event* e) { return e->type == SDL_WINDOWEVENT ? 0 : 1; }, nullptr);
  // The filter is global to SDL; the destructor takes it off however the test body is left, so
  // that later tests get their window events.
  struct Unfilter {
    ~Unfilter() { SDL_SetEventFilter(nullptr, nullptr); }
  } unfilter;
  SDL_FlushEvent(SDL_WINDOWEVENT);
  auto box = rt_->newRect(nullptr, 10, 10, 50, 50);
  rt_->step();
  const long drawn = backend_->framesDrawn();
  for (int i = 0; i < 5; ++i) rt_->step();
  EXPECT_EQ(backend_->framesDrawn(), drawn) << "nothing changed";
  box->x = box->x;  // the same value again is no change
  rt_->step();
  EXPECT_EQ(backend_->framesDrawn(), drawn);
  // The order matters: the box must still be there for its own changes before it is removed.
  // Adding a rectangle and sending it to the back are two changes, yet one frame. The alert stays
  // up for the row after it, so an overlay on screen must not cause frames by itself.
  struct Change {
    const char* what;
    std::function<void()> apply;
  } changes[] = {
      {"alpha", [&] { box->alpha = 0.5; }},
      {"position", [&] { box->y += 3; }},
      {"fill", [&] { box->setFillColor(1, 0, 0); }},
      {"order", [&] { rt_->newRect(nullptr, 0, 0, 5, 5)->toBack(); }},
      {"removal", [&] { box->removeSelf(); }},
      {"an alert", [&] { rt_->native().showAlert("t", "m", {"OK"}, nullptr); }},
      {"the window", [&] { window(SDL_WINDOWEVENT_EXPOSED); }},
  };
  for (const auto& c : changes) {
    const long before = backend_->framesDrawn();
    c.apply();
    rt_->step();
    EXPECT_EQ(backend_->framesDrawn(), before + 1) << c.what;
    rt_->step();
    EXPECT_EQ(backend_->framesDrawn(), before + 1) << c.what << ", once";
  }
}

}  // namespace
