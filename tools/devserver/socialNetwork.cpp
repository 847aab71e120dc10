/*
 * Keeps the accounts, friend lists, sign-in codes and recorded posts of the social network in
 * memory, all under one mutex. Lookups return copies, so callers work on them without the lock. A
 * sign-in issues a code for an account, and redeeming it gives back the account with its current
 * token, which later calls present. Codes and posts are capped, the oldest going first.
 */
#include "devserver/socialNetwork.h"

#include <algorithm>

#include "devserver/secrets.h"

namespace devserver {

namespace {
constexpr std::size_t kMaxCodes = 1000;
constexpr std::size_t kMaxPosts = 10000;
constexpr std::size_t kMaxPageSize = 5000;
}  // namespace

SocialNetwork::SocialNetwork(std::vector<SocialUser> accounts) : accounts_(std::move(accounts)) {}

// Takes no lock: the caller must hold mutex_ and use the iterator only while holding it.
std::vector<SocialUser>::iterator SocialNetwork::find(const std::string& id) {
  return std::find_if(accounts_.begin(), accounts_.end(), [&](const SocialUser& u) { return u.id == id; });
}

std::optional<SocialUser> SocialNetwork::account(const std::string& id) const {
  std::lock_guard lock(mutex_);
  for (const auto& u : accounts_)
    if (u.id == id) return u;
  return std::nullopt;
}

std::optional<SocialUser> SocialNetwork::accountOfToken(const std::string& token) const {
  // An empty token never matches, even if an account were set up with an empty one.
  if (token.empty()) return std::nullopt;
  std::lock_guard lock(mutex_);
  for (const auto& u : accounts_)
    if (sameSecret(u.token, token)) return u;
  return std::nullopt;
}

// Must not lock here, because account() takes the same mutex, which is not recursive.
bool SocialNetwork::tokenMatches(const std::string& id, const std::string& token) const {
  auto u = account(id);
  return u && !token.empty() && sameSecret(token, u->token);
}

std::vector<SocialUser> SocialNetwork::accounts() const {
  std::lock_guard lock(mutex_);
  return accounts_;
}

SocialUser SocialNetwork::addAccount(const std::string& id, const std::string& name) {
  std::lock_guard lock(mutex_);
  auto it = find(id);
  if (it == accounts_.end()) {
    accounts_.push_back({id, name, randomHex(20)});
    return accounts_.back();
  }
  // A known account keeps its token and only its name changes.
  it->name = name;
  return *it;
}

void SocialNetwork::setFriends(const std::string& id, std::vector<std::string> friendIds) {
  std::lock_guard lock(mutex_);
  friends_[id] = std::move(friendIds);
}

void SocialNetwork::revokeToken(const std::string& id) {
  std::lock_guard lock(mutex_);
  if (auto it = find(id); it != accounts_.end()) it->token = randomHex(20);
}

void SocialNetwork::setPageSize(std::size_t n) {
  std::lock_guard lock(mutex_);
  pageSize_ = std::min(n, kMaxPageSize);
}

// An empty list that was set means no friends, while no list at all means everyone else.
std::vector<std::string> SocialNetwork::friendsOf(const std::string& id) const {
  std::lock_guard lock(mutex_);
  if (auto it = friends_.find(id); it != friends_.end()) return it->second;
  std::vector<std::string> out;
  for (const auto& u : accounts_)
    if (u.id != id) out.push_back(u.id);
  return out;
}

// A size from setPageSize wins over the request: set to 10, a limit of 50 still gives 10. With
// none set, a limit of 9000 is cut to 5000 and 0 gives 25.
std::size_t SocialNetwork::pageSize(std::size_t requested) const {
  std::lock_guard lock(mutex_);
  if (pageSize_ != 0) return pageSize_;
  if (requested != 0) return std::min(requested, kMaxPageSize);
  return defaultPageSize;
}

std::string SocialNetwork::issueCode(const std::string& id, std::int64_t nowMs) {
  std::string code = randomHex(16);
  std::lock_guard lock(mutex_);
  codes_[code] = {id, nowMs + codeLifetimeMs};
  codeOrder_.push_back(code);
  // The order list also keeps codes already redeemed, so the cap counts codes issued; erasing one
  // that is gone does nothing.
  while (codeOrder_.size() > kMaxCodes) {
    codes_.erase(codeOrder_.front());
    codeOrder_.pop_front();
  }
  return code;
}

std::optional<SocialUser> SocialNetwork::redeemCode(const std::string& code, std::int64_t nowMs) {
  std::string id;
  {
    std::lock_guard lock(mutex_);
    auto it = codes_.find(code);
    if (it == codes_.end()) return std::nullopt;
    // Copied first, because the erase invalidates the iterator.
    Code c = it->second;
    codes_.erase(it);  // used once, whatever follows
    // A code issued at 0 ms still works at 600000 and is refused from 600001.
    if (c.expires < nowMs) return std::nullopt;
    id = c.id;
  }
  // Called after the block has released the mutex, since account() locks it again.
  return account(id);
}

std::size_t SocialNetwork::recordPost(Post p) {
  std::lock_guard lock(mutex_);
  if (posts_.size() >= kMaxPosts) posts_.erase(posts_.begin());
  posts_.push_back(std::move(p));
  // The number keeps rising when old posts are dropped: post 10001 pushes out the first and is
  // still number 10001.
  return ++postCount_;
}

std::vector<SocialNetwork::Post> SocialNetwork::posts() const {
  std::lock_guard lock(mutex_);
  return posts_;
}

}  // namespace devserver
