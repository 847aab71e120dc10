/*
 * Feeds "notification" events into a test app and checks what comes of them: a registration token
 * goes straight into the settings file, and a remote notification is passed on as
 * "pushNotification".
 */
#include <gtest/gtest.h>

#include "app.h"
#include "startup/settings.h"
#include "support/testApp.h"

namespace {

using engine::Json;
using testing_support::TestApp;

std::optional<std::string> stored(TestApp& t) {
  return t.rt().files().read(game::Settings::fileName, engine::BaseDir::documents);
}

TEST(Notifications, ARegistrationTokenIsStoredAndSavedAtOnce) {
  TestApp t;
  t.rt().dispatchEvent("notification", {{"type", "remoteRegistration"}, {"token", "a1b2c3"}});
  auto s = stored(t);
  ASSERT_TRUE(s);
  EXPECT_EQ(Json::parse(*s)["pushToken"], "a1b2c3");
}

TEST(Notifications, ARemoteNotificationBecomesTheAppWideEventAndChangesNoSetting) {
  TestApp t;
  int heard = 0;
  t.rt().addEventListener("pushNotification", [&](const engine::RuntimeEvent&) { ++heard; });
  t.rt().dispatchEvent("notification", {{"type", "remote"}, {"alert", "Your turn"}});
  EXPECT_EQ(heard, 1);
  // A registration without a token, a local notification and a value that is no object must all
  // pass without effect, so not even a settings file gets written.
  for (Json other : {Json{{"type", "remoteRegistration"}}, Json{{"type", "local"}}, Json("junk")})
    t.rt().dispatchEvent("notification", other);
  EXPECT_EQ(heard, 1);
  EXPECT_FALSE(stored(t));
}

}  // namespace
