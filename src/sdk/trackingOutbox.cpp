#include "sdk/trackingOutbox.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "engine/files.h"

namespace sdk {

namespace {

std::uint64_t seqOf(const engine::Json& line) {
  auto it = line.find("seq");
  if (it == line.end() || !it->is_number_integer() || it->get<std::int64_t>() <= 0) return 0;
  return it->get<std::uint64_t>();
}

}  // namespace

std::vector<engine::Json> TrackingOutbox::parse(const std::string& text) {
  std::vector<engine::Json> out;
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t end = text.find('\n', pos);
    if (end == std::string::npos) break;  // a last line without its break is torn
    // Through the bounded reader: a line nested far too deep would overflow the stack when dumped.
    engine::Json j = engine::parseJson(std::string_view(text).substr(pos, end - pos)).value_or(engine::Json());
    if (j.is_object() && seqOf(j) > 0) out.push_back(std::move(j));
    pos = end + 1;
  }
  return out;
}

TrackingOutbox::TrackingOutbox(std::string path, std::uint64_t firstFreeSeq)
    : path_(std::move(path)), nextSeq_(std::max<std::uint64_t>(firstFreeSeq, 1)) {
  std::string why;
  auto text = engine::readFile(path_, &why);
  // A file that is there but cannot be read (a FIFO, a link to a device, far too large) is
  // replaced by a fresh one: appending to it could block the start or write somewhere else.
  bool clean = why.empty();
  if (text) {
    std::size_t lineCount = static_cast<std::size_t>(std::count(text->begin(), text->end(), '\n'));
    for (auto& j : parse(*text)) {
      std::uint64_t seq = seqOf(j);
      nextSeq_ = std::max(nextSeq_, seq + 1);
      lines_.push_back({seq, j.dump()});
    }
    clean = lines_.size() == lineCount && (text->empty() || text->back() == '\n');
  }
  // A torn or garbled line is cut off now, so the next append starts on a line of its own.
  if (!clean || lines_.size() > kMaxEvents) {
    if (lines_.size() > kMaxEvents) lines_.erase(lines_.begin(), lines_.end() - static_cast<std::ptrdiff_t>(kKeepOnTrim));
    rewrite();
  }
  openForAppend();
}

TrackingOutbox::~TrackingOutbox() {
  if (fd_ >= 0) ::close(fd_);
}

bool TrackingOutbox::openForAppend() {
  if (fd_ >= 0) ::close(fd_);
  // Never through a link, never waiting on a FIFO, and only ever onto a regular file.
  fd_ = ::open(path_.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
  if (fd_ < 0) {
    error_ = "cannot open " + path_ + ": " + std::strerror(errno);
    return false;
  }
  struct stat st {};
  if (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd_);
    fd_ = -1;
    error_ = "cannot append to " + path_ + ": not a regular file";
    return false;
  }
  return true;
}

bool TrackingOutbox::rewrite() {
  std::string data;
  for (auto& l : lines_) data += l.text + '\n';
  std::string err;
  if (!engine::writeFileAtomic(path_, data, &err)) {
    error_ = err;
    return false;
  }
  // The old descriptor points at the replaced file.
  return openForAppend();
}

std::uint64_t TrackingOutbox::append(engine::Json event) {
  if (lines_.size() >= kMaxEvents) {
    lines_.erase(lines_.begin(), lines_.end() - static_cast<std::ptrdiff_t>(kKeepOnTrim - 1));
    rewrite();
  }
  if (fd_ < 0 && !openForAppend()) return 0;
  std::uint64_t seq = nextSeq_;
  event["seq"] = seq;
  std::string text = event.dump();
  std::string line = text + '\n';
  ssize_t n;
  do {
    n = ::write(fd_, line.data(), line.size());
  } while (n < 0 && errno == EINTR);
  if (n != static_cast<ssize_t>(line.size())) {
    error_ = n < 0 ? std::string("cannot write ") + path_ + ": " + std::strerror(errno) : "short write to " + path_;
    // A partial line would glue onto the next one: cut the file back to whole lines.
    if (n > 0) rewrite();
    return 0;
  }
  ++nextSeq_;
  lines_.push_back({seq, std::move(text)});
  return seq;
}

std::vector<engine::Json> TrackingOutbox::oldest(std::size_t max) const {
  std::vector<engine::Json> out;
  for (std::size_t i = 0; i < lines_.size() && i < max; ++i)
    out.push_back(engine::Json::parse(lines_[i].text, nullptr, false));
  return out;
}

void TrackingOutbox::dropThrough(std::uint64_t seq) {
  auto keep = std::find_if(lines_.begin(), lines_.end(), [seq](const Line& l) { return l.seq > seq; });
  if (keep == lines_.begin()) return;
  lines_.erase(lines_.begin(), keep);
  rewrite();
}

}  // namespace sdk
