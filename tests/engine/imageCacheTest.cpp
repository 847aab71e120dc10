// The picture cache: sizes from the header, and the recently released pictures kept decoded.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/imageCache.h"

namespace {

namespace fs = std::filesystem;

// Gives each test a fresh folder for its pictures. The process id in the name keeps test processes
// running side by side out of each other's files.
struct Pictures : ::testing::Test {
  fs::path dir = fs::temp_directory_path() / ("tindral-image-cache-" + std::to_string(::getpid()));
  void SetUp() override { fs::create_directories(dir); }
  void TearDown() override { fs::remove_all(dir); }

  std::string write(const std::string& name, int w, int h) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    const std::string path = (dir / name).string();
    EXPECT_EQ(IMG_SavePNG(s, path.c_str()), 0);
    SDL_FreeSurface(s);
    return path;
  }
};

TEST_F(Pictures, ASizeComesFromTheHeaderWithoutDecoding) {
  engine::ImageCache cache;
  const auto path = write("a.png", 7, 5);
  int w = 0, h = 0;
  ASSERT_TRUE(cache.size(path, w, h));
  EXPECT_EQ(w, 7);
  EXPECT_EQ(h, 5);
  // Asking for a size must not leave a decoded picture in the cache.
  EXPECT_FALSE(cache.contains(path));
  EXPECT_FALSE(cache.size((dir / "missing.png").string(), w, h));
  // Not a picture: nothing to read from a header, and nothing decodes.
  const auto text = (dir / "b.png").string();
  { std::FILE* f = std::fopen(text.c_str(), "w"); std::fputs("not a picture", f); std::fclose(f); }
  EXPECT_FALSE(cache.size(text, w, h));
}

TEST_F(Pictures, AReleasedPictureStaysDecodedUntilTheOldestMustGo) {
  engine::ImageCache cache;
  std::vector<std::string> paths;
  // The <= makes one picture more than the cache keeps after release, so exactly one must go.
  for (std::size_t i = 0; i <= engine::ImageCache::keptReleased; ++i) paths.push_back(write(std::to_string(i) + ".png", 4, 4));
  SDL_Surface* first = nullptr;
  for (const auto& p : paths) {
    auto token = cache.hold(p);
    SDL_Surface* s = cache.get(p);
    ASSERT_NE(s, nullptr);
    if (!first) first = s;
    // The first picture is held again and released before any other is released, so it stays the
    // oldest. With room for 3, files 0 to 3 would leave 1, 2 and 3.
    if (p == paths.front()) {
      token.reset();
      // Released, yet the same decoded picture is handed out again.
      EXPECT_TRUE(cache.contains(p));
      auto again = cache.hold(p);
      EXPECT_EQ(cache.get(p), first);
    }
  }
  // keptReleased + 1 released: the one released first went.
  EXPECT_FALSE(cache.contains(paths.front()));
  for (std::size_t i = 1; i < paths.size(); ++i) EXPECT_TRUE(cache.contains(paths[i])) << i;
}

TEST_F(Pictures, AFileChangedSinceItsPictureWasReleasedIsDecodedAgain) {
  engine::ImageCache cache;
  const auto path = write("avatar.png", 4, 4);
  {
    auto token = cache.hold(path);
    ASSERT_NE(cache.get(path), nullptr);
  }
  // A new download renamed over the old file.
  const auto fresh = write("fresh.png", 9, 3);
  // The path stays the same while the file behind it changes, so the path alone cannot vouch for a
  // kept picture. The new width of 9 tells it from the old 4.
  fs::rename(fresh, path);
  auto token = cache.hold(path);
  SDL_Surface* s = cache.get(path);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->w, 9);
  int w = 0, h = 0;
  ASSERT_TRUE(cache.size(path, w, h));
  EXPECT_EQ(w, 9);
}

TEST_F(Pictures, AFileThatDidNotDecodeIsTriedAgainOnceReleased) {
  engine::ImageCache cache;
  const auto path = (dir / "late.png").string();
  {
    auto token = cache.hold(path);
    EXPECT_EQ(cache.get(path), nullptr);
  }
  // A failed decode is not remembered past the release; otherwise the picture that arrives later
  // would stay missing.
  EXPECT_FALSE(cache.contains(path));
  write("late.png", 2, 2);
  EXPECT_NE(cache.get(path), nullptr);
}

}  // namespace
