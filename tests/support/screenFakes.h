#pragma once
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "network/discoveryStripInterface.h"
#include "network/socialInterface.h"

namespace testing_support {

// The social network: logs each call ("challenge fb2"); pictures are handed over when the
// test says so, a challenge's callback is kept until the test runs it.
class FakeSocial : public game::SocialInterface {
 public:
  void getFriendPicture(const std::string& fbId, std::function<void(const std::string&)> cb) override;
  void challenge(const std::string& fbId, game::Command cb) override;
  void share(const game::data::MatchPtr& match) override;
  void guestFacebookLogin() override;

  // Hands every waiting caller of that picture the file name; false when none waits.
  bool deliverPicture(const std::string& fbId, const std::string& file);
  std::vector<std::string> calls;
  std::vector<game::Command> challenges;
  std::multimap<std::string, std::function<void(const std::string&)>> pictures;
};

// The cross-promotion strip: getDiscovery is kept until the test answers it with `entries`;
// an icon's image exists once the test lists its file in `downloaded`; an entry's action logs
// "func NAME" in `calls`.
class FakeStrip : public game::DiscoveryStripInterface {
 public:
  void getDiscovery(game::Command cb) override;
  std::optional<std::vector<game::DiscoveryEntry>> getIconInfo() const override { return held; }
  int getMaxIcons() const override { return 4; }
  std::string getName(const engine::Json& item) const override { return item.value("Name", std::string()); }
  engine::DisplayObjectPtr getImage(const std::string& fileName) override;
  bool canLaunchApp(const engine::Json& appUrl) const override { return appUrl.is_string() && appUrl == "app://own"; }
  void clear() override;

  // Holds `names` as the strip list and runs the waiting callbacks.
  void answer(const std::vector<std::string>& names);
  std::optional<std::vector<game::DiscoveryEntry>> held;
  std::vector<game::Command> waiting;
  std::vector<std::string> downloaded;
  std::vector<std::string> calls;
};

}  // namespace testing_support
