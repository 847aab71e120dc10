// A renderer that keeps its output's pixels draws only where the frame changed: after each of
// a set of changes its picture must be, pixel for pixel, the one a whole redraw of the same
// scene gives.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <cstring>
#include <functional>
#include <memory>

#include "engine/overlays/overlayView.h"
#include "engine/render/frame.h"
#include "engine/render/renderer.h"
#include "support/testEngine.h"
#include "testScene.h"

using namespace render_test;
using testing_support::TempDir;

namespace {

// A software renderer over a 640x960 surface, as the window's over its own.
struct Output {
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 640, 960, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(surface);
  std::unique_ptr<engine::render::Renderer> renderer;
  std::unique_ptr<engine::OverlayView> overlays;
  Output(engine::Runtime& rt, bool keeps) {
    renderer = std::make_unique<engine::render::Renderer>(sdl, rt.images(), rt.fonts());
    renderer->setKeepsPixels(keeps);
    overlays = std::make_unique<engine::OverlayView>(rt);
  }
  ~Output() {
    overlays.reset();
    renderer.reset();
    SDL_DestroyRenderer(sdl);
    SDL_FreeSurface(surface);
  }
  void frame(engine::Runtime& rt) {
    engine::render::drawFrame(rt, *renderer, *overlays);
    SDL_RenderFlush(sdl);
  }
  long drawnPixels() const {
    long n = 0;
    for (const auto& r : renderer->damage()) n += static_cast<long>(r.w) * r.h;
    return n;
  }
};

// Pixels whose colour differs between the two surfaces (the alpha byte left out).
long differing(SDL_Surface* a, SDL_Surface* b) {
  long n = 0;
  for (int y = 0; y < a->h; ++y) {
    const auto* pa = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(a->pixels) + y * a->pitch);
    const auto* pb = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(b->pixels) + y * b->pitch);
    for (int x = 0; x < a->w; ++x)
      if ((pa[x] ^ pb[x]) & 0x00ffffff) ++n;
  }
  return n;
}

engine::DisplayObject& at(engine::Runtime& rt, std::size_t i) { return *rt.stage().child(i); }

TEST(DirtyRects, ADrawnRectangleFrameEqualsAWholeRedrawAfterEachChange) {
  TempDir dir;
  testing_support::TestEngine te;
  engine::Runtime& rt = te.rt();
  buildScene(rt, writePictures(dir.path()));
  // The scene's stage: 0 background, 1 halves, 2 masked blue, 3 rotated frame, 4 mirrored
  // frame, 5 rounded rect, 6 scaled group, 7 text, 8 masked group.
  auto extra = rt.newRect(nullptr, 40, 330, 30, 30);
  extra->setFillColor(0.9, 0.6, 0.1);
  auto clipped = rt.newGroup();
  clipped->x = 20;
  clipped->y = 380;
  engine::Bounds clip;
  clip.add(engine::Point{0, 0});
  clip.add(engine::Point{60, 40});
  clipped->clip = clip;
  auto inside = rt.newRect(clipped.get(), 10, 10, 80, 20);
  inside->setFillColor(0.2, 0.9, 0.3);
  auto text = std::static_pointer_cast<engine::Text>(rt.stage().child(7));

  struct Change {
    const char* what;
    std::function<void()> apply;
    bool small;  // drawn as rectangles, not whole
  };
  const Change changes[] = {
      {"nothing", [] {}, true},
      {"move a picture", [&] { at(rt, 1).x += 7.5; }, true},
      {"hide the rounded rect", [&] { at(rt, 5).isVisible = false; }, true},
      {"show it again, half transparent", [&] { at(rt, 5).isVisible = true; at(rt, 5).alpha = 0.5; }, true},
      {"change the text", [&] { text->setText("Tindral!"); }, true},
      {"tint the mirrored frame", [&] { static_cast<engine::Image&>(at(rt, 4)).tint = engine::Color{1, 0.5, 0.5, 1}; }, true},
      {"turn the rotated frame a little", [&] { at(rt, 3).rotation = 30; }, true},
      {"move the masked picture", [&] { at(rt, 2).y += 3; }, true},
      {"scale the group", [&] { at(rt, 6).xScale = 2.5; }, true},
      {"bring the background's neighbour to the back", [&] { extra->toBack(); }, true},
      {"and to the front", [&] { extra->toFront(); }, true},
      {"move the clip", [&] {
         engine::Bounds c;
         c.add(engine::Point{5, 0});
         c.add(engine::Point{70, 30});
         clipped->clip = c;
       }, true},
      {"move inside the clip", [&] { inside->x -= 6; }, true},
      {"remove the picture", [&] { at(rt, 1).removeSelf(); }, true},
      {"alert over everything", [&] { rt.native().showAlert("Out of tokens", "Buy more?", {"Later"}, nullptr); }, false},
      {"alert gone", [&] {
         if (auto a = rt.native().currentAlert()) rt.native().cancelAlert(a);
         te.nextFrame();  // the alert's close is delivered as a posted call
       }, false},
      {"many things at once", [&] {
         extra->x += 100;
         at(rt, 0).alpha = 0.9;
         text->setTextColor(1, 1, 0);
       }, false},
  };
  Output partial(rt, true), whole(rt, false);
  partial.frame(rt);
  for (const auto& c : changes) {
    c.apply();
    partial.frame(rt);
    whole.frame(rt);
    EXPECT_EQ(differing(partial.surface, whole.surface), 0) << c.what;
    if (c.small) {
      EXPECT_FALSE(partial.renderer->lastFrameWhole()) << c.what;
      EXPECT_LT(partial.drawnPixels(), 640L * 960 / 4) << c.what;
    }
  }
  EXPECT_EQ(partial.drawnPixels(), 640L * 960) << "most of the view changed at last: drawn whole";
}

TEST(DirtyRects, AnUnchangedFrameDrawsNothingAndAnInvalidatedOneEverything) {
  TempDir dir;
  testing_support::TestEngine te;
  buildScene(te.rt(), writePictures(dir.path()));
  Output out(te.rt(), true);
  out.frame(te.rt());
  EXPECT_TRUE(out.renderer->lastFrameWhole());
  out.frame(te.rt());
  EXPECT_FALSE(out.renderer->lastFrameWhole());
  EXPECT_EQ(out.drawnPixels(), 0);
  // Pixels lost (an exposed window): the next frame is whole, changed or not.
  out.renderer->invalidate();
  out.frame(te.rt());
  EXPECT_TRUE(out.renderer->lastFrameWhole());
  EXPECT_EQ(out.drawnPixels(), 640L * 960);
}

TEST(DirtyRects, AMoveDamagesTheOldAndTheNewPlaceOnly) {
  TempDir dir;
  testing_support::TestEngine te;
  auto bg = te.rt().newRect(nullptr, 0, 0, 320, 480);
  bg->setFillColor(0.1, 0.1, 0.1);
  auto square = te.rt().newRect(nullptr, 10, 10, 20, 20);
  Output out(te.rt(), true);
  out.frame(te.rt());
  square->x += 100;  // far from where it was: two rectangles of about 44 x 44 pixels
  out.frame(te.rt());
  ASSERT_EQ(out.renderer->damage().size(), 2u);
  EXPECT_LT(out.drawnPixels(), 2 * 48 * 48);
  // Each holds one of the square's places (2 pixels a unit).
  bool oldPlace = false, newPlace = false;
  for (const auto& r : out.renderer->damage()) {
    oldPlace |= r.x <= 20 && r.x + r.w >= 60 && r.y <= 20 && r.y + r.h >= 60;
    newPlace |= r.x <= 220 && r.x + r.w >= 260 && r.y <= 20 && r.y + r.h >= 60;
  }
  EXPECT_TRUE(oldPlace);
  EXPECT_TRUE(newPlace);
}

}  // namespace
