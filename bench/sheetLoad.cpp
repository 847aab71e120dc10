// Start-up cost of the sprite sheets: decoding all eight sheet images the way the engine's
// image cache does, and that plus making a texture of each on SDL's software renderer (which
// needs no window). Goal: under 150 ms for all eight.
#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/imageCache.h"

namespace {

std::vector<std::string> sheetPaths() {
  std::vector<std::string> paths = {std::string(TINDRAL_RESOURCE_DIR) + "/content/atlasses/pallixBackgroundSheet.png"};
  for (int i = 1; i <= 7; ++i)
    paths.push_back(std::string(TINDRAL_RESOURCE_DIR) + "/content/atlasses/pallixSheet0" + std::to_string(i) + ".png");
  return paths;
}

void BM_DecodeSheets(benchmark::State& state) {
  const auto paths = sheetPaths();
  std::size_t bytes = 0;
  for (auto _ : state) {
    engine::ImageCache cache;
    for (const auto& p : paths) {
      if (!cache.get(p)) {
        state.SkipWithError(("cannot decode " + p).c_str());
        return;
      }
    }
    bytes = cache.bytes();
  }
  state.counters["decodedMB"] = static_cast<double>(bytes) / (1024.0 * 1024.0);
}
BENCHMARK(BM_DecodeSheets)->Unit(benchmark::kMillisecond);

void BM_DecodeSheetsAndMakeTextures(benchmark::State& state) {
  const auto paths = sheetPaths();
  SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, 640, 960, 32, SDL_PIXELFORMAT_RGBA32);
  SDL_Renderer* renderer = target ? SDL_CreateSoftwareRenderer(target) : nullptr;
  if (!renderer) {
    state.SkipWithError(SDL_GetError());
    if (target) SDL_FreeSurface(target);
    return;
  }
  for (auto _ : state) {
    engine::ImageCache cache;
    std::vector<SDL_Texture*> textures;
    for (const auto& p : paths) {
      SDL_Surface* s = cache.get(p);
      SDL_Texture* t = s ? SDL_CreateTextureFromSurface(renderer, s) : nullptr;
      if (!t) {
        state.SkipWithError(("cannot load " + p).c_str());
        break;
      }
      textures.push_back(t);
    }
    benchmark::DoNotOptimize(textures.data());
    for (SDL_Texture* t : textures) SDL_DestroyTexture(t);
  }
  SDL_DestroyRenderer(renderer);
  SDL_FreeSurface(target);
}
BENCHMARK(BM_DecodeSheetsAndMakeTextures)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
