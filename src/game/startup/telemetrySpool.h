#pragma once
#include <cstddef>
#include <deque>
#include <string>

namespace game {

class App;

// The tracking events handed to a present platform SDK while the log category "TRACKING" is
// on, oldest first, for the local telemetry viewer. Memory only; it keeps the newest
// kMaxRecords so a long session cannot grow it without end.
class TelemetrySpool {
 public:
  static constexpr std::size_t kMaxRecords = 2000;
  struct Record {
    std::string name;
    int id = 0;  // 0: the name has no id on this platform and edition
    std::string date;
  };

  explicit TelemetrySpool(App& app) : app_(app) {}
  void addEvent(const std::string& name, int id);
  const std::deque<Record>& getEvents() const { return events_; }

 private:
  bool trackingOn();
  App& app_;
  std::deque<Record> events_;
};

}  // namespace game
