/*
 * Sends log lines to the console by category and, when LogToFile is on, to a file in the temporary
 * directory. The Logging table and the LogToFile switch are read on first use and then kept. The
 * file is opened by the first line that needs it, and errors take a separate path to the native
 * log.
 */
#include <fcntl.h>
#include <unistd.h>

#include <cctype>
#include <ctime>

#include "app.h"
#include "plugins/nativeWrapper.h"
#include "startup/constants.h"
#include "startup/utils.h"
#include "startup/variables.h"

namespace game {

void Utils::fetchLogging() {
  if (loggingFetched_) return;
  loggingFetched_ = true;
  const engine::Json* l = app_.variables().get("Logging");
  if (l && l->is_object()) logging_ = *l;
}

// File logging makes every category count as on, because logValues writes to the file whatever the
// filter says.
bool Utils::isLogging(const std::string& category) {
  fetchLogging();
  if (logging_) {
    auto it = logging_->find(category);
    if (it != logging_->end() && it->is_boolean() && it->get<bool>()) return true;
  }
  if (!logToFile_) logToFile_ = Constants::flagSwitch(app_.variables(), {"LogToFile"}, false);
  return *logToFile_;
}

void Utils::logValues(const std::string& category, const std::vector<std::string>& values) {
  fetchLogging();
  // Without a Logging table every category is off and nothing is reported.
  if (logging_) {
    auto it = logging_->find(category);
    // Storing the unknown category as off means this error is reported once for it, not on each
    // line.
    if (it == logging_->end()) {
      (*logging_)[category] = false;
      printError("LOGGING: Log Filter " + category + " is being used but was not set");
    } else if (it->is_boolean() && it->get<bool>()) {
      print(category, values);
    }
  }
  // Read here rather than from constants: constants log while they are made.
  if (!logToFile_) logToFile_ = Constants::flagSwitch(app_.variables(), {"LogToFile"}, false);
  if (!*logToFile_) return;
  // One attempt only: after a failed open, later lines skip the file.
  if (!logFileTried_) openLogFile();
  if (!logFile_.is_open()) return;
  logFile_ << category << ' ';
  for (auto& v : values) logFile_ << v;
  logFile_ << '\n';
  // Flushed line by line, so what was logged is not left in the stream's buffer if the process
  // dies.
  logFile_.flush();
}

void Utils::openLogFile() {
  logFileTried_ = true;
  std::time_t t = static_cast<std::time_t>(app_.rt().wallSeconds());
  std::tm local{};
  localtime_r(&t, &local);
  char stamp[128] = "";
  std::strftime(stamp, sizeof stamp, "%c", &local);
  std::string name = "log";
  // The locale's date text may hold spaces, colons or slashes; these become underscores, so
  // 14:02:09 ends up as 14_02_09 in the name.
  for (const char* p = stamp; *p; ++p) {
    unsigned char ch = static_cast<unsigned char>(*p);
    name += std::isalnum(ch) || ch == '-' || ch == '.' ? static_cast<char>(ch) : '_';
  }
  std::string path = app_.rt().files().path(name, engine::BaseDir::temporary);
  // Made first with the player's rights alone; the stream then keeps them.
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd >= 0) ::close(fd);
  logFile_.open(path, std::ios::out | std::ios::trunc);
  if (logFile_.is_open()) logPath_ = path;
  else printError("LOGGING: cannot create the log file " + path);
}

void Utils::printErrorValues(const std::vector<std::string>& values) {
  std::string line;
  // Each value is followed by a tab, the last one included.
  for (auto& v : values) line += v + '\t';
  // The Windows simulator only has the console, which is silent.
  if (app_.rt().profile().platform == "Win") return print(line);
  app_.nativeWrapper().logError(line);
}

}  // namespace game
