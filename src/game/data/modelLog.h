#pragma once
#include <functional>
#include <string>

namespace game::data {

// Where the model writes its log lines (category, text); the app points it at its logger.
using LogFn = std::function<void(const std::string& category, const std::string& text)>;

inline void writeLog(const LogFn& log, const std::string& category, const std::string& text) {
  if (log) log(category, text);
}

}  // namespace game::data
