/*
 * Fills the server's in-memory ledgers past their limits and checks what is left. Both ledgers
 * take a count limit and a byte limit, and drop the oldest entries first when either is exceeded.
 */
#include <gtest/gtest.h>

#include "devserver/routes/ads.h"
#include "devserver/routes/platformSdk.h"

namespace {

using Json = nlohmann::json;

// Builds one upload whose events are numbered from `firstSeq` without gaps, so a test can tell
// from `seq` which were dropped.
Json batch(const std::string& install, std::uint64_t firstSeq, int n, const std::string& value = "v") {
  Json events = Json::array();
  for (int i = 0; i < n; ++i)
    events.push_back({{"seq", firstSeq + static_cast<std::uint64_t>(i)}, {"event", 1}, {"value1", value}});
  return {{"install", install}, {"events", events}};
}

TEST(Ledgers, TrackingEventsAreHeldUnderACountAndAByteBoundOldestFirst) {
  // The limit of 10 is shared by the installs: 6 + 6 makes 12, so events 1 and 2 of "a" go and its
  // first is now 3.
  devserver::PlatformSdkLedger ledger(10, 100000);
  std::size_t added = 0;
  ASSERT_TRUE(ledger.addBatch(batch("a", 1, 6), added));
  ASSERT_TRUE(ledger.addBatch(batch("b", 1, 6), added));
  EXPECT_EQ(ledger.eventCount(), 10u);
  auto a = ledger.events("a");
  ASSERT_EQ(a.size(), 4u) << "the two oldest went";
  EXPECT_EQ(a.front()["seq"], 3);
  EXPECT_EQ(ledger.events("b").size(), 6u);
  // A kept event is still counted once; a dropped one is just a new event.
  ASSERT_TRUE(ledger.addBatch(batch("b", 6, 1), added));
  EXPECT_EQ(added, 0u);
  EXPECT_EQ(ledger.eventCount(), 10u);

  // Here the bytes decide: with 300-byte values at most six fit under 2000.
  devserver::PlatformSdkLedger small(1000, 2000);
  std::string big(300, 'x');
  for (int i = 0; i < 20; ++i) ASSERT_TRUE(small.addBatch(batch("c", 1 + static_cast<std::uint64_t>(i), 1, big), added));
  auto kept = small.events("c");
  EXPECT_LT(kept.size() * big.size(), 2000u);
  ASSERT_FALSE(kept.empty());
  EXPECT_EQ(kept.back()["seq"], 20) << "the newest stay";
  // The batch is accepted, but its 5000-byte event exceeds the limit by itself and must not
  // appear.
  ASSERT_TRUE(small.addBatch(batch("c", 100, 1, std::string(5000, 'y')), added));
  EXPECT_EQ(small.events("c").back()["seq"], 20) << "one event above the bound alone is not kept";
}

TEST(Ledgers, AttributionUploadsAreHeldUnderBothBounds) {
  devserver::AttributionLedger ledger(5, 100000);
  // Prices 0 to 7 go in and five stay, 3 to 7.
  for (int i = 0; i < 8; ++i) ASSERT_TRUE(ledger.add({{"kind", "purchase"}, {"currency", "EUR"}, {"price", i}}));
  auto kept = ledger.events();
  ASSERT_EQ(kept.size(), 5u);
  EXPECT_EQ(kept.front()["price"], 3);
  devserver::AttributionLedger bytes(1000, 200);
  for (int i = 0; i < 50; ++i) ASSERT_TRUE(bytes.add({{"kind", "registration"}, {"n", i}}));
  EXPECT_LT(bytes.events().size(), 10u);
  EXPECT_EQ(bytes.events().back()["n"], 49);
}

}  // namespace
