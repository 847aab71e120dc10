/*
 * Checks how the app makes, finds and destroys its modules. Small module types write to a shared
 * log when they are made and destroyed, so the order can be compared as a list of strings. The
 * other tests cover a module that asks for itself, nested apps and what a normal start creates.
 */
#include <gtest/gtest.h>

#include "app.h"
#include "network/activityIndicatorManager.h"
#include "plugins/nativeWrapper.h"
#include "startup/constants.h"
#include "startup/settings.h"
#include "support/testApp.h"

namespace {

using testing_support::TestApp;

// Leaves the app unstarted, so the test types are asked for without the start-up modules.
TestApp::Options unstarted() {
  TestApp::Options o;
  o.start = false;
  return o;
}

struct Recorder {
  // The list is static because the modules write their last entries while the app is being
  // destroyed. It is shared by the whole process, so a test clears it first.
  static std::vector<std::string>& log() {
    static std::vector<std::string> l;
    return l;
  }
};

struct First {
  explicit First(game::App&) { Recorder::log().push_back("first+"); }
  ~First() { Recorder::log().push_back("first-"); }
};

// First is completed inside this constructor, before second+ is written. It therefore counts as
// the older module and must be destroyed after Second, which may still rely on it.
struct Second {
  explicit Second(game::App& a) {
    a.module<First>();  // a module may use another while it is made
    Recorder::log().push_back("second+");
  }
  ~Second() { Recorder::log().push_back("second-"); }
};

struct SelfNeeding {
  explicit SelfNeeding(game::App& a) { a.module<SelfNeeding>(); }
};

TEST(App, MakesModulesOnFirstUseAndDestroysThemInReverse) {
  Recorder::log().clear();
  {
    TestApp t(unstarted());
    EXPECT_FALSE(t.app().hasModule<First>());
    auto& s = t.app().module<Second>();
    EXPECT_EQ(&s, &t.app().module<Second>());
    EXPECT_TRUE(t.app().hasModule<First>());
  }
  // Compared outside the block, as the two destructor entries appear only once the TestApp is
  // gone.
  EXPECT_EQ(Recorder::log(), (std::vector<std::string>{"first+", "second+", "second-", "first-"}));
}

TEST(App, AModuleThatNeedsItselfWhileMadeIsAClearError) {
  TestApp t(unstarted());
  // A try block and not EXPECT_THROW, because the message is checked as well as the type.
  try {
    t.app().module<SelfNeeding>();
    FAIL() << "no error";
  } catch (const std::logic_error& e) {
    EXPECT_NE(std::string(e.what()).find("needs itself"), std::string::npos);
  }
  // The failed attempt must not leave an entry behind that looks like a finished module.
  EXPECT_FALSE(t.app().hasModule<SelfNeeding>());
}

TEST(App, EachTestGetsAFreshAppAndTheCurrentOneIsReachable) {
  TestApp a;
  EXPECT_EQ(&game::app(), &a.app());
  a.app().settings().set("x", 1);
  {
    // While b lives it is the current app, and its settings know nothing of the x stored in a.
    // When it goes, a becomes current again.
    TestApp b;
    EXPECT_EQ(&game::app(), &b.app());
    EXPECT_FALSE(b.app().settings().get("x"));
  }
  EXPECT_EQ(&game::app(), &a.app());
}

TEST(App, StartMakesTheGlobalModules) {
  TestApp t;
  // Nothing in the test asks for these modules first, so the start must have made them.
  EXPECT_TRUE(t.app().hasModule<game::Constants>());
  EXPECT_TRUE(t.app().hasModule<game::ActivityIndicatorManager>());
  EXPECT_NE(t.app().nativeWrapper().extension(), nullptr);
}

}  // namespace
