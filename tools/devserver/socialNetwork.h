#pragma once
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace devserver {

// One account of the social network: what its login hands the game.
struct SocialUser {
  std::string id, name, token;
};

// The social network the double stands in for: its accounts with their access tokens, who
// is friends with whom, revoked tokens, the sign-in's one-time codes and the dialogs the game
// posted. Every call may come from any thread. Tests steer it through the controls.
class SocialNetwork {
 public:
  static constexpr std::size_t defaultPageSize = 25;
  static constexpr std::int64_t codeLifetimeMs = 10 * 60 * 1000;

  explicit SocialNetwork(std::vector<SocialUser> accounts);

  std::optional<SocialUser> account(const std::string& id) const;
  // The account whose current token this is; nothing for an unknown or revoked one.
  std::optional<SocialUser> accountOfToken(const std::string& token) const;
  // The token is the account's current one (compared in constant time).
  bool tokenMatches(const std::string& id, const std::string& token) const;
  std::vector<SocialUser> accounts() const;

  // --- controls
  // Adds (or renames) an account and returns it with its new token.
  SocialUser addAccount(const std::string& id, const std::string& name);
  // The account's friends; without a list set, every other account is a friend.
  void setFriends(const std::string& id, std::vector<std::string> friendIds);
  // The account's current token stops working; its next sign-in gets a new one.
  void revokeToken(const std::string& id);
  // Friends per page when the request names no `limit`; 0 restores the default.
  void setPageSize(std::size_t n);

  std::vector<std::string> friendsOf(const std::string& id) const;
  std::size_t pageSize(std::size_t requested) const;

  // --- sign-in: a code per account link, used once, for `codeLifetimeMs`.
  std::string issueCode(const std::string& id, std::int64_t nowMs);
  std::optional<SocialUser> redeemCode(const std::string& code, std::int64_t nowMs);

  // --- dialogs posted by the game ("apprequests", "feed"), oldest first; recordPost returns
  // the post's number, from 1.
  struct Post {
    std::string kind, from;
    std::map<std::string, std::string> params;
  };
  std::size_t recordPost(Post p);
  std::vector<Post> posts() const;

 private:
  std::vector<SocialUser>::iterator find(const std::string& id);
  mutable std::mutex mutex_;
  std::vector<SocialUser> accounts_;
  std::map<std::string, std::vector<std::string>> friends_;
  struct Code {
    std::string id;
    std::int64_t expires;
  };
  std::map<std::string, Code> codes_;
  std::deque<std::string> codeOrder_;
  std::vector<Post> posts_;
  std::size_t postCount_ = 0;
  std::size_t pageSize_ = 0;
};

}  // namespace devserver
