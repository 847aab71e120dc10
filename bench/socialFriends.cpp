// The social layer's hot paths: a login's friends, 5,000 over 50 pages, decoded and sorted
// as the friends fetch does (goal: under 10 ms), and the file name of a cached picture among
// 1,000 (goal: under 2 us), as the friends list asks for every row it shows.
#include <benchmark/benchmark.h>

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app.h"
#include "engine/json.h"
#include "engine/runtime.h"
#include "network/facebookImageCache.h"
#include "network/socialData.h"

namespace {

// The first names mix upper and lower case, leading spaces and an accented capital, so the sort
// meets more than plain capitalised ASCII.
const char* const kFirst[] = {"Alice", "bram", "Cora", "  Dan", "Émile", "Fay", "gus", "Hana", "Ivo", "Jun"};
const char* const kLast[] = {"Archer", "Brook", "Cole", "Drake", "Eames", "Frost", "Gale", "Hart"};

// The counter n runs on across the pages, so each of the 5,000 friends gets an id and a name of
// its own; every fifth is marked installed, 1,000 in all.
std::vector<std::string> friendPages() {
  std::vector<std::string> pages;
  int n = 0;
  for (int p = 0; p < 50; ++p) {
    engine::Json data = engine::Json::array();
    for (int i = 0; i < 100; ++i, ++n)
      data.push_back({{"id", std::to_string(100000000 + n * 7919)},
                      {"name", std::string(kFirst[(n * 7) % 10]) + " " + kLast[(n * 3) % 8] + " " + std::to_string(n)},
                      {"installed", n % 5 == 0}});
    engine::Json page = {{"data", data}};
    // The last page has no paging entry, which ends the chain; page 0 points to offset 100 and
    // page 48 to offset 4900.
    if (p < 49)
      page["paging"] = {{"next", "https://127.0.0.1:8443/social/me/friends?fields=name,installed&access_token=T&limit=100"
                                 "&offset=" + std::to_string((p + 1) * 100)}};
    pages.push_back(page.dump());
  }
  return pages;
}

void BM_DecodeAndSortFriends(benchmark::State& state) {
  // Built once, outside the timed loop, so building the JSON does not count.
  const auto pages = friendPages();
  const std::string base = "https://127.0.0.1:8443/social/";
  for (auto _ : state) {
    std::vector<game::data::FacebookFriend> playing, nonPlaying;
    for (const auto& body : pages) {
      auto page = game::decodeFriendsPage(body);
      if (!page) {
        state.SkipWithError("a page did not decode");
        return;
      }
      for (auto& f : page->playing) playing.push_back(std::move(f));
      for (auto& f : page->nonPlaying) nonPlaying.push_back(std::move(f));
      // The host check on each next link belongs to the timed work; its result is kept alive so
      // that the call cannot be optimised away.
      if (page->next) benchmark::DoNotOptimize(game::sameHttpsHost(*page->next, base));
    }
    game::sortFriends(playing);
    game::sortFriends(nonPlaying);
    // Without this check, a decoder that dropped friends would merely look faster.
    if (playing.size() + nonPlaying.size() != 5000) {
      state.SkipWithError("friends lost");
      return;
    }
    benchmark::DoNotOptimize(playing.data());
    benchmark::DoNotOptimize(nonPlaying.data());
  }
  state.SetItemsProcessed(state.iterations() * 5000);
}
BENCHMARK(BM_DecodeAndSortFriends)->Unit(benchmark::kMillisecond);

void BM_CachedFriendPicture(benchmark::State& state) {
  // Pictures left by an earlier run would let the cache fill without going through the download
  // hook below.
  std::filesystem::remove_all("/tmp/tindral-bench/socialFriends");
  engine::RuntimeConfig cfg;
  cfg.resourceDir = TINDRAL_RESOURCE_DIR;
  cfg.documentsDir = "/tmp/tindral-bench/socialFriends/documents";
  cfg.tempDir = "/tmp/tindral-bench/socialFriends/tmp";
  std::filesystem::create_directories(cfg.documentsDir);
  std::filesystem::create_directories(cfg.tempDir);
  engine::Runtime rt(cfg, std::make_unique<engine::VirtualClock>(), std::make_unique<engine::HeadlessBackend>());
  game::App app(rt);
  app.start();
  const std::string picture = cfg.documentsDir + "/picture.png";
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 100, 100, 32, SDL_PIXELFORMAT_RGBA32);
  SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 40, 90, 160, 255));
  IMG_SavePNG(s, picture.c_str());
  SDL_FreeSurface(s);
  auto& cache = app.facebookImageCache();
  // Downloads answered at once from disk: the cache fills without a network.
  std::vector<std::pair<std::string, engine::net::HttpListener>> due;
  // The hook only queues the listener, so a completion runs after getFriendPicture has returned
  // and not inside it.
  cache.setDownload([&](const engine::net::HttpRequest&, const std::string& dir, const std::string& file,
                        engine::net::HttpListener done) { due.emplace_back(dir + "/" + file, std::move(done)); });
  std::vector<std::string> ids;
  for (int i = 0; i < 1000; ++i) {
    ids.push_back(std::to_string(100000000 + i * 7919));
    cache.getFriendPicture(ids.back());
    for (std::size_t k = 0; k < due.size(); ++k) {
      // The file has to be in place before the listener is told of it.
      std::filesystem::copy_file(picture, due[k].first, std::filesystem::copy_options::overwrite_existing);
      engine::net::HttpCompletion c;
      c.status = 200;
      c.response = due[k].first;
      due[k].second(c);
    }
    due.clear();
  }
  // With entries absent, the loop below would time misses and the downloads they queue.
  if (cache.cachedCount() != 1000) {
    state.SkipWithError("the cache did not fill");
    return;
  }
  std::size_t i = 0;
  for (auto _ : state) {
    auto file = cache.getFriendPicture(ids[i]);
    benchmark::DoNotOptimize(file);
    // 389 and 1,000 share no factor, so all the ids are visited before one repeats: 0, 389, 778,
    // 167 and so on.
    i = (i + 389) % ids.size();  // rows all over the list, not one hot entry
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CachedFriendPicture)->Unit(benchmark::kNanosecond);

}  // namespace

BENCHMARK_MAIN();
