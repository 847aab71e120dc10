// Arbitrary JSON where the platform SDK, the ad SDK and the outbox hand data to the game:
// callback data and store items into the bridge's records, an ad configuration into the
// hooks' test, and any text as the tracking outbox's file. None of it may crash, hang or
// trip a sanitizer; the outbox must come out as whole lines, the new event last.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include "engine/files.h"
#include "plugins/adConfig.h"
#include "plugins/tovaRecords.h"
#include "sdk/trackingOutbox.h"

namespace {

std::string outboxPath() {
  static const std::string path = [] {
    char tmpl[] = "/tmp/tindral-fuzz-outbox-XXXXXX";
    const char* dir = mkdtemp(tmpl);
    return std::string(dir ? dir : "/tmp") + "/outbox";
  }();
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  engine::Json j = engine::Json::parse(text, nullptr, false);
  if (!j.is_discarded()) {
    (void)game::MtxProduct::fromJson(j);
    (void)game::Receipt::fromOrvex(j);
    (void)game::Receipt::fromZelk(j);
    if (j.is_structured())
      for (const auto& item : j) {
        (void)game::MtxProduct::fromJson(item);
        (void)game::Receipt::fromOrvex(item);
      }
  }
  auto config = game::decodeAdConfig(text);
  for (int n = 0; n <= 16; ++n) {
    (void)game::isAdDue(config, "AfterAttempt" + std::to_string(n));
    (void)game::isAdDue(config, "AfterWord" + std::to_string(n));
  }

  const std::string path = outboxPath();
  {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
  }
  auto parsed = sdk::TrackingOutbox::parse(text);
  sdk::TrackingOutbox box(path, 1);
  std::uint64_t seq = box.append({{"event", 10000}, {"value1", "x"}});
  auto after = sdk::TrackingOutbox::parse(engine::readFile(path).value_or(""));
  if (seq == 0 || after.empty() || after.back()["seq"] != seq) std::abort();
  if (after.size() > sdk::TrackingOutbox::kMaxEvents || after.size() > parsed.size() + 1) std::abort();
  return 0;
}
