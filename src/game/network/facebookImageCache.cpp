/*
 * Downloads profile pictures into the temporary directory and keeps track of which ones are there.
 * getFriendPicture() answers from cached_, joins a download already pending, starts one or queues
 * it; start() fetches and checks the file, and onDone() settles the result, retries or evicts,
 * then refills the free slots. pending_ holds the callbacks of an id from its request to its end.
 * cached_ and lru_ must name the same ids, since cached_ stores iterators into lru_.
 */
#include "network/facebookImageCache.h"

#include <memory>

#include "app.h"
#include "engine/imageCache.h"
#include "engine/net/httpClient.h"
#include "network/answerDecoder.h"
#include "network/facebookManager.h"
#include "plugins/nativeWrapper.h"
#include "startup/utils.h"

namespace game {

FacebookImageCache& App::facebookImageCache() { return module<FacebookImageCache>(); }

namespace {
constexpr const char* kLog = "FACEBOOK_FRIEND";

// Plain comparisons keep the test free of the locale and of negative char values, which
// std::isalnum must not be given.
bool isAsciiAlnum(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
}  // namespace

FacebookImageCache::FacebookImageCache(App& app) : app_(app) {}
FacebookImageCache::~FacebookImageCache() = default;

bool FacebookImageCache::isValidId(const std::string& fbId) {
  if (fbId.empty() || fbId.size() > 64) return false;
  for (char c : fbId)
    if (!isAsciiAlnum(c)) return false;
  return true;
}

bool FacebookImageCache::isPictureFileName(const std::string& name) {
  const std::string tail = ".png";
  // At least one id character must be left: "fb.png" has 6 characters and fails, "fb7.png" has 7
  // and yields the id "7".
  if (name.size() <= 2 + tail.size() || name.compare(0, 2, "fb") != 0 ||
      name.compare(name.size() - tail.size(), tail.size(), tail) != 0)
    return false;
  return isValidId(name.substr(2, name.size() - 2 - tail.size()));
}

// Leaves cached_ and lru_ as they are, so it belongs before the first download;
// FacebookManager::init() runs it once.
void FacebookImageCache::clearFacebookImageCache() {
  auto& files = app_.rt().files();
  for (const auto& name : files.list(engine::BaseDir::temporary))
    if (isPictureFileName(name)) files.remove(name, engine::BaseDir::temporary);
}

void FacebookImageCache::remember(const std::string& fbId) {
  if (auto it = cached_.find(fbId); it != cached_.end()) {
    lru_.splice(lru_.begin(), lru_, it->second);  // moves the node: no allocation on a hit
    return;
  }
  lru_.push_front(fbId);
  cached_.emplace(fbId, lru_.begin());
}

std::optional<std::string> FacebookImageCache::getFriendPicture(const std::string& fbId, Callback cb) {
  if (!isValidId(fbId)) {
    app_.utils().log(kLog, "a picture of an id that is not 1 to 64 letters or digits is refused");
    return std::nullopt;
  }
  std::string file = getPictureFileName(fbId);
  if (auto it = cached_.find(fbId); it != cached_.end()) {
    lru_.splice(lru_.begin(), lru_, it->second);
    if (cb) cb(file);
    return file;
  }
  if (auto it = pending_.find(fbId); it != pending_.end()) {
    if (cb) it->second.push_back(std::move(cb));
    return std::nullopt;
  }
  // The entry is made even without a callback, since it marks the id as under way and lets later
  // requests join instead of loading twice.
  auto& entry = pending_[fbId];
  if (cb) entry.push_back(std::move(cb));
  if (inFlight_ <= startAtOnceBelow) {
    start(fbId);
    return std::nullopt;
  }
  waiting_.push_front(fbId);
  // The oldest request gives way: a 13th drops the back one together with its callbacks.
  while (waiting_.size() > maxWaiting) {
    pending_.erase(waiting_.back());
    waiting_.pop_back();
  }
  return std::nullopt;
}

void FacebookImageCache::start(const std::string& fbId) {
  ++inFlight_;
  engine::net::HttpRequest req;
  req.url = app_.facebookManager().apiBase() + fbId + "/picture?width=100&height=100";
  app_.utils().log(kLog, "GET " + req.url);
  // The weak pointer expires with this object, so a late answer touches no member.
  std::weak_ptr<const void> alive = alive_;
  auto done = [this, alive, fbId](const engine::net::HttpCompletion& c) {
    if (!alive.lock()) return;
    bool ok = false;
    auto& files = app_.rt().files();
    if (!c.isError) {
      // Whatever the status, only a picture that loads counts.
      engine::ImageCache probe;
      ok = probe.get(files.path(getPictureFileName(fbId), engine::BaseDir::temporary)) != nullptr;
    }
    // What is no picture is not kept under a picture's name.
    if (!ok) files.remove(getPictureFileName(fbId), engine::BaseDir::temporary);
    onDone(fbId, ok);
  };
  req.maxBodyBytes = AnswerDecoder::maxPictureBytes;
  const std::string dir = app_.rt().files().dir(engine::BaseDir::temporary);
  if (download_) return download_(req, dir, getPictureFileName(fbId), std::move(done));
  // The client writes to a temporary file and renames it into place only once whole.
  app_.http().download(req, dir, getPictureFileName(fbId), std::move(done));
}

void FacebookImageCache::onDone(const std::string& fbId, bool ok) {
  --inFlight_;
  std::vector<Callback> callbacks;
  if (auto it = pending_.find(fbId); it != pending_.end()) {
    callbacks = std::move(it->second);
    pending_.erase(it);
  }
  if (!ok) {
    int& count = retryCounts_[fbId];
    if (count <= maxRetries) {
      ++count;
      if (callbacks.empty()) retryCounts_.erase(fbId);
      // The first call makes a new pending entry and starts or queues the download; the others
      // join it.
      for (auto& cb : callbacks) getFriendPicture(fbId, std::move(cb));
    } else {
      retryCounts_.erase(fbId);
      app_.utils().log(kLog, "the picture of ", fbId, " could not be downloaded");
    }
    // A failure frees a slot like a success: the queue must not stall.
    startWaiting();
    return;
  }
  retryCounts_.erase(fbId);
  std::string file = getPictureFileName(fbId);
  // Remembered before the callbacks run, so one that asks for the same id again gets a hit.
  // Eviction follows them, so it cannot take the file away before they are called.
  remember(fbId);
  for (auto& cb : callbacks)
    if (cb) cb(file);
  if (cached_.size() > keepOnLowSpace) {
    while (cached_.size() > keepOnLowSpace && app_.nativeWrapper().getFreeSpace() < lowSpaceBytes) evict(lru_.back());
  }
  while (cached_.size() > maxPictures) evict(lru_.back());
  startWaiting();
}

void FacebookImageCache::evict(const std::string& fbId) {
  app_.rt().files().remove(getPictureFileName(fbId), engine::BaseDir::temporary);
  if (auto it = cached_.find(fbId); it != cached_.end()) {
    // fbId may refer to this very node, so it is not read after the erase; the map entry goes by
    // its iterator.
    lru_.erase(it->second);
    cached_.erase(it);
  }
}

void FacebookImageCache::startWaiting() {
  while (!waiting_.empty() && inFlight_ <= startAtOnceBelow) {
    // Copied because pop_front() destroys the string.
    std::string id = waiting_.front();
    waiting_.pop_front();
    start(id);
  }
}

}  // namespace game
