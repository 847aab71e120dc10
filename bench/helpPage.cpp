// A 200 KB help page, as the options list's web view shows it: read into blocks and runs,
// then broken into lines of the view's width with the desktop's web-view fonts.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "engine/fontService.h"
#include "engine/overlays/htmlText.h"
#include "engine/overlays/pageLayout.h"

namespace {

// Adds whole sections until the text reaches the asked size, so the page ends slightly over it,
// and the closing tags come on top. The section number makes every heading and link different.
std::string helpPage(std::size_t bytes) {
  std::string html = "<!DOCTYPE html><html><head><title>Help</title><style>p{margin:0}</style></head><body>";
  int n = 0;
  while (html.size() < bytes) {
    html += "<h2>Section " + std::to_string(++n) + "</h2>";
    html += "<p>Each match has three rounds. In a round you hunt hidden five-letter words with <b>15 attempts</b>, "
            "at most 6 on one word; see the <a href=\"https://example.test/rules#" + std::to_string(n) +
            "\">rules</a> &amp; the power-ups.</p>";
    html += "<ul><li>Green: in place.</li><li>Yellow: elsewhere.</li><li>Grey: not in the word.</li></ul>";
  }
  return html + "</body></html>";
}

void BM_HelpPageParseAndLayout(benchmark::State& state) {
  const std::string html = helpPage(200 * 1024);
  // Fonts are registered once, outside the loop, under the names that layoutPage is given below.
  // The service lives through all iterations, so whatever it keeps from one layout is there for
  // the next.
  auto fonts = std::make_shared<engine::FontService>();
  fonts->registerFont("native.regular", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
  fonts->registerFont("native.bold", "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf");
  for (auto _ : state) {
    // Parsing is repeated in each iteration, so the time covers both stages. Lines are broken to a
    // width of 290 - 16 = 274.
    engine::HtmlPage page = engine::parseHtml(html);
    engine::PageLayout layout = engine::layoutPage(page, *fonts, "native.regular", "native.bold", 12, 290 - 16);
    benchmark::DoNotOptimize(layout.height);
  }
  state.counters["bytes"] = static_cast<double>(html.size());
}
BENCHMARK(BM_HelpPageParseAndLayout)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
