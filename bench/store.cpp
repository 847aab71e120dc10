// The store list rebuilt over 60 items (four categories of fifteen; consumables, products for
// sale and owned ones, so the restore section shows), headless: the rows planned from the
// product list and the store file, inserted, and the rows in view drawn on the next frame.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "app.h"
#include "data/playerData.h"
#include "engine/runtime.h"
#include "modules/scrollers/storeScroller.h"
#include "config.h"
#include "store/store.h"

namespace {

using engine::Json;

struct StoreRig {
  engine::Runtime rt;
  game::App app;
  std::shared_ptr<game::StoreScroller> list;
  std::vector<game::MtxProduct> products;
  Json info;

  static engine::RuntimeConfig config() {
    engine::RuntimeConfig cfg;
    cfg.resourceDir = TINDRAL_RESOURCE_DIR;
    cfg.documentsDir = "/tmp/tindral-bench-store/documents";
    cfg.tempDir = "/tmp/tindral-bench-store/tmp";
    std::filesystem::create_directories(cfg.documentsDir);
    std::filesystem::create_directories(cfg.tempDir);
    return cfg;
  }
  StoreRig()
      : rt(config(), std::make_unique<engine::VirtualClock>(), std::make_unique<engine::HeadlessBackend>()), app(rt) {
    app.start();
    app.playerData().localPlayer1()->hasAds = false;  // the ad-removal products count as owned
    const auto& owned = game::appConfig().adRemovalIds;
    Json categories = Json::array();
    for (int c = 0; c < 4; ++c) {
      Json items = Json::array();
      for (int i = 0; i < 15; ++i) {
        const int n = c * 15 + i;
        game::MtxProduct p;
        p.sellID = n < static_cast<int>(owned.size()) ? owned[static_cast<std::size_t>(n)] : "com.bench.item" + std::to_string(n);
        p.title = "Token Pack " + std::to_string(n);
        p.desc = "A handful of tokens for power-ups, number " + std::to_string(n);
        p.consumable = n % 4 != 0;
        p.price = 0.99 + n;
        p.currencySymbol = "$";
        products.push_back(p);
        items.push_back({{"SellID", p.sellID}, {"Icon", n % 2 ? "iconToken" : "storeRevert"}, {"Price", "1.99"}});
      }
      categories.push_back({{"Name", "Category " + std::to_string(c)}, {"Items", items}});
    }
    info = {{"Categories", categories}};
    app.store().setItems(products);
    game::StoreScroller::Params p;
    p.group = rt.stage();
    p.top = 40;
    p.height = rt.screen().contentHeight - 40;
    list = game::StoreScroller::create(p);
  }
};

StoreRig& rig() {
  static StoreRig r;
  return r;
}

void BM_StoreRebuild60(benchmark::State& state) {
  StoreRig& r = rig();
  const long rendersBefore = r.list->tableView()->renderCount();
  for (auto _ : state) {
    r.list->generateTableView(r.products, r.info);
    r.rt.step();  // the rows in view are drawn
  }
  state.counters["rows"] = static_cast<double>(r.list->rows().size());
  state.counters["rendersPerRebuild"] =
      static_cast<double>(r.list->tableView()->renderCount() - rendersBefore) / static_cast<double>(state.iterations());
  if (r.list->rows().size() < 60) state.SkipWithError("fewer rows than items");
}
BENCHMARK(BM_StoreRebuild60)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
