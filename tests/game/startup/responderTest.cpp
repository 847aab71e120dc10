/*
 * Sends the platform's messages to the responder and checks which events the fake platform
 * records. A launch without an address is classified by comparing the stored "ver" file with the
 * running version, and then the file is brought up to date. A launch with an address is classified
 * by that address alone and leaves the file as it was. Later messages go through the same write
 * call, told apart by their first argument.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "startup/constants.h"
#include "startup/responder.h"
#include "startup/utils.h"
#include "support/bootFakes.h"
#include "support/testApp.h"

namespace {

using testing_support::BootFakes;
using testing_support::TestApp;

// The app has to exist before the fakes attach to it, so t must stay declared before f: members
// are built in the order of declaration.
struct Shell {
  Shell() : f(t.app()) {}
  void launch(const engine::Json& value = engine::Json::object()) { t.app().responder().write("launch", value); }
  std::string marker() { return t.rt().files().read("ver", engine::BaseDir::documents).value_or("<none>"); }
  std::string version() { return t.app().utils().getVersion(); }
  TestApp t;
  BootFakes f;
};

TEST(Responder, LaunchWithoutAnAddressComparesTheVersionMarker) {
  struct Case {
    const char* name;
    std::function<void(Shell&)> prepare;
    // A trailing space means that the running version is appended before comparing, since it is
    // known only once the app exists.
    std::string event;
  } cases[] = {
      {"absent", [](Shell&) {}, "APPSTART_AFTERINSTALL"},
      {"same", [](Shell& s) { s.t.rt().files().writeAtomic("ver", s.version(), engine::BaseDir::documents); },
       "APPSTART_NORMALLY"},
      {"older", [](Shell& s) { s.t.rt().files().writeAtomic("ver", "0.0.1", engine::BaseDir::documents); },
       "APPSTART_AFTERUPGRADE ENUMERATION "},
      {"unreadable", [](Shell& s) { std::filesystem::create_directories(s.t.engine().documentsDir() + "/ver/x"); },
       "APPSTART_AFTERINSTALL"},
  };
  for (const auto& c : cases) {
    Shell s;
    c.prepare(s);
    s.launch();
    std::string expected = c.event;
    if (expected.back() == ' ') expected += s.version();
    EXPECT_EQ(s.f.platform.events, std::vector<std::string>{expected}) << c.name;
    EXPECT_EQ(s.f.platform.funnel, std::vector<int>{1}) << c.name;
    EXPECT_EQ(s.f.platform.count("onGameStartLoading"), 1) << c.name;
    // In this case "ver" is a folder with another folder inside, so there is no file text to
    // compare with the version.
    if (std::string(c.name) != "unreadable") {
      EXPECT_EQ(s.marker(), s.version()) << c.name;
    }
  }
}

TEST(Responder, AddressesAndTheOtherKinds) {
  Shell s;
  s.t.app().constants().appID = "1234";
  s.t.rt().files().writeAtomic("ver", "0.0.1", engine::BaseDir::documents);
  s.launch({{"url", "fb1234://match"}});
  s.t.app().responder().write("url", "fb1234://match");  // the same frame: nothing
  EXPECT_EQ(s.f.platform.events, std::vector<std::string>{"APPSTART_FROMFB"});
  EXPECT_EQ(s.marker(), "0.0.1");  // a launch with an address leaves the marker
  // Moves the clock on, so that the same address is no longer a repeat within one frame and is
  // reported again.
  s.t.runFor(50);
  s.t.app().responder().write("url", "fb1234://match");
  s.t.app().responder().write("url", "https://example.org/x");
  s.t.app().responder().write("url", 42);  // not a text
  s.t.app().responder().write("alert", nullptr);
  s.t.app().responder().write("bannerClick", {{"rect", {{"width", 320}, {"height", 50}}}});
  s.t.app().responder().write("bannerClick", "no rect");
  s.t.app().responder().write("presentAd", nullptr);
  s.t.app().responder().write("somethingElse", 1);
  EXPECT_EQ(s.f.platform.events, (std::vector<std::string>{"APPSTART_FROMFB", "APPSTART_FROMFB",
                                                           "APP_ENTER_FOREGROUND_FROM_URL", "APPSTART_FROMPUSH"}));
  EXPECT_EQ(s.f.platform.count("onAdClicked 320x50"), 1);
  EXPECT_EQ(s.f.platform.count("onAdClicked 0x0"), 1);
  EXPECT_EQ(s.f.platform.count("adNativeEvent presentAd"), 1);
  Shell other;
  // This launch leaves no marker behind, which is why the next one, whose address is a number, is
  // still reported as a first install.
  other.launch({{"url", "https://example.org/x"}});
  other.launch({{"url", 7}});  // not a text: a launch without an address
  EXPECT_EQ(other.f.platform.events, (std::vector<std::string>{"APPSTART_FROM_URL", "APPSTART_AFTERINSTALL"}));
}

}  // namespace
