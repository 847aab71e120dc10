// The friends list with 500 friends (250 playing, 250 to invite, names under every divider
// key), headless: one frame of the build (three insertions and their renders), and one frame
// of a full-speed fling end to end with pictures arriving from a stand-in social network.
// Counters: the build's frame count against ceil(rows / 3), the pictures asked against the
// friend rows drawn, and the decoded picture memory after the fling.
#include <benchmark/benchmark.h>

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <cmath>
#include <deque>
#include <filesystem>
#include <set>

#include "app.h"
#include "data/playerData.h"
#include "engine/imageCache.h"
#include "engine/runtime.h"
#include "modules/scrollers/friendsScroller.h"
#include "network/screenLinks.h"
#include "scenes/friendsScene.h"
#include "storyboard/storyboard.h"

namespace {

// Hands each asked picture over one frame later, five a frame, like downloads that arrive.
class ArrivingPictures : public game::SocialInterface {
 public:
  // Counts each ask, repeats included, while the set keeps one entry per friend. The callback is
  // only queued here and runs later from deliver(), so no row gets its picture inside the call
  // that asks for it.
  void getFriendPicture(const std::string& fbId, std::function<void(const std::string&)> cb) override {
    ++asked;
    idsAsked.insert(fbId);
    waiting.push_back({fbId, std::move(cb)});
  }
  void challenge(const std::string&, game::Command) override {}
  void share(const game::data::MatchPtr&) override {}
  void guestFacebookLogin() override {}
  // Serves the queue in the order of asking. Each entry is moved out and popped before its
  // callback runs, so a callback that asks for another picture can append to the queue without
  // disturbing the entry in use. The file name must match what Rig writes to the temporary
  // directory: id "f7" gives "fbf7.png".
  void deliver() {
    for (int i = 0; i < 5 && !waiting.empty(); ++i) {
      auto [id, cb] = std::move(waiting.front());
      waiting.pop_front();
      cb("fb" + id + ".png");
    }
  }
  std::deque<std::pair<std::string, std::function<void(const std::string&)>>> waiting;
  std::set<std::string> idsAsked;
  long asked = 0;
};

// The runtime is declared before the app because the app is constructed from it and must be
// destroyed first.
struct Rig {
  engine::Runtime rt;
  game::App app;
  ArrivingPictures social;
  std::size_t friendRows = 0;

  // Static because the constructor's initialiser list calls it before any member exists.
  static engine::RuntimeConfig config() {
    engine::RuntimeConfig cfg;
    cfg.resourceDir = TINDRAL_RESOURCE_DIR;
    cfg.documentsDir = "/tmp/tindral-bench-friends/documents";
    cfg.tempDir = "/tmp/tindral-bench-friends/tmp";
    std::filesystem::create_directories(cfg.documentsDir);
    std::filesystem::create_directories(cfg.tempDir);
    return cfg;
  }
  Rig()
      : rt(config(), std::make_unique<engine::VirtualClock>(), std::make_unique<engine::HeadlessBackend>()), app(rt) {
    app.start();
    app.storyboard().init();
    app.storyboard().registerScene("scenes.mainMenu", [](game::App&) { return game::Storyboard::newScene(); });
    // Linked before the scene opens, so that the list's picture requests reach the queue from the
    // first row on.
    app.screenLinks().link({nullptr, nullptr, nullptr, &social});
    auto& fb = app.playerData().localPlayer1()->facebookData;
    const std::string tmp = rt.files().dir(engine::BaseDir::temporary);
    for (int i = 0; i < 500; ++i) {
      const std::string id = "f" + std::to_string(i);
      // Names under every key: A..Z, a..z and the special characters.
      const int k = i % 53;
      // For example, i = 0 gives "Ariend 0", i = 26 gives "ariend 26", i = 52 gives "#riend 52",
      // and i = 53 starts again at "A".
      std::string name = k < 26 ? std::string(1, char('A' + k)) : k < 52 ? std::string(1, char('a' + k - 26)) : "#";
      name += "riend " + std::to_string(i);
      (i < 250 ? fb.playingFriends : fb.nonPlayingFriends).push_back({id, name, i < 250});
      const std::string file = tmp + "/fb" + id + ".png";
      // Pictures left by an earlier run are reused, so only the first run pays for writing 500 PNG
      // files.
      if (!std::filesystem::exists(file)) {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 100, 100, 32, SDL_PIXELFORMAT_RGBA32);
        SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, i % 255, 90, 160, 255));
        IMG_SavePNG(s, file.c_str());
        SDL_FreeSurface(s);
      }
    }
    // Plain byte order: "#" sorts before the capitals and the capitals before the small letters.
    // Numbers compare as text, so "Ariend 106" comes before "Ariend 53".
    auto byKey = [](const game::data::FacebookFriend& a, const game::data::FacebookFriend& b) {
      return a.name < b.name;
    };
    std::sort(fb.playingFriends.begin(), fb.playingFriends.end(), byKey);
    std::sort(fb.nonPlayingFriends.begin(), fb.nonPlayingFriends.end(), byKey);
    friendRows = fb.playingFriends.size() + fb.nonPlayingFriends.size();
    game::SceneChangeOptions o;
    o.effect = "instant";
    app.storyboard().gotoScene("scenes.friendsScene", o);
  }
  // Null when the scene is not a friends scene or has no screen yet, so callers must check before
  // using it.
  std::shared_ptr<game::FriendsScroller> list() {
    auto scene = std::dynamic_pointer_cast<game::FriendsScene>(app.storyboard().getScene("scenes.friendsScene"));
    return scene && scene->screen() ? scene->screen()->scroller() : nullptr;
  }
};

// Built on the first call and then shared by both benchmarks, and by the repeated runs the library
// makes to settle an iteration count. The costly setup happens once, but list and picture state
// carry over from one run to the next.
Rig& rig() {
  static Rig r;
  return r;
}

void BM_FriendsBuildFrame(benchmark::State& state) {
  Rig& r = rig();
  auto list = r.list();
  if (!list) {
    state.SkipWithError("no friends list");
    return;
  }
  long frames = 0, builds = 0, expected = 0;
  bool exact = true;
  auto restart = [&] {
    // The queue is measured straight after the rebuild starts, before a step can take rows from
    // it. Dividing by 3.0 keeps the fraction for ceil: 500 queued rows would give 167 frames,
    // where integer division would give 166.
    list->generateTableView();
    expected = static_cast<long>(std::ceil(list->queuedRows() / 3.0));
  };
  restart();
  long thisBuild = 0;
  for (auto _ : state) {
    r.rt.step();
    r.social.deliver();
    ++frames;
    ++thisBuild;
    // The frame that ends the build is already counted here, so thisBuild compares directly with
    // expected. The next build is started with the timer paused, which keeps generateTableView()
    // out of the frame time. A build still running when the loop ends is not compared.
    if (!list->isBuilding()) {
      state.PauseTiming();
      if (thisBuild != expected) exact = false;
      ++builds;
      thisBuild = 0;
      restart();
      state.ResumeTiming();
    }
  }
  state.counters["rows"] = static_cast<double>(list->queuedRows() + list->tableView()->getNumRows());
  state.counters["framesPerBuild"] = static_cast<double>(expected);
  state.counters["exactFrames"] = exact ? 1 : 0;
  (void)builds;
  if (!exact) state.SkipWithError("a build took other than ceil(rows / 3) frames");
}
BENCHMARK(BM_FriendsBuildFrame)->Unit(benchmark::kMicrosecond);

void BM_FriendsFlingFrame(benchmark::State& state) {
  Rig& r = rig();
  auto list = r.list();
  if (!list) {
    state.SkipWithError("no friends list");
    return;
  }
  // Starts from a fresh, complete list, since the other benchmark can leave a build half done.
  // These frames run before the timed loop.
  list->generateTableView();
  while (list->isBuilding()) r.rt.step();
  auto tv = list->tableView();
  // Asks made during the build are dropped from the counts. The table's render count is never
  // reset here, so its starting value is kept and subtracted, and both figures cover the fling
  // alone.
  r.social.asked = 0;
  r.social.idsAsked.clear();
  const long rendersBefore = tv->renderCount();
  // Full fling: the table view's top speed (5 units a ms) over a 30 fps frame.
  const double perFrame = 5.0 * (1000.0 / 30.0);
  double y = 0;
  int direction = 1;
  std::size_t peakBytes = 0;
  for (auto _ : state) {
    y += direction * perFrame;
    // Clamps at the end and turns round, so the fling sweeps up and down for as many iterations as
    // the library asks. A step is about 166.7 units, and the limit is read again each frame.
    if (y >= tv->maxScrollY()) y = tv->maxScrollY(), direction = -1;
    if (y <= 0) y = 0, direction = 1;
    tv->scrollToY(y);
    r.rt.step();
    r.social.deliver();
    // Sampled after delivery, so pictures handed over in this frame can count towards the peak.
    peakBytes = std::max(peakBytes, r.rt.images().bytes());
  }
  state.counters["picturesAsked"] = static_cast<double>(r.social.asked);
  state.counters["rowRenders"] = static_cast<double>(tv->renderCount() - rendersBefore);
  state.counters["distinctPictures"] = static_cast<double>(r.social.idsAsked.size());
  state.counters["pictureMB"] = static_cast<double>(r.rt.images().bytes()) / (1 << 20);
  state.counters["peakPictureMB"] = static_cast<double>(peakBytes) / (1 << 20);
  // Pictures are asked only by rows that render: never more asks than renders.
  if (r.social.asked > tv->renderCount() - rendersBefore) state.SkipWithError("pictures asked for rows not rendered");
  // The limit is 8,388,608 bytes. At four bytes a pixel a 100 x 100 picture takes 40,000, so
  // keeping all 500 would need 20,000,000 and fail: the cache has to let pictures go during the
  // fling.
  if (peakBytes >= std::size_t{8} << 20) state.SkipWithError("decoded pictures above 8 MB");
}
BENCHMARK(BM_FriendsFlingFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
