/*
 * Checks the general services of Utils: logging, debug texts, the alert slot, assertions, display
 * helpers and the version text. Most tests start an app, some with resource files written
 * beforehand, call the service and read the result from the engine's error lines, open alert or
 * files. Alerts and assertions share one slot on screen, so several tests answer an alert and run
 * a frame before they look at what comes next.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app.h"
#include "startup/settings.h"
#include "startup/utils.h"
#include "support/testApp.h"

namespace {

using testing_support::TestApp;
using testing_support::TestResources;

// The resource files are written before the app is built, because the app gets only the directory
// path here.
TestApp::Options withResources(const TestResources& res, engine::DeviceProfile profile = {}) {
  TestApp::Options o;
  o.resourceDir = res.path();
  o.profile = std::move(profile);
  return o;
}

// A file that can't be opened gives an empty text, which then fails the comparison in the test.
std::string readAll(const std::string& path) {
  std::ifstream in(path);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// --- logging

TEST(UtilsLog, AnUnknownCategoryIsReportedOnceAndSwitchedOff) {
  TestResources res;
  res.write("content/variables.json", R"({"Logging": {"NETWORK": true, "GFX": false}})");
  TestApp t(withResources(res));
  auto& u = t.app().utils();
  // Drops what start-up reported, so the counts below cover the test's own calls.
  t.clearErrors();
  u.log("NETWORK", "on");
  u.log("GFX", "off");
  // A category set to false is still a known one, so neither call is reported.
  EXPECT_TRUE(t.errorLines().empty());
  u.log("STORE", "first");
  u.log("STORE", "second");
  ASSERT_EQ(t.errorLines().size(), 1u);
  EXPECT_EQ(t.errorLines()[0], "LOGGING: Log Filter STORE is being used but was not set\t");
}

TEST(UtilsLog, WithoutALoggingTableNothingIsReported) {
  TestResources res;
  res.write("content/variables.json", R"({})");
  TestApp t(withResources(res));
  t.clearErrors();
  t.app().utils().log("STORE", "x");
  EXPECT_TRUE(t.errorLines().empty());
}

TEST(UtilsLog, LogToFileWritesEveryCallAsOneLineInTheTemporaryDirectory) {
  TestResources res;
  res.write("content/variables.json", R"({"LogToFile": true, "Logging": {"NETWORK": true}})");
  TestApp t(withResources(res));
  auto& u = t.app().utils();
  // The category is followed by one space, then the values are joined with nothing between them.
  // The spaces in the expected line come from the arguments.
  u.log("NETWORK", "Got ", 3, " items");
  u.log("ODD", "value ", 2.5, " ", true);  // unknown categories still reach the file
  std::string path = u.logFilePath();
  ASSERT_FALSE(path.empty());
  std::filesystem::path p(path);
  EXPECT_EQ(p.parent_path(), std::filesystem::path(t.engine().tempDir()));
  std::string name = p.filename().string();
  EXPECT_EQ(name.rfind("log", 0), 0u);
  EXPECT_GT(name.size(), 3u);
  // A time written with colons or spaces would break this rule for the file name.
  EXPECT_EQ(name.find_first_of(" :/"), std::string::npos) << name;
  EXPECT_EQ(readAll(path), "NETWORK Got 3 items\nODD value 2.5 true\n");
  // Log lines can name the player's things: the file is the player's alone.
  EXPECT_EQ(std::filesystem::status(path).permissions(),
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

TEST(UtilsLog, PrintErrorEndsEveryValueWithATab) {
  TestApp t;
  t.clearErrors();
  // The three values form a single error line, with a missing value written as nil.
  t.app().utils().printError("a", 1, std::nullopt);
  ASSERT_EQ(t.errorLines().size(), 1u);
  EXPECT_EQ(t.errorLines()[0], "a\t1\tnil\t");
}

// --- debug texts

struct WithOwnText {
  // toString finds this method on the object itself and through a shared pointer; a null pointer
  // gives nil instead of a call.
  std::string toString() const { return "own"; }
};

TEST(UtilsText, ToStringGivesTheDebugTextOfEachKindOfValue) {
  using game::Utils;
  // A boolean gives the name of its type, whereas log() above writes true as its value.
  EXPECT_EQ(Utils::toString(true), "boolean");
  EXPECT_EQ(Utils::toString(std::nullopt), "nil");
  EXPECT_EQ(Utils::toString(std::optional<int>{}), "nil");
  EXPECT_EQ(Utils::toString(std::optional<int>{4}), "4");
  EXPECT_EQ(Utils::toString(3), "3");
  EXPECT_EQ(Utils::toString(2.5), "2.5");
  EXPECT_EQ(Utils::toString("text"), "text");
  EXPECT_EQ(Utils::toString(WithOwnText{}), "own");
  EXPECT_EQ(Utils::toString(std::make_shared<WithOwnText>()), "own");
  // List keys count from 1, and Count is the length of the list part.
  EXPECT_EQ(Utils::toString(std::shared_ptr<WithOwnText>{}), "nil");
  EXPECT_EQ(Utils::toString(engine::Json::array({1, 2})),
            "table: Key: 1\nValue: 1\n----------\nKey: 2\nValue: 2\n----------\nCount: 2");
  // A nested record is named, not dumped; an object has no list part.
  EXPECT_EQ(Utils::toString(engine::Json{{"k", {{"deep", 1}}}}), "table: Key: k\nValue: table\n----------\nCount: 0");
  int calls = 0;
  // The counter shows whether building the text ran the function.
  std::function<int()> f = [&] { return ++calls; };
  EXPECT_EQ(Utils::toString(f).rfind("function: ", 0), 0u);
  EXPECT_EQ(calls, 0);  // building the text calls nothing
}

TEST(UtilsText, GetCallstackGivesTheHeaderAndOneLinePerFrame) {
  std::string s = game::Utils::getCallstack();
  EXPECT_EQ(s.rfind("Callstack:\n", 0), 0u);
  // The header is followed by a colon and a new line, then each frame stands on its own line after
  // a tab and a bracket.
  std::string custom = game::Utils::getCallstack("Here", 0);
  ASSERT_EQ(custom.rfind("Here:\n\t[", 0), 0u);
  EXPECT_EQ(custom.back(), '\n');
}

// --- the alert slot

struct AlertStep {
  const char* name;
  // Passed with the second alert: false drops that alert, true closes the first one and takes its
  // place.
  bool override;
  bool secondShows;          // the second alert is the one on screen
  bool firstListenerCalled;  // after the first alert is gone (cancelled or clicked)
};

// Carries one AlertStep per run, so both outcomes go through the same steps.
class AlertSlot : public ::testing::TestWithParam<AlertStep> {};

TEST_P(AlertSlot, OneAlertAtATime) {
  const auto& c = GetParam();
  TestApp t;
  auto& u = t.app().utils();
  std::vector<std::string> heard;
  u.showAlert("First", "one", {"OK"}, [&](const engine::AlertResult& r) { heard.push_back("first " + r.action); });
  u.showAlert("Second", "two", {"Yes", "No"}, [&](const engine::AlertResult& r) {
    heard.push_back("second " + r.action + " " + std::to_string(r.index));
  }, c.override);
  ASSERT_EQ(t.rt().native().openAlerts().size(), 1u);
  EXPECT_EQ(t.engine().currentAlert()->title, c.secondShows ? "Second" : "First");
  // Button numbers count from 1. The second alert is answered with No, so its listener hears index
  // 2; the first alert has only button 1.
  t.engine().answerAlert(c.secondShows ? 2 : 1);
  // The listener's call and the freeing of the slot are checked after a frame has run.
  t.nextFrame();
  std::vector<std::string> expected;
  if (c.firstListenerCalled) expected.push_back("first clicked");
  if (c.secondShows) expected.push_back("second clicked 2");
  EXPECT_EQ(heard, expected);
  EXPECT_EQ(u.currentAlert(), nullptr);
}

// The last argument names each run after its table entry, so a name may hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Table, AlertSlot,
                         ::testing::Values(AlertStep{"dropped", false, false, true},
                                           AlertStep{"replaced", true, true, false}),
                         [](const auto& i) { return std::string(i.param.name); });

TEST(AlertSlot, ASystemCancelFreesTheSlotWithoutCallingTheListener) {
  TestApp t;
  auto& u = t.app().utils();
  int called = 0;
  u.showAlert("A", "", {"OK"}, [&](const engine::AlertResult&) { ++called; });
  t.rt().native().cancelAlert(t.engine().currentAlert());
  t.nextFrame();
  EXPECT_EQ(called, 0);
  EXPECT_EQ(u.currentAlert(), nullptr);
  // This alert is shown without override, so it appears only if the cancel really freed the slot.
  u.showAlert("B", "", {"OK"}, [&](const engine::AlertResult&) { ++called; });
  ASSERT_NE(t.engine().currentAlert(), nullptr);
  EXPECT_EQ(t.engine().currentAlert()->title, "B");
}

// --- the module's own assertion

TEST(UtilsAssert, AssertionsWaitInTurnAndContinueShowsTheNext) {
  TestApp t;
  auto& u = t.app().utils();
  t.clearErrors();
  u.utilsAssert(true, "never");
  EXPECT_EQ(t.engine().currentAlert(), nullptr);
  u.utilsAssert(false, "first");
  u.utilsAssert(false, "second");
  // Both failures are logged at once, although only the first has its alert on screen.
  ASSERT_EQ(t.errorLines().size(), 2u);
  EXPECT_EQ(t.errorLines()[0].rfind("ASSERT: first:\n", 0), 0u);
  auto a = t.engine().currentAlert();
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->title, "ASSERT");
  EXPECT_EQ(a->message, "first");
  EXPECT_EQ(a->buttons, (std::vector<std::string>{"Continue", "Break"}));
  // The count covers the assertions that wait, not the one being shown.
  EXPECT_EQ(u.pendingAssertions(), 1u);
  // Button 1 is Continue: it closes this alert and the next assertion takes the slot.
  t.engine().answerAlert(1);
  t.nextFrame();
  ASSERT_NE(t.engine().currentAlert(), nullptr);
  EXPECT_EQ(t.engine().currentAlert()->message, "second");
  t.engine().answerAlert(1);
  t.nextFrame();
  EXPECT_EQ(t.engine().currentAlert(), nullptr);
  EXPECT_FALSE(t.rt().exitRequested());
}

TEST(UtilsAssert, BreakEndsTheProcessWithoutSavingTheSettings) {
  TestApp t;
  // Leaves a change in memory that an ordinary save would write to the settings file, so a missing
  // file shows that Break saved nothing.
  t.app().settings().set("unsaved", true);
  t.app().utils().utilsAssert(false, "boom");
  t.engine().answerAlert(2);
  t.nextFrame();
  EXPECT_TRUE(t.rt().exitRequested());
  EXPECT_FALSE(t.rt().files().exists(game::Settings::fileName, engine::BaseDir::documents));
}

TEST(UtilsAssert, AnAlertWithOverrideLeavesLaterAssertionsWaiting) {
  TestApp t;
  auto& u = t.app().utils();
  u.utilsAssert(false, "first");
  u.showAlert("Other", "", {"OK"}, {}, true);
  u.utilsAssert(false, "later");
  EXPECT_EQ(t.engine().currentAlert()->title, "Other");
  // The one waiting is "later". The replaced "first" is not put back in the queue, or the count
  // would be 2.
  EXPECT_EQ(u.pendingAssertions(), 1u);
}

// --- display services

TEST(UtilsDisplay, SetTextColorChecksItsArguments) {
  TestApp t;
  auto& u = t.app().utils();
  engine::Text::Options opts;
  opts.text = "A";
  auto text = t.rt().newText(nullptr, opts);
  // Colours are given as 0 to 255 and stored as 0 to 1, so 183 becomes about 0.718.
  u.setTextColor(text, {183, 42, 18});
  EXPECT_NEAR(text->color.r, 183 / 255.0, 1e-9);
  EXPECT_NEAR(text->color.g, 42 / 255.0, 1e-9);
  EXPECT_NEAR(text->color.b, 18 / 255.0, 1e-9);
  // A single number is a grey level: green goes from 42/255 to 1 although only one value was
  // given.
  u.setTextColor(text, {255});
  EXPECT_DOUBLE_EQ(text->color.g, 1.0);
  u.setTextColor(text, {});
  EXPECT_DOUBLE_EQ(text->color.g, 1.0);  // left as it was
  ASSERT_NE(t.engine().currentAlert(), nullptr);
  EXPECT_EQ(t.engine().currentAlert()->message, "utils setTextColor, Color tbl is NIL or empty");
  // A missing text object asserts too. The alert for the empty colour still holds the slot, so
  // this assertion waits.
  u.setTextColor(nullptr, {255});
  EXPECT_EQ(u.pendingAssertions(), 1u);
}

struct NoRemove {};
// Counts through a pointer, so a removal done on a copy would still reach the test's counter.
struct Removable {
  int* removed;
  void removeSelf() { ++*removed; }
};

TEST(UtilsDisplay, SafeRemovePassesOverNothingAndAssertsOnObjectsItCannotRemove) {
  TestApp t;
  auto& u = t.app().utils();
  // An empty pointer is passed over without an assertion.
  u.safeRemove(std::shared_ptr<engine::Group>{});
  EXPECT_EQ(t.engine().currentAlert(), nullptr);
  auto g = t.rt().newGroup();
  u.safeRemove(g);
  EXPECT_TRUE(g->isRemoved());
  int removed = 0;
  Removable r{&removed};
  u.safeRemove(r);
  EXPECT_EQ(removed, 1);
  u.safeRemove(NoRemove{});
  ASSERT_NE(t.engine().currentAlert(), nullptr);
  EXPECT_EQ(t.engine().currentAlert()->message, "Trying to call SafeRemove on an object without :removeSelf");
}

TEST(UtilsDisplay, FullscreenSizeIncludesTheLetterboxBands) {
  engine::DeviceProfile tall;
  // The scale is 640 / 320 = 2, so 1136 pixels make 568 units, 88 more than the 480 of the default
  // device.
  tall.pixelWidth = 640;
  tall.pixelHeight = 1136;
  TestApp::Options o;
  o.profile = tall;
  TestApp t(o);
  EXPECT_DOUBLE_EQ(t.app().utils().getFullscreenWidth(), 320);
  EXPECT_DOUBLE_EQ(t.app().utils().getFullscreenHeight(), 568);
  TestApp plain;
  EXPECT_DOUBLE_EQ(plain.app().utils().getFullscreenHeight(), 480);
}

// --- version

TEST(UtilsVersion, TheVersionFileOrDevBuild) {
  // With no version file the text falls back to dev-build, and isDevBuild() follows it.
  TestResources none;
  TestApp a(withResources(none));
  EXPECT_EQ(a.app().utils().getVersion(), "dev-build");
  EXPECT_TRUE(a.app().utils().isDevBuild());

  TestResources res;
  // Only the first line counts, and its carriage return has to be cut off as well.
  res.write("content/strings/version.txt", "1.4.2\r\nsecond line\n");
  TestApp b(withResources(res));
  EXPECT_EQ(b.app().utils().getVersion(), "1.4.2");
  EXPECT_FALSE(b.app().utils().isDevBuild());
  res.write("content/strings/version.txt", "9.9.9\n");
  EXPECT_EQ(b.app().utils().getVersion(), "1.4.2");  // read once
}

}  // namespace
