#pragma once
#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/net/httpClient.h"

namespace game {

class App;

// The social network's profile pictures of players and friends, downloaded into the
// temporary directory a few at a time, newest request first, and handed out by file name.
// Pictures of earlier runs are deleted at boot; the least recently used go first when the
// device runs short of space or more than `maxPictures` are held.
class FacebookImageCache {
 public:
  using Callback = std::function<void(const std::string& file)>;
  static constexpr int startAtOnceBelow = 4;  // a download starts at once while <= 4 run
  static constexpr std::size_t maxWaiting = 12;
  static constexpr std::uint64_t lowSpaceBytes = 1048576;
  static constexpr std::size_t keepOnLowSpace = 100;
  static constexpr std::size_t maxPictures = 1000;
  static constexpr int maxRetries = 5;

  explicit FacebookImageCache(App& app);
  ~FacebookImageCache();

  // The file name at once when cached (the callback too), else nothing and the callback
  // once the download has stored it. A refused id, or a download dropped or failed for good,
  // never calls back.
  std::optional<std::string> getFriendPicture(const std::string& fbId, Callback cb = {});
  bool hasFriendPicture(const std::string& fbId) const { return cached_.count(fbId) != 0; }
  // Deletes the picture files ("fb" + id + ".png") of the temporary directory.
  void clearFacebookImageCache();

  // 1 to 64 ASCII letters or digits: distinct ids never share a file.
  static bool isValidId(const std::string& fbId);
  static std::string getPictureFileName(const std::string& fbId) { return "fb" + fbId + ".png"; }
  static bool isPictureFileName(const std::string& name);

  // How a picture is fetched into `dir`/`file`: the HTTP client's download unless replaced
  // (tests and benchmarks script it); `done` is called once, on a later frame.
  using Download = std::function<void(const engine::net::HttpRequest& req, const std::string& dir,
                                      const std::string& file, engine::net::HttpListener done)>;
  void setDownload(Download download) { download_ = std::move(download); }

  int downloadsInFlight() const { return inFlight_; }
  std::size_t waitingCount() const { return waiting_.size(); }
  std::size_t cachedCount() const { return cached_.size(); }
  // Most recently used first.
  std::vector<std::string> lastUsedImages() const { return {lru_.begin(), lru_.end()}; }

 private:
  void start(const std::string& fbId);
  void onDone(const std::string& fbId, bool ok);
  void startWaiting();
  void remember(const std::string& fbId);
  void evict(const std::string& fbId);
  App& app_;
  std::unordered_map<std::string, std::list<std::string>::iterator> cached_;
  std::list<std::string> lru_;
  std::map<std::string, std::vector<Callback>> pending_;
  std::list<std::string> waiting_;  // newest first
  std::map<std::string, int> retryCounts_;
  int inFlight_ = 0;
  Download download_;
  std::shared_ptr<const void> alive_ = std::make_shared<int>(0);
};

}  // namespace game
