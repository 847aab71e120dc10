#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/json.h"

namespace sdk {

// The platform SDK's tracking events waiting to be posted: a file of JSON lines, one event
// per line, each with its sequence number "seq". Every append is one write(2) of one whole
// line to a file opened for appending, so a crash of the process loses no event that was
// handed over; a line torn by a power cut is skipped (and cut off) when the file is opened
// again. No sync per event: the kernel keeps what a dying process wrote.
class TrackingOutbox {
 public:
  // At most this many events stay in the file; the oldest go first.
  static constexpr std::size_t kMaxEvents = 999;
  // Kept when the bound is reached, so the file is not rewritten at every later event.
  static constexpr std::size_t kKeepOnTrim = 900;

  // Opens (or creates) the file at `path`. Sequence numbers continue after the highest one
  // in the file and after `firstFreeSeq - 1` (numbers already posted and dropped).
  TrackingOutbox(std::string path, std::uint64_t firstFreeSeq);
  ~TrackingOutbox();
  TrackingOutbox(const TrackingOutbox&) = delete;
  TrackingOutbox& operator=(const TrackingOutbox&) = delete;

  // Stores the event with the next sequence number, which it returns (0 when the file
  // cannot be written; the event is then lost and the reason kept in lastError()).
  std::uint64_t append(engine::Json event);
  // The oldest `max` events, each with its "seq".
  std::vector<engine::Json> oldest(std::size_t max) const;
  // Drops every event whose sequence number is `seq` or lower.
  void dropThrough(std::uint64_t seq);

  std::size_t size() const { return lines_.size(); }
  std::uint64_t nextSeq() const { return nextSeq_; }
  const std::string& path() const { return path_; }
  const std::string& lastError() const { return error_; }

  // The events of a file's text: lines that decode to an object with a whole "seq" above 0;
  // anything else (a torn or garbled line) is skipped.
  static std::vector<engine::Json> parse(const std::string& text);

 private:
  struct Line {
    std::uint64_t seq;
    std::string text;  // without the line break
  };
  bool openForAppend();
  bool rewrite();
  std::string path_;
  std::vector<Line> lines_;
  std::uint64_t nextSeq_ = 1;
  int fd_ = -1;
  std::string error_;
};

}  // namespace sdk
