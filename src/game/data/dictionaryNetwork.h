#pragma once
// What the dictionary needs of the online services, as small interfaces: the connectivity
// monitor and the dictionary download of the request layer.
#include <functional>
#include <string>

namespace game::data {

class Reachability {
 public:
  virtual ~Reachability() = default;
  // True when the last reachability update reported the network reachable.
  virtual bool isReachable() const = 0;
  // True until the first reachability update has been applied.
  virtual bool beforeFirstPoll() const = 0;
  // Calls `listener` at every reachability update, after the state is set.
  virtual void addListener(std::function<void()> listener) = 0;
};

class DictionaryDownloads {
 public:
  virtual ~DictionaryDownloads() = default;
  // Downloads the game server's word list into the file `fileName` of `directory`.
  // `completion` runs once the file is written after a success status. `failed` runs when
  // the download ends any other way (after its retries); it is only a notice: the request
  // layer still reports the failure as it does for a request without a failure handler.
  virtual void getDictionary(const std::string& directory, const std::string& fileName,
                             std::function<void()> completion, std::function<void()> failed) = 0;
};

}  // namespace game::data
