#include "support/screenFakes.h"

namespace testing_support {

void FakeSocial::getFriendPicture(const std::string& fbId, std::function<void(const std::string&)> cb) {
  calls.push_back("getFriendPicture " + fbId);
  pictures.emplace(fbId, std::move(cb));
}

void FakeSocial::challenge(const std::string& fbId, game::Command cb) {
  calls.push_back("challenge " + fbId);
  challenges.push_back(std::move(cb));
}

void FakeSocial::share(const game::data::MatchPtr& match) {
  calls.push_back("share " + (match && match->id ? match->id->text() : std::string("?")));
}

void FakeSocial::guestFacebookLogin() { calls.push_back("guestFacebookLogin"); }

bool FakeSocial::deliverPicture(const std::string& fbId, const std::string& file) {
  auto [from, to] = pictures.equal_range(fbId);
  if (from == to) return false;
  std::vector<std::function<void(const std::string&)>> waiting;
  for (auto it = from; it != to; ++it) waiting.push_back(it->second);
  pictures.erase(from, to);
  for (auto& cb : waiting) cb(file);
  return true;
}

}  // namespace testing_support
