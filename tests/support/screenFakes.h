#pragma once
#include <functional>
#include <map>
#include <string>
#include <vector>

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

}  // namespace testing_support
