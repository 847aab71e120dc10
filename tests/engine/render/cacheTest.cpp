// What the renderer keeps between frames: texts rasterised once per change, pictures
// uploaded once per file, masked objects composed once until something under them changes.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <cmath>
#include <limits>
#include <new>

#include "engine/group.h"
#include "engine/render/maskCompose.h"
#include "engine/render/renderer.h"
#include "support/testEngine.h"
#include "testScene.h"

using testing_support::TempDir;
using testing_support::TestEngine;

namespace {

class Offscreen {
 public:
  explicit Offscreen(engine::Runtime& rt)
      : rt_(rt),
        surface_(SDL_CreateRGBSurfaceWithFormat(0, 640, 960, 32, SDL_PIXELFORMAT_ARGB8888)),
        sdl_(SDL_CreateSoftwareRenderer(surface_)),
        r_(std::make_unique<engine::render::Renderer>(sdl_, rt.images(), rt.fonts())) {}
  ~Offscreen() {
    r_.reset();
    SDL_DestroyRenderer(sdl_);
    SDL_FreeSurface(surface_);
  }
  void frame() {
    r_->beginFrame(rt_.screen());
    r_->draw(rt_.stage());
    r_->endFrame();
  }
  engine::render::Renderer& r() { return *r_; }

 private:
  engine::Runtime& rt_;
  SDL_Surface* surface_;
  SDL_Renderer* sdl_;
  std::unique_ptr<engine::render::Renderer> r_;
};

// Hands out one and the same block of memory each time, as a heap may after a free.
struct Slot {
  alignas(std::max_align_t) unsigned char bytes[4096];
  bool used = false;
};
Slot& slot() {
  static Slot s;
  return s;
}
template <class T>
struct SameSlot {
  using value_type = T;
  SameSlot() = default;
  template <class U>
  SameSlot(const SameSlot<U>&) {}
  T* allocate(std::size_t n) {
    if (slot().used || n * sizeof(T) > sizeof slot().bytes) throw std::bad_alloc();
    slot().used = true;
    return reinterpret_cast<T*>(slot().bytes);
  }
  void deallocate(T*, std::size_t) { slot().used = false; }
  template <class U>
  bool operator==(const SameSlot<U>&) const { return true; }
};

std::shared_ptr<engine::Text> text(engine::Runtime& rt, const std::string& s, double top) {
  engine::Text::Options o;
  o.text = s;
  o.fontSize = 14;
  return rt.newText(nullptr, o, 10, top);
}

TEST(RenderCache, AnUnchangedTextIsNeverRasterisedAgain) {
  TestEngine te;
  std::vector<std::shared_ptr<engine::Text>> texts;
  for (int i = 0; i < 60; ++i) texts.push_back(text(te.rt(), "Score " + std::to_string(i), i * 7.0));
  Offscreen out(te.rt());
  out.frame();
  EXPECT_EQ(out.r().stats().textRasterisations, 60);
  for (int i = 0; i < 5; ++i) out.frame();
  EXPECT_EQ(out.r().stats().textRasterisations, 60);

  texts[3]->setText("Score 99");          // a change: once more
  texts[4]->setTextColor(1, 0, 0);        // colour is applied when drawing: no new pixels
  texts[5]->x += 30;                      // neither is moving
  texts[6]->setText(texts[6]->text());    // the same text is no change
  out.frame();
  out.frame();
  EXPECT_EQ(out.r().stats().textRasterisations, 61);
  texts[8]->setAlign(engine::TextAlign::right);  // lines sit elsewhere: new pixels
  out.frame();
  EXPECT_EQ(out.r().stats().textRasterisations, 62);

  texts[7]->removeSelf();
  texts[7].reset();
  out.frame();
  EXPECT_EQ(out.r().cachedTexts(), 59u);
}

TEST(RenderCache, PicturesUploadOnceAndMasksComposeOnlyOnChange) {
  TempDir dir;
  TestEngine te;
  auto pics = render_test::writePictures(dir.path());
  auto g = te.rt().newGroup();
  auto img = te.rt().newImage(g.get(), pics.blue, 0, 0);
  te.rt().newImage(nullptr, pics.blue, 100, 0);
  g->mask = engine::Mask{pics.mask, 20, 20, 1, 1};
  Offscreen out(te.rt());
  out.frame();
  out.frame();
  EXPECT_EQ(out.r().stats().imageUploads, 1);  // one texture for both blue images
  EXPECT_EQ(out.r().stats().maskComposites, 1);
  g->x = 50;  // moving the masked group keeps its composite
  g->alpha = 0.5;
  out.frame();
  EXPECT_EQ(out.r().stats().maskComposites, 1);
  img->x += 5;  // moving what is under the mask composes again
  out.frame();
  EXPECT_EQ(out.r().stats().maskComposites, 2);
}

TEST(RenderCache, ATextMadeWhereAFreedOneLayIsNoMatch) {
  auto make = [](const std::string& s) {
    auto t = std::allocate_shared<engine::Text>(SameSlot<engine::Text>());
    t->setText(s);
    return t;
  };
  auto g = engine::Group::create();
  auto old = make("old");
  const void* where = old.get();
  g->insert(old);
  std::uint64_t before = engine::render::subtreeSignature(*g);
  old->removeSelf();
  old.reset();
  auto fresh = make("new");  // same place, same length, same number of changes
  ASSERT_EQ(fresh.get(), where);
  g->insert(fresh);
  EXPECT_NE(engine::render::subtreeSignature(*g), before);
  fresh->setAlign(engine::TextAlign::right);  // lines sit elsewhere: composed again too
  std::uint64_t aligned = engine::render::subtreeSignature(*g);
  EXPECT_NE(aligned, before);
  fresh->removeSelf();
}

TEST(RenderCache, AMaskScaledToNothingOrBeyondNumbersComposesNothing) {
  TempDir dir;
  TestEngine te;
  auto pics = render_test::writePictures(dir.path());
  auto g = te.rt().newGroup();
  te.rt().newImage(g.get(), pics.blue, 0, 0);
  Offscreen out(te.rt());
  const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
  const std::pair<double, double> scales[] = {{0, 1}, {1, 0}, {nan, 1}, {1, nan}, {inf, 1}, {1, -inf}};
  for (auto [sx, sy] : scales) {
    g->mask = engine::Mask{pics.mask, 20, 20, sx, sy};
    out.frame();
    EXPECT_EQ(out.r().stats().maskComposites, 0) << sx << " x " << sy;
  }
  g->mask = engine::Mask{pics.mask, 20, 20, 1e-300, 1};  // tiny but real: composed, never out of range
  out.frame();
  g->mask = engine::Mask{pics.mask, 20, 20, 1, 1};
  out.frame();
  EXPECT_GE(out.r().stats().maskComposites, 1);
}

}  // namespace
