// One drawn frame of a game-like screen: 400 sprite-sheet frames and 60 texts that do not
// change, in a window under Xvfb with SDL's software renderer (offscreen when there is no
// display). BM_DrawFrame draws the whole window each time (goal: under 8 ms, and no text
// rasterised after the first frame); BM_DrawFrameOneTileChanged changes one tile's tint
// each frame, which the window draws as the rectangle around it.
#include <benchmark/benchmark.h>

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <cstdlib>
#include <algorithm>
#include <filesystem>

#include "engine/backends/sdl/sdlBackend.h"
#include "engine/overlays/overlayView.h"
#include "engine/render/frame.h"
#include "engine/render/renderer.h"
#include "engine/runtime.h"

namespace {

// A 256x256 sheet of 8x8 frames of 32 pixels, each a flat colour with a light border.
std::string writeSheet(const std::string& dir) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 256, 256, 32, SDL_PIXELFORMAT_RGBA32);
  for (int i = 0; i < 64; ++i) {
    SDL_Rect outer{(i % 8) * 32, (i / 8) * 32, 32, 32};
    SDL_Rect inner{outer.x + 2, outer.y + 2, 28, 28};
    SDL_FillRect(s, &outer, SDL_MapRGBA(s->format, 240, 240, 230, 255));
    SDL_FillRect(s, &inner, SDL_MapRGBA(s->format, static_cast<Uint8>(40 + i * 3), static_cast<Uint8>(200 - i * 2), 90, 255));
  }
  std::string path = dir + "/bench-sheet.png";
  IMG_SavePNG(s, path.c_str());
  SDL_FreeSurface(s);
  return path;
}

void buildScreen(engine::Runtime& rt, const std::string& sheet) {
  auto bg = rt.newRect(nullptr, 0, 0, 320, 480);
  bg->setFillColor(0.15, 0.2, 0.3);
  for (int i = 0; i < 400; ++i) {
    engine::Image::SourceRect src{(i % 8) * 32, ((i / 8) % 8) * 32, 32, 32};
    // Sheets hold double-size art: drawn at half size, one sheet pixel is one device pixel.
    auto img = engine::Image::createFrame(&rt.stage(), sheet, src, 16, 16);
    img->x = 10 + (i % 20) * 15.5;
    img->y = 12 + (i / 20) * 23;
    if (i % 10 == 0) img->xScale = -1;       // mirrored tiles
    if (i % 25 == 0) img->rotation = 12;     // a few animated ones
    if (i % 7 == 0) img->alpha = 0.8;
  }
  for (int i = 0; i < 60; ++i) {
    engine::Text::Options o;
    o.text = "Player " + std::to_string(i) + " - 120 pts";
    o.fontSize = 11;
    rt.newText(nullptr, o, 8 + (i % 3) * 105, 8 + (i / 3) * 23.0);
  }
}

void drawFrames(benchmark::State& state, bool whole) {
  setenv("SDL_RENDER_DRIVER", "software", 1);
  std::string dir = std::filesystem::temp_directory_path().string();
  engine::RuntimeConfig cfg;
  cfg.documentsDir = dir + "/tindral-bench/documents";
  cfg.tempDir = dir + "/tindral-bench/tmp";
  std::unique_ptr<engine::Runtime> rt;
  engine::SdlBackend* window = nullptr;
  if (std::getenv("DISPLAY")) {
    try {
      auto b = std::make_unique<engine::SdlBackend>();
      window = b.get();
      rt = std::make_unique<engine::Runtime>(cfg, std::make_unique<engine::VirtualClock>(), std::move(b));
    } catch (const std::exception&) {
      window = nullptr;
    }
  }
  SDL_Surface* surface = nullptr;
  SDL_Renderer* soft = nullptr;
  std::unique_ptr<engine::render::Renderer> offscreen;
  std::unique_ptr<engine::OverlayView> overlays;
  if (!window) {
    rt = std::make_unique<engine::Runtime>(cfg, std::make_unique<engine::VirtualClock>(),
                                           std::make_unique<engine::HeadlessBackend>());
    surface = SDL_CreateRGBSurfaceWithFormat(0, 640, 960, 32, SDL_PIXELFORMAT_ARGB8888);
    soft = SDL_CreateSoftwareRenderer(surface);
    offscreen = std::make_unique<engine::render::Renderer>(soft, rt->images(), rt->fonts());
    offscreen->setKeepsPixels(!whole);  // the surface keeps its pixels as a window's does
    overlays = std::make_unique<engine::OverlayView>(*rt);
  }
  buildScreen(*rt, writeSheet(dir));
  std::shared_ptr<engine::Image> tile;
  for (const auto& c : rt->stage().children())
    if (c->kind() == engine::DisplayObject::Kind::Image && !tile) tile = std::static_pointer_cast<engine::Image>(c);
  bool dim = false;
  auto frame = [&] {
    if (window) {
      if (whole) {
        window->invalidate();
        engine::markDisplayChanged();  // a window skips a frame in which nothing changed
      }
      window->present(*rt);
    } else {
      engine::render::drawFrame(*rt, *offscreen, *overlays);
      SDL_RenderFlush(soft);
    }
  };
  frame();
  auto* r = window ? window->renderer() : offscreen.get();
  long first = r->stats().textRasterisations;
  double pixels = 0;
  for (auto _ : state) {
    if (!whole) {
      dim = !dim;
      tile->tint = dim ? engine::Color{0.8, 0.8, 0.8, 1} : engine::Color{1, 1, 1, 1};
    }
    frame();
    pixels += static_cast<double>(r->stats().pixelsDrawn);
  }
  state.counters["pixelsPerFrame"] = pixels / static_cast<double>(std::max<benchmark::IterationCount>(1, state.iterations()));
  if (whole) state.counters["goalMs"] = 8;
  if (r->stats().textRasterisations != first) state.SkipWithError("an unchanged text was rasterised again");
  state.counters["objects"] = static_cast<double>(r->stats().objectsDrawn);
  state.counters["window"] = window ? 1 : 0;
  state.counters["rasterisedTexts"] = static_cast<double>(first);
  offscreen.reset();
  overlays.reset();
  if (soft) SDL_DestroyRenderer(soft);
  if (surface) SDL_FreeSurface(surface);
}
void BM_DrawFrame(benchmark::State& state) { drawFrames(state, true); }
BENCHMARK(BM_DrawFrame)->Unit(benchmark::kMillisecond);

void BM_DrawFrameOneTileChanged(benchmark::State& state) { drawFrames(state, false); }
BENCHMARK(BM_DrawFrameOneTileChanged)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
