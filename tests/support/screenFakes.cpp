#include "support/screenFakes.h"

#include <algorithm>

#include "engine/shapes.h"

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
  // Callbacks are copied out and their entries erased before the first one runs, so a callback
  // that asks for the same picture again starts a new wait.
  std::vector<std::function<void(const std::string&)>> waiting;
  for (auto it = from; it != to; ++it) waiting.push_back(it->second);
  pictures.erase(from, to);
  for (auto& cb : waiting) cb(file);
  return true;
}

void FakeStrip::getDiscovery(game::Command cb) {
  calls.push_back("getDiscovery");
  if (!held) waiting.push_back(std::move(cb));
}

engine::DisplayObjectPtr FakeStrip::getImage(const std::string& fileName) {
  if (std::find(downloaded.begin(), downloaded.end(), fileName) == downloaded.end()) return nullptr;
  auto icon = engine::Rect::create(nullptr, 0, 0, 80, 80);
  icon->setFillColor(0.2, 0.5, 0.9, 1);
  return icon;
}

void FakeStrip::clear() {
  calls.push_back("clear");
  held.reset();
}

void FakeStrip::answer(const std::vector<std::string>& names) {
  std::vector<game::DiscoveryEntry> list;
  for (const auto& n : names) {
    game::DiscoveryEntry e;
    e.item = engine::Json{{"Name", n}, {"AppUrl", n == "Own" ? "app://own" : "app://other"}};
    // The action logs through this fake, so it must not run after the fake is gone.
    e.func = [this](const engine::Json& item) { calls.push_back("func " + item.value("Name", std::string())); };
    list.push_back(std::move(e));
  }
  held = std::move(list);
  // The list is already held here, so callbacks can read it through getIconInfo().
  auto cbs = std::move(waiting);
  waiting.clear();
  for (auto& cb : cbs)
    if (cb) cb();
}

}  // namespace testing_support
