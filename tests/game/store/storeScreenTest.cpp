/*
 * Drives the store scene inside a running app, with a test rig supplying the clock, the server and
 * the purchase dialogs. Tests enter the store from another scene, wait until its rows exist, then
 * tap, drag or call the scroller and read the outcome from alerts, scene names, server requests
 * and drawn bounds. Work moves on only while the rig runs frames, so an action is followed by
 * nextFrame, runFor, pump or settle before its result is checked. Most purchases follow one path:
 * tap a row, answer the purchase dialog, wait for the completed alert, then press its button.
 */
#include <gtest/gtest.h>

#include <optional>

#include "data/playerData.h"
#include "discovery/discovery.h"
#include "lang/hal.h"
#include "scenes/store.h"
#include "sdk/platformSdk.h"
#include "startup/settings.h"
#include "store/store.h"
#include "storyboard/storyboard.h"
#include "support/storeRig.h"
#include "plugins/tovaWrapper.h"

namespace {

using engine::Json;
using game::StoreRow;
using testing_support::StoreRig;

// Wraps a rig whose app can enter the store from three scenes. The summary and game scenes are
// registered as bare new scenes, because these tests need them only as places to come from and go
// back to.
struct StoreScreenFixture {
  explicit StoreScreenFixture(StoreRig::Options o = {}) : rig(o) {
    auto& board = rig.app().storyboard();
    for (const char* s : {"scenes.summary", "scenes.game"})
      board.registerScene(s, [](game::App&) { return game::Storyboard::newScene(); });
  }
  game::App& app() { return rig.app(); }
  void go(const std::string& scene) {
    game::SceneChangeOptions o;
    o.effect = "instant";
    app().storyboard().gotoScene(scene, o);
    rig.t().runFor(100);
  }
  // Enters the store from `from` and waits for its rows.
  void enter(const std::string& from = "scenes.mainMenu", bool waitRows = true) {
    // The starting scene is entered first, since the store returns to the scene it was opened
    // from. Pass waitRows as false when no rows will come or when the loading state itself is
    // under test.
    go(from);
    app().storyboard().gotoScene("scenes.store", {});
    rig.t().runFor(600);
    if (waitRows)
      rig.pump([&] {
        rig.t().nextFrame();
        return screen() && !scroller().rows().empty();
      });
  }
  // Gives null when the store scene does not exist, for example after a purge. scroller()
  // dereferences the result unchecked, so call it only while the store's screen is there.
  std::shared_ptr<game::StoreScreen> screen() {
    auto s = std::dynamic_pointer_cast<game::StoreScene>(app().storyboard().getScene("scenes.store"));
    return s ? s->screen() : nullptr;
  }
  game::StoreScroller& scroller() { return *screen()->scroller(); }
  const std::string& scene() { return app().storyboard().getCurrentSceneName(); }
  std::string alert() {
    auto a = app().rt().native().currentAlert();
    return a ? a->message : "";
  }
  std::string text(const char* key) { return app().hal().text(key); }
  // Taps the middle of row `index`, scrolling it into view first.
  void tapRow(std::size_t index) {
    // The row is brought to 60 units below the top of the list, or less near the start, where the
    // scroll position stops at 0. A frame must pass before its view is read, as the scroll decides
    // what is drawn. The tap lands at half the row's height, 40 units in from its right edge. A
    // failing ASSERT leaves only this helper, and the calling test runs on.
    auto tv = scroller().tableView();
    auto row = tv->getRow(index);
    ASSERT_TRUE(row);
    tv->scrollToY(std::max(0.0, row->top() - 60));
    rig.t().nextFrame();
    ASSERT_TRUE(row->view()) << "row " << index << " is drawn";
    auto b = row->view()->contentBounds();
    rig.t().engine().tap(b.xMax - 40, (b.yMin + b.yMax) / 2);
    rig.t().nextFrame();
  }
  std::size_t rowOf(const std::string& sellId) {
    const auto& rows = scroller().rows();
    for (std::size_t i = 0; i < rows.size(); ++i)
      if (rows[i].kind == StoreRow::Kind::item && rows[i].product.sellID == sellId) return i;
    // Zero doubles as "not found": row 0 is the blank row, so no item can have that index. Callers
    // that depend on the row check for it.
    return 0;
  }
  // Only waits and asserts nothing itself, so a test that depends on the message compares alert()
  // afterwards.
  void waitAlert(const std::string& message) {
    rig.pump([&] {
      rig.t().nextFrame();
      return alert() == message;
    });
  }
  StoreRig rig;
};

TEST(StoreScreen, ListsTheDoublesStoreWithARestoreSectionAndGoesBackWhereItCameFrom) {
  StoreScreenFixture f;
  f.enter();
  ASSERT_EQ(f.scene(), "scenes.store");
  std::string kinds;
  for (const auto& r : f.scroller().rows())
    kinds += r.kind == StoreRow::Kind::item ? (r.style == StoreRow::Style::consumable ? 'c' : 's')
             : r.kind == StoreRow::Kind::header ? 'h' : r.kind == StoreRow::Kind::restore ? 'r'
             : r.kind == StoreRow::Kind::footer ? 'f' : 'b';
  // Read in sections: a blank, the restore section "hrf", three consumables "hcccf", then "hssf"
  // and "hsf". An owned item would also show as s here.
  EXPECT_EQ(kinds, "bhrfhcccfhssfhsf");
  EXPECT_FALSE(f.scroller().loadingText()->isVisible);
  EXPECT_EQ(f.screen()->title()->text(), f.text("Store_Title"));
  // Cancel goes back to the scene the store came from; so does the back key.
  for (const char* from : {"scenes.mainMenu", "scenes.summary", "scenes.game"}) {
    // Each starting scene is used twice, once to leave by the Cancel button and once by the back
    // key.
    f.enter(from);
    auto cancel = f.screen()->layout()->button("inst_buttonCancel");
    ASSERT_TRUE(cancel);
    auto b = cancel->contentBounds();
    f.rig.t().engine().tap((b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2);
    f.rig.t().runFor(700);
    EXPECT_EQ(f.scene(), from) << "cancel";
    f.enter(from);
    EXPECT_TRUE(f.rig.t().engine().pressKey("back"));
    f.rig.t().runFor(700);
    EXPECT_EQ(f.scene(), from) << "back";
  }
}

TEST(StoreScreen, APurchaseFromARowThenTheGuestPrompt) {
  StoreScreenFixture f;
  f.enter();
  auto* sdk = f.app().tovaWrapper().sdk();
  std::size_t row = f.rowOf("com.tindral.tokens.small");
  // Index 0 would mean the product is not listed, and the taps below would hit the blank row.
  ASSERT_NE(row, 0u);
  f.tapRow(row);
  f.tapRow(row);  // a second tap while the first purchase runs buys nothing more
  f.rig.t().nextFrame();
  ASSERT_TRUE(sdk->purchaseAlert());
  EXPECT_TRUE(f.scroller().busy());
  // Button 2 goes through with the purchase; button 1, used further down, cancels it.
  f.rig.clickAlert(2);
  f.waitAlert(f.text("Transaction_Completed_Message"));
  ASSERT_EQ(f.alert(), f.text("Transaction_Completed_Message"));
  EXPECT_FALSE(f.scroller().busy());
  // The server's request log proves that the second tap sent no purchase of its own.
  EXPECT_EQ(f.rig.server().http().requestsTo("/tova/store/purchase").size(), 1u);
  // The prompt waits for the button of the completed alert; the alert alone does not bring it up.
  EXPECT_FALSE(f.scroller().prompt()->isVisible());
  f.rig.clickAlert(1);
  EXPECT_TRUE(f.scroller().prompt()->isVisible()) << "a guest is asked to keep the purchase";
  // The back key hides the prompt first, then leaves.
  f.rig.t().engine().pressKey("back");
  f.rig.t().runFor(100);
  EXPECT_FALSE(f.scroller().prompt()->isVisible());
  EXPECT_EQ(f.scene(), "scenes.store");
  // A cancelled purchase: the error names the product.
  f.tapRow(f.rowOf("com.tindral.tokens.large"));
  f.rig.t().nextFrame();
  f.rig.clickAlert(1);
  // If the text cannot be formatted, "?" is expected instead, which the real alert will not match,
  // so a missing string fails the test.
  f.waitAlert(f.app().hal().format("Error_Transaction", "Large Token Pack").value_or("?"));
  EXPECT_EQ(f.alert(), f.app().hal().format("Error_Transaction", "Large Token Pack").value_or("?"));
}

// Only a guest who has never logged out is asked to keep a purchase with a log-in.
TEST(StoreScreen, TheSavePurchasesPromptIsForAGuestOnly) {
  struct Case {
    const char* what;
    bool guest;
    std::optional<Json> logoutOnce;
    bool prompt;
  } cases[] = {
      {"a guest", true, std::nullopt, true},
      {"a guest who logged out before", true, Json("true"), false},
      {"a social player", false, std::nullopt, false},
      {"a social player who logged out before", false, Json("true"), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    StoreScreenFixture f;
    f.enter();
    // Both values change after the store is open. The prompt must therefore follow the player's
    // state at the purchase, not the state at entry; a null setting stands for never having logged
    // out.
    f.app().playerData().localPlayer1()->setGuest(c.guest);
    f.app().settings().set("logoutOnceKey", c.logoutOnce.value_or(nullptr));
    f.tapRow(f.rowOf("com.tindral.tokens.small"));
    f.rig.t().nextFrame();
    f.rig.clickAlert(2);
    f.waitAlert(f.text("Transaction_Completed_Message"));
    ASSERT_EQ(f.alert(), f.text("Transaction_Completed_Message"));
    f.rig.clickAlert(1);
    f.rig.t().runFor(100);
    EXPECT_FALSE(f.scroller().rows().empty()) << "the list reloaded";
    EXPECT_EQ(f.scroller().prompt()->isVisible(), c.prompt);
  }
}

// The alert can outlive the store that raised it. Its button must still take the product out of
// the strip when the screen is gone, and must do so without bringing the store back.
TEST(StoreScreen, TheCompletedAlertClearsTheStripOfTheBoughtProductAlsoOnceTheStoreIsGone) {
  for (bool gone : {false, true}) {
    SCOPED_TRACE(gone ? "the store destroyed before the button" : "in the store");
    StoreScreenFixture f;
    f.enter();
    auto& strip = f.app().discovery();
    strip.build({{"Items", Json::array({{{"Name", "Tokens"},
                                         {"Icon", "[serverurl]content/discovery/icons/tokens.png"},
                                         {"ItemID", "com.tindral.tokens.small"}}})}});
    // Makes sure the product is really offered first; with an empty strip the check at the end
    // would pass without proving anything.
    ASSERT_TRUE(strip.isMTXInStrip("com.tindral.tokens.small"));
    f.tapRow(f.rowOf("com.tindral.tokens.small"));
    f.rig.t().nextFrame();
    f.rig.clickAlert(2);
    f.waitAlert(f.text("Transaction_Completed_Message"));
    ASSERT_EQ(f.alert(), f.text("Transaction_Completed_Message"));
    if (gone) {
      f.go("scenes.mainMenu");
      // Leaving the scene is not enough here: the purge destroys it, which the null screen on the
      // next line confirms.
      f.app().storyboard().purgeScene("scenes.store");
      ASSERT_FALSE(f.screen());
    }
    f.rig.clickAlert(1);
    f.rig.settle();
    EXPECT_FALSE(strip.getIconInfo()) << "the strip no longer offers what was bought";
    if (gone) {
      EXPECT_EQ(f.scene(), "scenes.mainMenu");
    } else {
      EXPECT_FALSE(f.scroller().rows().empty()) << "the list reloaded";
      EXPECT_TRUE(f.scroller().prompt()->isVisible());
    }
  }
}

TEST(StoreScreen, RestoresGiveOneAlertPerResult) {
  StoreScreenFixture f;
  f.enter();
  // Nothing to restore: one success alert.
  f.scroller().restore();
  f.waitAlert(f.text("Store_Restore_Message_Success"));
  EXPECT_EQ(f.alert(), f.text("Store_Restore_Message_Success"));
  f.rig.clickAlert(1);
  // Two non-consumables bought, then restored: two results, each alert replacing the last.
  int base = 0;
  for (const char* id : {"com.tindral.economy1", "com.tindral.adremoval.sale"}) {
    f.scroller().buy(*f.app().store().getItem(id));
    f.rig.t().nextFrame();
    f.rig.t().nextFrame();
    f.rig.clickAlert(2);
    f.waitAlert(f.text("Transaction_Completed_Message"));
    // Overwritten on each pass, so base ends as the id of the last completed alert, the point from
    // which the restore alerts are counted.
    base = f.app().rt().native().currentAlert()->id;
    f.rig.clickAlert(1);
  }
  // Alert ids count every alert shown; both results may land in one frame, so the count is
  // read from the ids rather than from what each frame shows.
  f.scroller().restore();
  // With a base of 7, for example, the two results are alerts 8 and 9, and the wait ends once 9 is
  // the current one.
  f.rig.pump([&] {
    f.rig.t().nextFrame();
    auto a = f.app().rt().native().currentAlert();
    return a && a->message == f.text("Store_Restore_Message_Success") && a->id - base >= 2;
  });
  // Gives a surplus alert time to appear, so that the exact difference of 2 below would catch it.
  f.rig.settle();
  auto a = f.app().rt().native().currentAlert();
  ASSERT_TRUE(a);
  EXPECT_EQ(a->message, f.text("Store_Restore_Message_Success"));
  EXPECT_EQ(a->id - base, 2) << "one alert per restored purchase";
  EXPECT_EQ(f.app().rt().native().openAlerts().size(), 1u);
}

// Without the SDK there are no products. The first block stays in the store, gets the alert and is
// sent back by its button; the second leaves while the file is still delayed and must see no
// alert.
TEST(StoreScreen, WithoutProductsTheNoStoreAlertShowsOnlyInTheStore) {
  StoreRig::Options o;
  o.withSdk = false;
  {
    StoreScreenFixture f(o);
    f.enter("scenes.mainMenu", false);
    f.rig.pump([&] {
      f.rig.t().nextFrame();
      return !f.alert().empty();
    });
    EXPECT_EQ(f.alert(), f.text("PopUp_NoStore_Message"));
    f.rig.clickAlert(1);
    f.rig.t().runFor(700);
    EXPECT_EQ(f.scene(), "scenes.mainMenu");
  }
  {
    StoreScreenFixture f(o);
    f.rig.server().setFault("/content/store/*", devserver::Fault::delay(400));
    f.enter("scenes.mainMenu", false);
    // The dots count up while the file is on its way.
    auto dots = [&] {
      // Counts the trailing dots: a text of nine characters whose last other character is at index
      // 6 gives 9 - 6 - 1 = 2.
      std::string t = f.scroller().loadingText()->text();
      return t.size() - t.find_last_not_of('.') - 1;
    };
    EXPECT_TRUE(f.scroller().loadingText()->isVisible);
    std::size_t first = dots();
    f.rig.t().runFor(500);
    // One step further in a cycle of three: 1 becomes 2, 2 becomes 3, and 3 starts again at 1.
    EXPECT_EQ(dots(), first % 3 + 1);
    f.go("scenes.mainMenu");
    f.rig.settle();
    EXPECT_EQ(f.alert(), "") << "the player left before the answer";
  }
}

TEST(StoreScreen, ADragOffARowBuysNothingAndScrollsTheList) {
  StoreScreenFixture f;
  f.enter();
  auto* sdk = f.app().tovaWrapper().sdk();
  auto tv = f.scroller().tableView();
  struct Case {
    const char* what;
    std::size_t row;
  } cases[] = {
      {"consumable", f.rowOf("com.tindral.tokens.medium")},
      {"for sale", f.rowOf("com.tindral.economy1")},
      {"restore", 2},
  };
  // The restore row has no SellID to look up, so its fixed index is checked before the table is
  // used.
  ASSERT_EQ(f.scroller().rows()[2].kind, StoreRow::Kind::restore);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_NE(c.row, 0u);
    // Back to the top for each case, otherwise the scroll left by the previous drag would satisfy
    // the scrollY check.
    tv->scrollToY(0);
    f.rig.t().nextFrame();
    auto row = tv->getRow(c.row);
    ASSERT_TRUE(row && row->view());
    auto b = row->view()->contentBounds();
    const double x = b.xMax - 40, y = (b.yMin + b.yMax) / 2;
    // The finger goes down on the spot a tap would use and moves 120 units up, so the row has to
    // give up the touch to the list.
    f.rig.t().engine().drag(x, y, x, y - 120, 6);
    f.rig.t().runFor(200);
    f.rig.settle();
    EXPECT_FALSE(sdk->purchaseAlert());
    EXPECT_EQ(f.alert(), "");
    EXPECT_FALSE(f.scroller().busy());
    EXPECT_GT(tv->scrollY(), 0) << "the list took the drag";
  }
  EXPECT_TRUE(f.rig.server().http().requestsTo("/tova/store/purchase").empty());
}

TEST(StoreScreen, EveryRowStaysOnTheScreenAndTheRestoreRowInItsHeight) {
  StoreScreenFixture f;
  f.enter();
  auto tv = f.scroller().tableView();
  const double width = f.app().rt().screen().contentWidth;
  // Starts at 1 to pass over the blank row. Each row is scrolled into view first, with the
  // position held between 0 and maxScrollY so that the first and last rows do not overshoot.
  for (std::size_t i = 1; i < f.scroller().rows().size(); ++i) {
    SCOPED_TRACE(i);
    auto row = tv->getRow(i);
    tv->scrollToY(std::max(0.0, std::min(tv->maxScrollY(), row->top() - 100)));
    f.rig.t().nextFrame();
    ASSERT_TRUE(row->view());
    auto b = row->view()->contentBounds();
    EXPECT_GE(b.xMin, 0) << "nothing cut at the left edge (a mirrored row included)";
    EXPECT_LE(b.xMax, width);
    if (f.scroller().rows()[i].kind == StoreRow::Kind::restore) {
      // The row's own origin marks its top edge; the drawn bounds may pass it by 1 unit above and
      // 4.5 below the row's height.
      const double top = row->view()->localToContent(0, 0).y;
      EXPECT_GE(b.yMin, top - 1) << "the icon stays inside its row";
      EXPECT_LE(b.yMax, top + row->height() + 4.5);
    }
  }
}

// Every text of a row drawn under `view` that reads `text`.
std::vector<std::shared_ptr<engine::Text>> textsReading(const engine::Group& view, const std::string& text) {
  std::vector<std::shared_ptr<engine::Text>> out;
  for (std::size_t i = 0; i < view.numChildren(); ++i) {
    auto child = view.child(i);
    // Only an exact match counts, so a shortened text is not found. Groups are searched
    // recursively, since a row may nest its texts.
    if (auto t = std::dynamic_pointer_cast<engine::Text>(child); t && t->text() == text) out.push_back(t);
    if (auto g = std::dynamic_pointer_cast<engine::Group>(child))
      for (auto& t : textsReading(*g, text)) out.push_back(t);
  }
  return out;
}

// The double's long names ("Accelerate Economy Level 1") and descriptions ("Earn double amount
// of tokens") are set smaller or wrapped, never cut: each row shows its product's name above its
// description, both whole, on the row and clear of its price.
TEST(StoreScreen, NamesAndDescriptionsShowWholeAboveEachOtherClearOfThePrice) {
  StoreScreenFixture f;
  f.enter();
  auto tv = f.scroller().tableView();
  int items = 0;
  for (std::size_t i = 0; i < f.scroller().rows().size(); ++i) {
    const StoreRow& r = f.scroller().rows()[i];
    if (r.kind != StoreRow::Kind::item) continue;
    SCOPED_TRACE(r.product.title);
    ++items;
    auto row = tv->getRow(i);
    tv->scrollToY(std::max(0.0, std::min(tv->maxScrollY(), row->top() - 100)));
    f.rig.t().nextFrame();
    ASSERT_TRUE(row->view());
    // A size of 1 below therefore means the text is drawn in full and only once.
    auto title = textsReading(*row->view(), r.product.title), desc = textsReading(*row->view(), r.product.desc);
    ASSERT_EQ(title.size(), 1u) << "the name, whole";
    ASSERT_EQ(desc.size(), 1u) << "the description, whole";
    const auto tb = title[0]->contentBounds(), db = desc[0]->contentBounds();
    const double top = row->view()->localToContent(0, 0).y;
    EXPECT_LE(tb.yMax, db.yMin + 0.5) << "the name above the description";
    EXPECT_GE(tb.yMin, top);
    EXPECT_LE(db.yMax, top + row->height());
    for (const auto& t : {title[0], desc[0]}) {
      EXPECT_GE(t->contentBounds().xMin, 0);
      // Wrapped text is checked line by line against the width of its box, with half a unit
      // allowed for rounding.
      for (double lineWidth : t->lineWidths()) EXPECT_LE(lineWidth, t->width() + 0.5) << "no line runs past its box";
    }
    auto price = textsReading(*row->view(), game::storePriceText(r.product, r.entry));
    // Owned rows are left out of the price check; their name and description have been checked by
    // now.
    if (r.style == StoreRow::Style::owned) continue;
    ASSERT_EQ(price.size(), 1u);
    for (const auto& b : {tb, db}) EXPECT_LT(b.xMax, price[0]->contentBounds().xMin) << "clear of the price";
  }
  // The test store lists six items, so the loop cannot pass by finding nothing to check.
  EXPECT_GE(items, 6);
}

TEST(StoreScreen, RowIconsComeFromTheSheetOrOverTls) {
  StoreScreenFixture f;
  f.enter();
  const std::string base = "127.0.0.1:" + std::to_string(f.rig.server().http().port()) +
                           "/content/discovery/icons/tokens.png";
  // The third and fourth cases point to the same picture and differ only in the scheme: plain http
  // is refused and https is shown. An unknown sprite name and a number give no icon either.
  struct Case {
    const char* sellId;
    Json icon;
    bool shown;
  } cases[] = {
      {"com.tindral.tokens.small", "iconToken", true},
      {"com.tindral.tokens.medium", "noSuchSpriteSet", false},
      {"com.tindral.tokens.large", "http://" + base, false},
      {"com.tindral.economy1", "https://" + base, true},
      {"com.tindral.economy2", 12, false},
  };
  Json items = Json::array();
  for (const auto& c : cases) items.push_back({{"SellID", c.sellId}, {"Icon", c.icon}});
  // Replaces the loaded list with one category holding exactly these cases.
  f.scroller().generateTableView({}, {{"Categories", {{{"Name", "Icons"}, {"Items", items}}}}});
  f.rig.t().nextFrame();
  // The https icon has to arrive first; the refresh then redraws the rows with it.
  f.rig.settle();
  auto tv = f.scroller().tableView();
  tv->refresh();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sellId);
    std::size_t index = f.rowOf(c.sellId);
    // A refused icon costs only the picture, as the product must still have its row.
    ASSERT_NE(index, 0u);
    auto row = tv->getRow(index);
    ASSERT_TRUE(row && row->view());
    const double rowTop = row->view()->localToContent(0, 0).y;
    int icons = 0;
    for (std::size_t i = 0; i < row->view()->numChildren(); ++i) {
      auto b = row->view()->child(i)->contentBounds();
      // Icons are recognised by their drawn size of 50 by 50 units, within half a unit; other
      // children of the row are passed over.
      if (std::abs(b.xMax - b.xMin - 50) > 0.5 || std::abs(b.yMax - b.yMin - 50) > 0.5) continue;
      ++icons;
      EXPECT_NEAR(b.xMin, 15, 0.5) << "at the left of the row";
      EXPECT_NEAR((b.yMin + b.yMax) / 2 - rowTop, 0.48 * row->height(), 0.5) << "centred at 48% of the row";
    }
    EXPECT_EQ(icons, c.shown ? 1 : 0);
  }
}

}  // namespace
