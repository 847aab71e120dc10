// Frames drawn by the headless backend (offscreen) and by the SDL backend (a window under
// Xvfb), checked at known pixels and against each other.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/backends/sdl/sdlBackend.h"
#include "engine/overlays/overlayView.h"
#include "support/testEngine.h"
#include "support/windowMouse.h"
#include "support/windowRuntime.h"
#include "testScene.h"

using namespace render_test;
using testing_support::TempDir;

namespace {

// One probe of a screenshot: the point is in content units (320 x 480), not pixels, and `what`
// names the spot in the failure message.
struct Expect {
  const char* what;
  double x, y;
  Rgba colour;
};

// The scene's background fill (0.2, 0.3, 0.4) in bytes: 0.2 * 255 = 51, 0.3 * 255 = 76.5, rounded
// to 77, and 0.4 * 255 = 102.
const Rgba kBg{51, 77, 102, 255};
const Rgba kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255};
const Rgba kBlack{0, 0, 0, 255}, kYellow{255, 255, 0, 255}, kMagenta{255, 0, 255, 255};

// Each point follows from the geometry in buildScene. The disc of radius 16 is centred at (120,
// 40): (129.5, 49.5) is 13.4 away and shows blue, (138, 40) is 18 away and shows background. The
// rotated frame's 8-unit band ends up at x 68..76, the mirrored one's at 148..156. Half white over
// the background gives (51 + 255) / 2 = 153, and likewise 166 and 179. The scaled group's rect
// ends at 200 + 10 * 2 = 220, between the probes at 218 and 222. Moving anything in the scene
// means moving its probes.
const Expect kScene[] = {
    {"background", 5, 300, kBg},
    {"image left half", 30, 40, kRed},
    {"image right half", 50, 40, kGreen},
    {"masked image centre", 120, 40, kBlue},
    {"masked image inside the disc", 129.5, 49.5, kBlue},
    {"masked image corner", 102, 22, kBg},
    {"masked image outside the disc", 138, 40, kBg},
    {"rotated sprite: its top band turned right", 72, 120, kBlack},
    {"rotated sprite body", 52, 120, kYellow},
    {"mirrored sprite: its left band on the right", 152, 120, kBlack},
    {"mirrored sprite body", 132, 120, kMagenta},
    {"rounded rect, half white", 240, 40, {153, 166, 179, 255}},
    {"rounded rect, corner cut", 200.5, 20.5, kBg},
    {"scaled group", 218, 138, kRed},
    {"scaled group edge", 222, 130, kBg},
    {"below the text", 60, 260, kBg},
    {"masked group: the disc sits on the picture's middle", 220, 320, kBlue},
    {"masked group: the picture's corner is cut", 202, 302, kBg},
};

// The ASSERT here leaves only this helper, so a caller carries on after an unreadable picture.
// Both backends are held to the same 640 x 960 size, 2 pixels per content unit.
void checkScene(const Png& png) {
  ASSERT_TRUE(png.ok());
  EXPECT_EQ(png.width(), 640);
  EXPECT_EQ(png.height(), 960);
  for (const auto& e : kScene) {
    Rgba got = png.content(e.x, e.y);
    EXPECT_TRUE(near(got, e.colour)) << e.what << " at " << e.x << "," << e.y << ": " << str(got);
  }
  // Glyph shapes depend on the rasteriser, so the text is checked by counting near-white pixels
  // instead of probing points. The background's red of 51 and blue of 102 stay well below the
  // threshold of 200.
  int bright = 0;
  // These are pixels: the box covers content x 20..120 and y 200..230, where the size 24 text
  // starts at (20, 200).
  for (int y = 400; y < 460; ++y)
    for (int x = 40; x < 240; ++x)
      if (png.at(x, y).r > 200 && png.at(x, y).b > 200) ++bright;
  EXPECT_GT(bright, 300) << "the text is drawn";
}

// A window runtime; nullptr (the test skips) when there is no display.
std::unique_ptr<engine::Runtime> windowRuntime(const TempDir& dir, engine::SdlBackend** backend) {
  std::string why;
  return testing_support::makeWindowRuntime(dir.path(), why, ".", backend);
}

// Share of pixels that differ by more than `tol` in some channel.
double differing(const Png& a, const Png& b, int tol) {
  // The loops follow the size of `a`, so `b` must be the same size for the share to mean anything.
  long n = 0, diff = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x, ++n)
      if (!near(a.at(x, y), b.at(x, y), tol)) ++diff;
  // With no pixels to compare the result is 1.0, wholly different, so an empty picture cannot pass
  // as a match.
  return n ? static_cast<double>(diff) / static_cast<double>(n) : 1.0;
}

TEST(Screenshot, HeadlessDrawsTheSceneOffscreen) {
  // Declared before the engine and so destroyed after it: the scene refers to picture files in
  // this directory.
  TempDir dir;
  testing_support::TestEngine te;
  buildScene(te.rt(), writePictures(dir.path()));
  te.nextFrame();
  std::string path = dir.path() + "/headless.png", err;
  ASSERT_TRUE(te.rt().backend().screenshot(te.rt(), path, &err)) << err;
  // Called ahead of the checks, so it runs even when one of them fails.
  testing_support::keepShot(path);
  checkScene(Png(path));
}

TEST(Screenshot, HeadlessAlertIsDrawnAboveADimmedScene) {
  TempDir dir;
  testing_support::TestEngine te;
  buildScene(te.rt(), writePictures(dir.path()));
  te.rt().native().showAlert("Out of tokens", "Buy more in the store?", {"Later", "Store"}, nullptr);
  te.nextFrame();
  std::string path = dir.path() + "/headless-alert.png", err;
  ASSERT_TRUE(te.rt().backend().screenshot(te.rt(), path, &err)) << err;
  testing_support::keepShot(path);
  Png png(path);
  // The background behind the alert keeps 60% of its brightness: 51 * 0.6 = 30.6, rounded to 31,
  // and 46 and 61 for the other channels.
  EXPECT_TRUE(near(png.content(5, 300), {31, 46, 61, 255})) << str(png.content(5, 300));
  // This point, left of centre at mid-height, falls on the alert's light panel; without an alert
  // it would show the scene.
  EXPECT_TRUE(near(png.content(30, 240), {247, 247, 247, 255})) << str(png.content(30, 240));
}

TEST(Screenshot, WriteFailsWithAMessage) {
  testing_support::TestEngine te;
  std::string err;
  // The parent directory does not exist, so the write has to fail, and the message must name the
  // path that was asked for.
  EXPECT_FALSE(te.rt().backend().screenshot(te.rt(), "/nonexistent-dir/x.png", &err));
  EXPECT_NE(err.find("/nonexistent-dir/x.png"), std::string::npos) << err;
}

// Takes two shots in one window, first with an alert and then without it. The plain one must pass
// the same probes as the headless picture and also match a fresh headless rendering nearly pixel
// for pixel.
TEST(Screenshot, WindowDrawsTheSameSceneAsHeadless) {
  TempDir dir;
  // Filled in by windowRuntime, and used only once the runtime is known to exist.
  engine::SdlBackend* backend = nullptr;
  auto rt = windowRuntime(dir, &backend);
  if (!rt) GTEST_SKIP() << "no display";
  Pictures pics = writePictures(dir.path());
  buildScene(*rt, pics);
  rt->native().showAlert("Out of tokens", "Buy more in the store?", {"Later", "Store"}, nullptr);
  rt->step();
  rt->step();
  std::string sdlPath = dir.path() + "/window-alert.png", err;
  ASSERT_TRUE(rt->backend().screenshot(*rt, sdlPath, &err)) << err;
  testing_support::keepShot(sdlPath);
  Png withAlert(sdlPath);
  ASSERT_TRUE(withAlert.ok());
  // The buttons: their labels are blue, and a click on the second one answers the alert.
  const auto& buttons = backend->overlays()->alertButtons();
  // An ASSERT, because buttons[1] is read below. This list counts from 0, so index 1 is the second
  // label, "Store".
  ASSERT_EQ(buttons.size(), 2u);
  int blue = 0;
  // Steps of 0.5 units are single pixels at 2 pixels per unit, so the count is roughly one of
  // pixels in the label's glyphs.
  for (double y = buttons[1].yMin; y < buttons[1].yMax; y += 0.5)
    for (double x = buttons[1].xMin; x < buttons[1].xMax; x += 0.5) {
      Rgba c = withAlert.content(x, y);
      if (c.b > 200 && c.r < 100) ++blue;
    }
  EXPECT_GT(blue, 40);
  EXPECT_TRUE(near(withAlert.content(30, 240), {247, 247, 247, 255})) << str(withAlert.content(30, 240));

  // The alert has to be gone and a new frame drawn before the plain shot; otherwise the dimmed
  // background would fail checkScene.
  rt->native().cancelAlert(rt->native().currentAlert());
  rt->step();
  std::string plain = dir.path() + "/window.png";
  ASSERT_TRUE(rt->backend().screenshot(*rt, plain, &err)) << err;
  testing_support::keepShot(plain);
  Png sdlShot(plain);
  checkScene(sdlShot);

  testing_support::TestEngine te;
  // The same picture files feed both backends, so a difference can only come from the drawing.
  buildScene(te.rt(), pics);
  te.nextFrame();
  std::string headless = dir.path() + "/headless-compare.png";
  ASSERT_TRUE(te.rt().backend().screenshot(te.rt(), headless, &err)) << err;
  // Antialiased edges and glyphs may differ between the two renderers. A pixel counts only when a
  // channel is off by more than 40, and fewer than 1% may count, about 6144 of 614400.
  EXPECT_LT(differing(sdlShot, Png(headless), 40), 0.01);
}

}  // namespace

namespace {

TEST(Screenshot, NativeViewsAndTheBusyIndicator) {
  TempDir dir;
  testing_support::TestEngine te;
  buildScene(te.rt(), writePictures(dir.path()));
  // A text field is placed by its top-left corner: this one spans x 50..270 and y 250..286. The
  // probe at (265, 268) is near its right end, clear of the short text.
  auto field = te.rt().native().newTextField(50, 250, 220, 36);
  field->fontSize = 18;
  field->setText("player-one");
  te.rt().native().setKeyboardFocus(field);
  // The stream is a temporary, destroyed at the end of this statement, which flushes and closes
  // the file before the web view asks for it.
  std::ofstream(dir.path() + "/help.html")
      << "<h1>How to play</h1><p>Find the hidden <b>five-letter</b> word in six tries. "
         "Letters in place turn green, letters elsewhere turn yellow.</p><p><a href='more.html'>More help</a></p>";
  // Unlike the field, a web view is placed by its centre: 160 ± 145 gives x 15..305 and 380 ± 75
  // gives y 305..455. The pixel loops below use these edges times 2.
  auto view = te.rt().native().newWebView(160, 380, 290, 150);
  view->requestFile("help.html", dir.path());
  te.runFor(100);
  te.rt().native().setActivityIndicator(true);
  std::string path = dir.path() + "/native-views.png", err;
  ASSERT_TRUE(te.rt().backend().screenshot(te.rt(), path, &err)) << err;
  testing_support::keepShot(path);
  Png png(path);
  EXPECT_TRUE(near(png.content(265, 268), {255, 255, 255, 255})) << "the field's box: " << str(png.content(265, 268));
  int dark = 0, link = 0;
  for (int y = 2 * 305; y < 2 * 455; ++y)
    for (int x = 2 * 15; x < 2 * 305; ++x) {
      Rgba c = png.at(x, y);
      // Text and link are told apart by colour: near-black has all channels low, while the link
      // has high blue and low red.
      if (c.r < 60 && c.g < 60 && c.b < 60) ++dark;
      if (c.b > 200 && c.r < 60) ++link;
    }
  EXPECT_GT(dark, 500) << "the page's text";
  EXPECT_GT(link, 50) << "its link";
  // The probe is 30 units off the screen's centre both ways, to hit the backing and not the
  // spinner itself. The expected colour is the background at 35% brightness, 51 * 0.35 = 17.85,
  // rounded to 18.
  EXPECT_TRUE(near(png.content(160 - 30, 240 - 30), {18, 27, 36, 255}, 12)) << "the spinner's backing: " << str(png.content(130, 210));
}

}  // namespace

namespace {

// A page that cannot load says why inside its frame: the reason wraps within the page's
// margins instead of running off its right edge.
TEST(Screenshot, APageThatCannotLoadWrapsItsReasonInsideTheFrame) {
  // Two widths with reasons long enough to need more than one line in each.
  struct Case {
    const char* what;
    double width;
    const char* reason;
  } cases[] = {
      {"the options' frame", 290, "A server with the specified hostname could not be found."},
      {"a narrow view", 150, "The page could not be loaded (status 404)."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    testing_support::TestEngine te;
    auto bg = te.rt().newRect(nullptr, 0, 0, 320, 480);
    bg->setFillColor(0, 0, 0);
    std::string reason = c.reason;
    // This loader answers at once with an error, so no network is involved. The reason is captured
    // by value, so the stored loader does not depend on the loop's variables.
    te.rt().native().setPageLoader([reason](const std::string&, std::function<void(const engine::PageResponse&)> done) {
      engine::PageResponse r;
      r.error = reason;
      done(r);
    });
    // Placed by its centre: at width 290 the page spans x 15..305, at 150 it spans 85..235, and y
    // is 77..453 in both cases.
    auto view = te.rt().native().newWebView(160, 265, c.width, 376);
    view->request("https://eula.example/");
    te.runFor(100);
    // The exact reason must have arrived before the picture is worth measuring.
    ASSERT_EQ(view->error(), reason);
    std::string path = dir.path() + "/page-error.png", err;
    ASSERT_TRUE(te.rt().backend().screenshot(te.rt(), path, &err)) << err;
    testing_support::keepShot(path);
    Png png(path);
    ASSERT_TRUE(png.ok());
    // The reason's grey glyphs on the page's white: where they lie, in content units.
    const engine::Bounds b = view->bounds();
    engine::Bounds ink;
    // The scan starts one unit inside the page, because the black rect around it would also count
    // as ink. Steps of 0.5 visit every pixel at 2 pixels per unit.
    for (double y = b.yMin + 1; y < b.yMax - 1; y += 0.5)
      for (double x = b.xMin + 1; x < b.xMax - 1; x += 0.5)
        if (png.content(x, y).r < 160) ink.add(engine::Point{x, y});
    ASSERT_FALSE(ink.empty) << "the reason shows";
    EXPECT_LE(ink.xMax, b.xMax - 6) << "within the right margin";
    EXPECT_GE(ink.xMin, b.xMin + 6) << "within the left margin";
    // Measured from the top of the first line's ink to the bottom of the last, which a single line
    // would not reach.
    EXPECT_GT(ink.height(), 20) << "on more than one line";
  }
}

}  // namespace

namespace {

// A panel pieced together as the layouts piece theirs: sheet frames whose flat art has a
// 2-pixel transparent margin, shown at half size, art edge to art edge in one column and
// overlapping in the other, over black. In a window at a scale that is no whole number the
// pictures are filtered to their size; along the panel the window shows the art's one colour,
// without a darker line where two pieces meet.
TEST(Screenshot, APanelOfPiecesHasNoSeamsInAWindowAtAnyScale) {
  TempDir dir;
  engine::SdlBackend* backend = nullptr;
  auto rt = windowRuntime(dir, &backend);
  if (!rt) GTEST_SKIP() << "no display";
  // The sheet: the tile's frame (204 x 24, its art 200 x 20) and a black frame beside it.
  const std::string sheet = dir.path() + "/panel.png";
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 240, 24, 32, SDL_PIXELFORMAT_RGBA32);
  // SDL_FillRect writes alpha instead of blending it, so the sheet starts fully transparent and
  // what the two fills below leave out is the margin.
  SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 0, 0, 0, 0));
  // The tile's art covers x 2..202 and the black art starts at 206, only 4 pixels away, so
  // filtering that reaches past the tile's frame would show up as a dark tint.
  SDL_Rect art{2, 2, 200, 20}, other{206, 2, 30, 20};
  SDL_FillRect(s, &art, SDL_MapRGBA(s->format, 255, 244, 201, 255));
  SDL_FillRect(s, &other, SDL_MapRGBA(s->format, 0, 0, 0, 255));
  IMG_SavePNG(s, sheet.c_str());
  SDL_FreeSurface(s);
  auto bg = rt->newRect(nullptr, 0, 0, 320, 480);
  bg->setFillColor(0, 0, 0);
  // A tile whose art's top-left corner is at (left, top), stretched `tall` times.
  auto tile = [&](double left, double top, double tall) {
    // Half size turns the 2-pixel margin into 1 unit across and `tall` units down. The image is
    // placed by its centre, so the frame's corner goes to (left - 1, top - tall) and half the
    // frame is added. With top 100 and tall 5 the frame spans y 95..155 and its art 100..150.
    auto t = engine::Image::createFrame(&rt->stage(), sheet, {0, 0, 204, 24}, 102, 12 * tall);
    t->x = left - 1 + 51;
    t->y = top - tall + 6 * tall;
  };
  const double top = 100, bottom = 300;
  for (double y = top; y < bottom; y += 10) tile(10, y, 1);   // edge to edge
  // Each art is 10 units high, so a step of 7 overlaps by 3. The last tile here starts at 289 and
  // ends at 299; the extra one below closes the column at exactly 300.
  for (double y = top; y + 10 <= bottom; y += 7) tile(120, y, 1);  // overlapping
  tile(120, bottom - 10, 1);
  for (double y = top; y < bottom; y += 50) tile(220, y, 5);  // stretched as a panel's body
  testing_support::WindowMouse mouse(*rt, *backend);

  SDL_SetWindowPosition(backend->window(), 4000, 0);  // out of the other tests' way
  // No width is a whole multiple of 320 and no height of 480, so the scale is fractional whichever
  // side decides it.
  const SDL_Point sizes[] = {{500, 1100}, {455, 700}, {611, 877}, {1000, 1300}};
  for (auto size : sizes) {
    SDL_SetWindowSize(backend->window(), size.x, size.y);
    int ow = 0, oh = 0;
    // The window manager may apply a resize late or not at all, so frames are run until the
    // renderer reports the new size, 200 at most.
    for (int i = 0; i < 200 && (ow != size.x || oh != size.y); ++i) {
      rt->step();
      SDL_GetRendererOutputSize(SDL_GetRenderer(backend->window()), &ow, &oh);
    }
    if (ow != size.x || oh != size.y) GTEST_SKIP() << "the window manager kept the window at " << ow << "x" << oh;
    // One more frame, drawn with the new size already confirmed, is the one whose pixels are read.
    rt->step();
    SCOPED_TRACE(std::to_string(size.x) + "x" + std::to_string(size.y) + " window, scale " +
                 std::to_string(backend->outputScale()));
    SDL_Renderer* r = SDL_GetRenderer(backend->window());
    // The middles of the three columns, whose arts span x 10..110, 120..220 and 220..320.
    for (double column : {60.0, 170.0, 270.0}) {
      int seams = 0;
      std::string first;
      // The ends are left out because the panel's outer edge blends with the black behind it. A
      // step of 0.25 units is less than a pixel at these window sizes, so no row is jumped over.
      for (double y = top + 1.5; y < bottom - 1.5; y += 0.25) {
        SDL_Point p = mouse.windowPoint(column, y);
        // Starting from 0 makes a failed read look black, which counts as a seam instead of
        // passing.
        Uint32 px = 0;
        SDL_Rect one{p.x, p.y, 1, 1};
        SDL_RenderReadPixels(r, &one, SDL_PIXELFORMAT_ARGB8888, &px, 4);
        Rgba c{static_cast<int>((px >> 16) & 0xFF), static_cast<int>((px >> 8) & 0xFF), static_cast<int>(px & 0xFF), 255};
        if (!near(c, {255, 244, 201, 255}, 8)) {
          // The old value of the counter is tested, so only the first bad sample is described.
          if (!seams++) first = "at " + std::to_string(y) + ": " + str(c);
        }
      }
      EXPECT_EQ(seams, 0) << "column at x " << column << ", first " << first;
    }
  }
}

}  // namespace
