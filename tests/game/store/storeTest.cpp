/*
 * Buys, restores and fetches products through game::Store against the in-process server double,
 * and checks what the player, the network indicator and the "purchase" event show afterwards.
 * Fixture joins a StoreRig to a list of callback results and a list of event payloads. A test
 * normally calls load(), then buy() to raise the shop's alert, then answer() to press a button and
 * run frames until a result arrives. The StoreFlavours tests run once as Android and once as iOS,
 * because the two differ in products, store file and receipt format. The StoreInfo tests at the
 * end need no rig and call the decoder and the icon naming directly.
 */
#include <gtest/gtest.h>

#include "data/playerData.h"
#include "devserver/routes/store.h"
#include "network/activityIndicatorManager.h"
#include "plugins/tovaWrapper.h"
#include "sdk/platformSdk.h"
#include "store/store.h"
#include "store/storeInfo.h"
#include "support/storeRig.h"

namespace {

using engine::Json;
using game::ActivityCategory;
using game::MtxProduct;
using testing_support::StoreRig;

// Arguments of one purchase or restore callback, in the callback's own order. The tests fill it by
// position, and the two ids share a type, so swapping them here would still compile.
struct Result {
  bool success = false;
  std::optional<int> eventId, requestId;
  Json data;
};

struct Fixture {
  explicit Fixture(StoreRig::Options o = {}) : rig(o) {
    // The listener keeps `this`, so a Fixture has to stay where it was constructed. It collects
    // the events apart from the callback results, which lets a test compare the two.
    purchaseListener = rig.app().rt().addEventListener("purchase", [this](const engine::RuntimeEvent& e) {
      purchases.push_back(e.data);
    });
  }
  game::Store& store() { return rig.app().store(); }
  const game::data::PlayerPtr& player() { return rig.app().playerData().localPlayer1(); }
  bool network() { return rig.app().activityIndicatorManager().isVisible(ActivityCategory::network); }
  // Loads the products and the store file.
  void load() {
    bool got = false;
    store().getItems([&](const std::vector<MtxProduct>&, const Json&) { got = true; });
    // Each check of the condition also runs one frame, so the app moves on while the rig waits for
    // the answer.
    rig.pump([&] {
      rig.t().nextFrame();
      return got;
    });
    ASSERT_TRUE(got);
  }
  // Starts buying `sellId`; the confirmation alert is then up.
  std::vector<Result>& buy(const std::string& sellId) {
    // The product is looked up in the loaded list, so load() has to come first. An unknown id
    // fails the expectation and starts no purchase, leaving `results` as it was.
    auto product = store().getItem(sellId);
    EXPECT_TRUE(product) << sellId;
    if (product)
      store().purchaseItem(*product, [this](bool ok, std::optional<int> e, std::optional<int> r, const Json& d) {
        results.push_back({ok, e, r, d});
      });
    rig.t().nextFrame();
    rig.t().nextFrame();
    return results;
  }
  // Button 1 cancels and button 2 buys. The wait is for one more entry in `results`, whether the
  // purchase succeeded or not, so the caller still has to check `success`.
  void answer(int button) {
    EXPECT_TRUE(rig.clickAlert(button));
    std::size_t before = results.size();
    rig.pump([&] {
      rig.t().nextFrame();
      return results.size() > before;
    });
  }
  StoreRig rig;
  std::vector<Result> results;
  std::vector<Json> purchases;
  engine::ListenerId purchaseListener = 0;
};

// The parameter is true for Android and false for iOS, and is handed to the rig as its first
// option.
class StoreFlavours : public ::testing::TestWithParam<bool> {};

TEST_P(StoreFlavours, ProductsOfThePlatformAndTheFileAreJoined) {
  bool android = GetParam();
  Fixture f({android});
  // Holds one pair for each callback: the number of products and the number of categories in the
  // store file. Both requests are made before any frame runs, so the second has to join the fetch
  // already under way. Both get {6, 3}, while the server counts a single request for the file.
  std::vector<std::pair<std::size_t, std::size_t>> answered;
  for (int i = 0; i < 2; ++i)
    f.store().getItems([&](const std::vector<MtxProduct>& p, const Json& info) {
      answered.push_back({p.size(), info.value("Categories", Json::array()).size()});
    });
  EXPECT_TRUE(f.rig.pump([&] {
    f.rig.t().nextFrame();
    return answered.size() == 2;
  }));
  EXPECT_EQ(answered, (std::vector<std::pair<std::size_t, std::size_t>>{{6, 3}, {6, 3}}));
  EXPECT_EQ(f.rig.server().http().requestsTo(android ? "/content/store/items-android-free.json"
                                                     : "/content/store/items-ios-free.json")
                .size(),
            1u);
  EXPECT_TRUE(f.store().isAvailable());
  // Each shop sells the ad removal under its own id; the file's list finds it.
  Json ads = Json::array({"com.tindral.adremoval", "com.tindral.adremoval.sale"});
  // getItem() takes one id or an array of candidates. With the array, callers need not know which
  // of the two ids the current shop sells.
  ASSERT_TRUE(f.store().getItem(ads));
  EXPECT_EQ(f.store().getItem(ads)->sellID, android ? "com.tindral.adremoval" : "com.tindral.adremoval.sale");
  auto tokens = f.store().getItem("com.tindral.tokens.small");
  ASSERT_TRUE(tokens);
  EXPECT_EQ(tokens->title, "Small Token Pack");
  EXPECT_DOUBLE_EQ(tokens->price, 1.99);
  EXPECT_TRUE(tokens->consumable);
  EXPECT_EQ(tokens->currencySymbol, "$");
  EXPECT_EQ(tokens->localCurrency, "USD");
  // Answered at once from now on.
  bool now = false;
  f.store().getItems([&](const std::vector<MtxProduct>&, const Json&) { now = true; });
  EXPECT_TRUE(now);
}

TEST_P(StoreFlavours, APurchaseCountsOnlyWhenTheDoubleVerifiesIt) {
  bool android = GetParam();
  Fixture f({android});
  f.load();
  // An absent balance reads as 0 here but as -1 in the later checks, so a player with no token
  // count at all fails the comparison instead of passing it by accident.
  long tokens = f.player()->kavoData.tokens.value_or(0);
  // Cancelled in the shop's alert: nothing changes.
  f.buy("com.tindral.tokens.small");
  // The network indicator is up for as long as the purchase is open, the time spent in the alert
  // included, and has to be down again after a cancel as well as after a success.
  EXPECT_TRUE(f.network());
  EXPECT_NE(f.rig.alertMessage().find("Small Token Pack for $1.99"), std::string::npos) << f.rig.alertMessage();
  f.answer(1);
  ASSERT_EQ(f.results.size(), 1u);
  EXPECT_FALSE(f.results[0].success);
  EXPECT_EQ(f.player()->kavoData.tokens.value_or(-1), tokens);
  EXPECT_FALSE(f.network());
  EXPECT_EQ(f.purchases.back(), (Json{{"itemID", "com.tindral.tokens.small"}, {"success", false}}));
  // Bought: the double's answer gives the tokens.
  f.buy("com.tindral.tokens.small");
  f.answer(2);
  // Ends at once when answer() has already seen the second result; the exact count also catches a
  // callback that is called twice.
  f.rig.pump([&] {
    f.rig.t().nextFrame();
    return f.results.size() == 2;
  });
  ASSERT_EQ(f.results.size(), 2u);
  EXPECT_TRUE(f.results[1].success);
  // The callback data carries the new total, not the amount added: a player who had 10 tokens gets
  // 43 here. The player's own record has to show the same total.
  EXPECT_EQ(f.results[1].data.value("tokens", -1), tokens + 33);
  EXPECT_EQ(f.player()->kavoData.tokens.value_or(-1), tokens + 33);
  EXPECT_FALSE(f.network());
  EXPECT_FALSE(f.rig.app().tovaWrapper().sdk()->purchaseProcessing());
  EXPECT_EQ(f.purchases.back(), (Json{{"itemID", "com.tindral.tokens.small"}, {"success", true}}));
  // The ad removal: granted once the double cleared the flag, and restored later.
  Json ads = Json::array({"com.tindral.adremoval", "com.tindral.adremoval.sale"});
  // Ownership is asked for with the whole id list, since either id stands for the same ad removal.
  // It follows the purchase that clears `hasAds`, while a token pack does not count as granted
  // even after it was bought.
  EXPECT_FALSE(f.store().isGranted(ads));
  f.buy(f.store().getItem(ads)->sellID);
  f.answer(2);
  f.rig.pump([&] {
    f.rig.t().nextFrame();
    return f.results.size() == 3;
  });
  ASSERT_EQ(f.results.size(), 3u);
  EXPECT_TRUE(f.results[2].success);
  EXPECT_FALSE(f.player()->hasAds);
  EXPECT_TRUE(f.store().isGranted(ads));
  EXPECT_FALSE(f.store().isGranted("com.tindral.tokens.small"));
  // A restore hands back the one non-consumable: verified again, never credited twice.
  std::vector<Result> restored;
  f.store().restoreItems([&](bool ok, std::optional<int> e, std::optional<int> r, const Json& d) {
    restored.push_back({ok, e, r, d});
  });
  f.rig.pump([&] {
    f.rig.t().nextFrame();
    return !restored.empty();
  });
  ASSERT_EQ(restored.size(), 1u);
  EXPECT_TRUE(restored[0].success);
  // The restore names only the ad removal, although a token pack was bought too, and the balance
  // stays at the 33 tokens already credited.
  EXPECT_EQ(restored[0].data, (Json{{"sellID", f.store().getItem(ads)->sellID}}));
  EXPECT_EQ(f.player()->kavoData.tokens.value_or(-1), tokens + 33);
  EXPECT_FALSE(f.network());
}

TEST_P(StoreFlavours, AConsumableReceiptHandedOverTwiceIsCreditedOnce) {
  bool android = GetParam();
  Fixture f({android});
  f.load();
  auto* sdk = f.rig.app().tovaWrapper().sdk();
  f.buy("com.tindral.tokens.medium");
  f.answer(2);
  f.rig.pump([&] {
    f.rig.t().nextFrame();
    return !f.results.empty() && f.results.back().success;
  });
  // Taken after the real purchase of the same pack, so the final comparison counts only what the
  // replayed receipt adds.
  long tokens = f.player()->kavoData.tokens.value_or(0);
  // The same receipt again, as a replaying shop would hand it over.
  std::string key = devserver::storeKeyOf(f.rig.server().options().http.stateDir);
  auto signedPurchase = devserver::signPurchase(key, "com.tindral.tokens.medium", "replayed", 1);
  Json tx;
  // The two shops deliver the same signed purchase in different wrappings. Android passes the
  // signature and the signed data as separate fields, while iOS passes one receipt: a JSON text
  // holding both, written as hex digits between angle brackets.
  if (android) {
    tx = {{"sellID", "com.tindral.tokens.medium"}, {"granted", true}, {"signature", signedPurchase.signature},
          {"signedData", signedPurchase.signedData}};
  } else {
    std::string text = Json{{"signeddata", signedPurchase.signedData}, {"signature", signedPurchase.signature}}.dump();
    std::string hex = "<";
    // The bytes are read as unsigned, because a negative char would be widened by the format and
    // give more than two digits. An opening brace, byte 0x7b, becomes "7b", so the receipt starts
    // with "<7b".
    for (unsigned char c : text) {
      char b[3];
      std::snprintf(b, sizeof b, "%02x", c);
      hex += b;
    }
    tx = {{"transactionIdentifier", "replayed"}, {"productIdentifier", "com.tindral.tokens.medium"},
          {"transactionReceipt", hex + ">"}};
  }
  for (int round = 0; round < 2; ++round) {
    // The scripted outcome replaces the shop's alert, so answer() is not called in this loop. The
    // result may already arrive in the frames that buy() runs, which is why the count is taken
    // before it.
    sdk->script("purchaseItem", sdk::PlatformSdk::Outcome::success(tx));
    std::size_t before = f.results.size();
    f.buy("com.tindral.tokens.medium");
    f.rig.pump([&] {
      f.rig.t().nextFrame();
      return f.results.size() > before;
    });
    ASSERT_EQ(f.results.size(), before + 1);
    EXPECT_TRUE(f.results.back().success) << "answered as the first time: " << round;
  }
  // The pack is worth 85 tokens. Crediting both rounds would give 170, although both are answered
  // with success so that the shop can finish the transaction.
  EXPECT_EQ(f.player()->kavoData.tokens.value_or(-1), tokens + 85) << "credited once";
}

INSTANTIATE_TEST_SUITE_P(Store, StoreFlavours, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Android" : "iOS"; });

TEST(Store, AnAndroidPurchaseStillOpenASecondAfterResumeIsCancelled) {
  Fixture f({true});
  f.load();
  f.buy("com.tindral.tokens.large");
  ASSERT_TRUE(f.rig.app().rt().native().currentAlert());
  f.rig.app().rt().dispatchSystemEvent(engine::SystemEventType::applicationResume);
  // The limit is one second after the resume: at 900 ms the purchase is still open, and at 1100 ms
  // it has been ended as a failure.
  f.rig.t().runFor(900);
  EXPECT_TRUE(f.results.empty());
  f.rig.t().runFor(200);
  ASSERT_EQ(f.results.size(), 1u);
  EXPECT_FALSE(f.results[0].success);
  EXPECT_FALSE(f.rig.app().rt().native().currentAlert()) << "the shop's alert went with the purchase";
  EXPECT_FALSE(f.network());
}

TEST(Store, AFailedStoreFileEndsTheFetchAndTheNextOneWorks) {
  Fixture f;
  // The fault matches every store file, so the test does not depend on which one the default
  // options ask for.
  f.rig.server().setFault("/content/store/*", devserver::Fault::withStatus(404));
  int answered = 0;
  f.store().getItems([&](const std::vector<MtxProduct>&, const Json&) { ++answered; });
  f.rig.settle();
  EXPECT_FALSE(f.store().fetchingItems());
  // The waiting callback is dropped without being called. Had it been kept, the successful second
  // fetch would answer it as well and `answered` would end at 2 instead of 1.
  EXPECT_EQ(f.store().waitingCallbacks(), 0u);
  EXPECT_EQ(answered, 0);
  f.rig.server().http().clearFaults();
  f.store().getItems([&](const std::vector<MtxProduct>&, const Json&) { ++answered; });
  f.rig.settle();
  EXPECT_EQ(answered, 1);
  EXPECT_TRUE(f.store().isAvailable());
}

TEST(Store, WithoutTheSdkPurchasesFailAtOnceAndTheStoreIsUnavailable) {
  StoreRig::Options o;
  o.withSdk = false;
  Fixture f(o);
  f.load();
  EXPECT_FALSE(f.store().isAvailable());
  // Built by hand with nothing but an id, since the purchase has to be refused before any other
  // detail of the product matters.
  MtxProduct p;
  p.sellID = "com.tindral.tokens.small";
  std::vector<bool> results;
  f.store().purchaseItem(p, [&](bool ok, std::optional<int> e, std::optional<int>, const Json&) {
    // False means a failure that carries no event id. Both callbacks have to come before their
    // calls return, as no frame runs before the check, and no "purchase" event is sent.
    results.push_back(ok || e.has_value());
  });
  f.store().restoreItems([&](bool ok, std::optional<int> e, std::optional<int>, const Json&) {
    results.push_back(ok || e.has_value());
  });
  EXPECT_EQ(results, (std::vector<bool>{false, false}));
  EXPECT_TRUE(f.purchases.empty());
}

TEST(StoreInfo, EntriesOfWrongTypesAreSkippedAndReported) {
  // A wrong optional field costs only that field, while an item without a usable SellID goes as a
  // whole. In the case with four items, 12, the empty array and "e" are dropped and ["", 3, "b"]
  // shrinks to ["b"], so one item is left and three skips are reported. A Price may be a text or a
  // number.
  struct Case {
    const char* file;
    const char* kept;  // the checked file, or "none"
    int skips;
  } cases[] = {
      {"[1, 2]", "none", 1},
      {"not json", "none", 1},
      {R"({"Categories": 5})", R"({"Categories": []})", 1},
      {R"({"Categories": [7, {"Items": "x"}]})", R"({"Categories": [{"Items": []}]})", 2},
      {R"({"Categories": [{"Name": 3, "NameID": "K", "Items": [{"SellID": "a", "Icon": 4, "Price": "$1"}]}]})",
       R"({"Categories": [{"NameID": "K", "Items": [{"SellID": "a", "Price": "$1"}]}]})", 2},
      {R"({"Categories": [{"Items": [{"SellID": 12}, {"SellID": ["", 3, "b"]}, {"SellID": []}, "e"]}]})",
       R"({"Categories": [{"Items": [{"SellID": ["b"]}]}]})", 3},
      {R"({"Categories": [{"Items": [{"SellID": "a", "Price": 1.99}, {"SellID": "b", "Price": [1]}]}]})",
       R"({"Categories": [{"Items": [{"SellID": "a", "Price": 1.99}, {"SellID": "b"}]}]})", 1},
  };
  for (const auto& c : cases) {
    int skips = 0;
    auto info = game::decodeStoreInfo(c.file, [&](const std::string&) { ++skips; });
    // The expected text is parsed and dumped again, so spacing and key order in the table do not
    // matter; "none" stands for a file that gives no result at all.
    EXPECT_EQ(info ? info->dump() : "none", std::string(c.kept) == "none" ? "none" : Json::parse(c.kept).dump())
        << c.file;
    EXPECT_EQ(skips, c.skips) << c.file;
  }
}

// Each other character becomes an underscore, so the four in "/../" give four of them and an id
// cannot lead out of the icon directory. The ids of an array are joined without a separator: "a.b"
// and "c" give "a_bc".
TEST(StoreInfo, IconFileNamesKeepOnlyLettersAndDigits) {
  EXPECT_EQ(game::Store::getIconFileName("com.tindral/../x"), "mtx_com_tindral____x");
  EXPECT_EQ(game::Store::getIconFileName(Json::array({"a.b", "c"})), "mtx_a_bc");
}

}  // namespace
