#pragma once
#include <functional>
#include <string>

#include "closure/cmd.h"
#include "data/matchData.h"

namespace game {

// The social-network services (network/facebookManager, network/guestSocialInterface) as
// the round results and the summary use them. Answers come later, on the app's thread.
class SocialInterface {
 public:
  virtual ~SocialInterface() = default;

  // Hands over the picture's file name in the temporary directory once it is there (at once
  // when cached); a picture that never arrives never calls back.
  virtual void getFriendPicture(const std::string& fbId, std::function<void(const std::string& file)> cb) = 0;
  // Opens the request dialog that challenges the friend; `cb` runs once the request was
  // sent, or once the player declined to send it again.
  virtual void challenge(const std::string& fbId, Command cb) = 0;
  // Opens the feed dialog about the match; its result is not awaited.
  virtual void share(const data::MatchPtr& match) = 0;
  // Starts a guest's social-network log-in.
  virtual void guestFacebookLogin() = 0;
};

}  // namespace game
