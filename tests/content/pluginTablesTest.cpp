/*
 * Checks the plugin id tables in the source tree against fixed counts, against each other and
 * against the platform SDK's id constants. The tables come in two shapes: event tables are arrays
 * where a name's position is its id, and the tracking and custom event tables are objects that map
 * a name to its id. The first test pins sizes and unique ids, the second compares the two flavours
 * and the free and paid tables, and the last matches event positions with the SDK constants. Each
 * test reads its own copies of the tables, so they can run in any order.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "contentFiles.h"
#include "sdk/platformSdkIds.h"

namespace {

using content_files::readJson;
using content_files::sourcePath;
using engine::Json;

Json table(const std::string& name) { return readJson(sourcePath("content/plugins/" + name + ".json")); }

// The search starts at 1 because slot 0 holds "None", which leaves 0 free to mean that the name is
// absent.
int idOf(const Json& names, const std::string& name) {
  for (std::size_t i = 1; i < names.size(); ++i)
    if (names[i] == name) return static_cast<int>(i);
  return 0;
}

TEST(PluginTables, CountsAndUniqueIds) {
  struct Case {
    const char* name;
    // For the event arrays this count includes the "None" slot, so 70 rows mean ids up to 69.
    std::size_t rows;
  };
  for (auto c : {Case{"OrvexEvents", 70}, Case{"ZelkEvents", 189}, Case{"OrvexTrackingEvent", 158},
                 Case{"ZelkTrackingEvent", 158}, Case{"OrvexTrackingKey", 25}, Case{"ZelkTrackingKey", 24},
                 Case{"tovaCustomEventsfree", 20}, Case{"tovaCustomEventspaid", 20}}) {
    Json t = table(c.name);
    EXPECT_EQ(t.size(), c.rows) << c.name;
    if (t.is_object()) {
      std::set<int> ids;
      // Objects need this check because two names could carry the same id; in an array the
      // position already makes ids unique.
      for (auto& [k, v] : t.items()) EXPECT_TRUE(ids.insert(v.get<int>()).second) << c.name << " repeats " << v;
    } else {
      ASSERT_TRUE(t.is_array()) << c.name;
      EXPECT_EQ(t[0], "None") << c.name;
    }
  }
  // Pinning the last name together with the row count fixes its id: 69 here and 188 in the next
  // table.
  EXPECT_EQ(table("OrvexEvents").back(), "PostChallengeError");
  EXPECT_EQ(table("ZelkEvents").back(), "GetVelkaDeviceIdError");
}

TEST(PluginTables, FlavoursShareAllButFiveTrackingEventsEachAndCustomIdsStandApart) {
  Json orvex = table("OrvexTrackingEvent"), zelk = table("ZelkTrackingEvent");
  int shared = 0;
  for (auto& [k, v] : orvex.items())
    if (zelk.contains(k)) {
      // The contains check above matters: on a non-const Json, operator[] would add a missing key
      // as null and change the table under test.
      EXPECT_EQ(zelk[k], v) << k;
      ++shared;
    }
  // With 158 rows in each table, 153 shared names leave five that belong to one flavour alone.
  EXPECT_EQ(shared, 153);
  EXPECT_EQ(orvex.value("USER_RESOURCE_LEVEL", 0), 70011);
  EXPECT_FALSE(zelk.contains("USER_RESOURCE_LEVEL"));
  for (const char* k : {"GAME_ERROR_CONNECTIVITY", "GAME_ERROR_GAMEPLAY", "USER_GAME_LOAD_FUNNEL"}) {
    EXPECT_FALSE(orvex.contains(k)) << k;
    EXPECT_TRUE(zelk.contains(k)) << k;
  }
  EXPECT_EQ(zelk["GAME_ERROR_CONNECTIVITY"], 90000);
  // These spellings are the keys as the tables hold them, so correcting one here would make the
  // lookup fail.
  for (const char* k : {"INGAME_EMAIL_RECEIEVE", "BRISEL_FRIEND_INVITE_ACCPTED", "MTXVIEW_ITEDISPLAYED"})
    EXPECT_TRUE(orvex.contains(k) && zelk.contains(k)) << k;

  Json free = table("tovaCustomEventsfree"), paid = table("tovaCustomEventspaid");
  std::set<int> trackingIds;
  for (auto& [k, v] : orvex.items()) trackingIds.insert(v.get<int>());
  for (auto& [k, v] : zelk.items()) trackingIds.insert(v.get<int>());
  int same = 0;
  for (auto& [k, v] : free.items()) {
    // Checking one direction is enough: both tables have 20 rows, so if every free name is in the
    // paid table the two name sets are equal.
    ASSERT_TRUE(paid.contains(k)) << k;
    // The comparison adds 1 for an equal id, which gives 7 in the end; the other 13 names differ
    // between free and paid, as PX_TEMP_DISC does with 1864 and 2003.
    same += paid[k] == v;
    for (const Json* t : {&free, &paid}) EXPECT_EQ(trackingIds.count((*t)[k].get<int>()), 0u) << k;
    EXPECT_FALSE(orvex.contains(k) || zelk.contains(k)) << k;
  }
  EXPECT_EQ(same, 7);
  EXPECT_EQ(free["APPSTART_FROMFB"], 10011);
  EXPECT_EQ(free["PX_TEMP_DISC"], 1864);
  EXPECT_EQ(paid["PX_TEMP_DISC"], 2003);
  Json okeys = table("OrvexTrackingKey"), zkeys = table("ZelkTrackingKey");
  // Number 25 stands for a different key in each flavour, so a key's id must be taken from its own
  // flavour's table.
  EXPECT_EQ(okeys["FACEBOOK_ID"], 25);
  EXPECT_EQ(zkeys["LAST_EVENT"], 25);
  EXPECT_FALSE(zkeys.contains("FACEBOOK_ID"));
}

// The callback events the game acts on sit where the platform SDK reports them.
TEST(PluginTables, ActedOnEventsHaveTheSdksIds) {
  struct Flavour {
    const char* table;
    // Held by reference, so the constants it is bound to must outlive the loop, as the SDK's
    // namespace-level ones do.
    const sdk::PlatformEventIds& ids;
  };
  for (auto f : {Flavour{"OrvexEvents", sdk::kOrvexIds}, Flavour{"ZelkEvents", sdk::kZelkIds}}) {
    Json names = table(f.table);
    const auto& i = f.ids;
    std::map<std::string, int> expect = {
        {"GetAvailableItemsDone", i.getAvailableItemsDone}, {"GetAvailableItemsError", i.getAvailableItemsError},
        {"PurchaseItemBegin", i.purchaseItemBegin},         {"PurchaseItemDone", i.purchaseItemDone},
        {"PurchaseItemError", i.purchaseItemError},         {"RestoreItemsBegin", i.restoreItemsBegin},
        {"RestoreItemsDone", i.restoreItemsDone},           {"RestoreItemsError", i.restoreItemsError},
        {"GetMessageDone", i.getMessageDone},               {"GetMessageError", i.getMessageError},
        {"UnknownError", i.unknownError},                   {"GetVelkaMobileIdDone", i.getVelkaMobileIdDone},
        {"GetVelkaMobileIdError", i.getVelkaMobileIdError}, {"ServerUnavailable", i.serverUnavailable},
        {"GetAppSellIdDone", i.getAppSellIdDone},           {"GetAppSellIdError", i.getAppSellIdError},
        {"GeneralError", i.generalError},                   {"ServerError", i.serverError},
        {"ServerURLsRetrieved", i.serverURLsRetrieved},     {"PostEventsDone", i.postEventsDone},
        {"PostEventsError", i.postEventsError},             {"RegisterTokenDone", i.registerTokenDone},
    };
    for (auto& [name, id] : expect) EXPECT_EQ(idOf(names, name), id) << f.table << " " << name;
    // A result of 0 means the name is absent: the event is listed as ServerURLsRetrieved, and this
    // similar name must not appear in either table.
    EXPECT_EQ(idOf(names, "ServersURLsReceived"), 0) << f.table;
  }
  // The ids the store and the handlers rely on, as numbers.
  EXPECT_EQ(sdk::kOrvexIds.getMessageDone, 33);
  // The loop above only proves that table and constants agree, so both could shift together
  // unnoticed; literal numbers catch that.
  EXPECT_EQ(sdk::kZelkIds.getVelkaMobileIdDone, 161);
  // The same 57 means getAppSellIdDone for the other flavour, so an event number has no meaning
  // without knowing its flavour.
  EXPECT_EQ(sdk::kZelkIds.serverURLsRetrieved, 57);
  EXPECT_EQ(sdk::kOrvexIds.getAppSellIdDone, 57);
}

}  // namespace
