/*
 * Matches logged lines against an operation name and keeps one render continuation until it is run
 * by hand or on a later frame.
 */
#include "recordingListener.h"

#include <algorithm>

namespace turn_test {

std::vector<std::string> RecordingListener::filter(const std::vector<std::string>& lines, const std::string& op) {
  std::vector<std::string> out;
  for (const auto& c : lines)
    if (c == op || c.rfind(op + " ", 0) == 0) out.push_back(c);
  return out;
}

int RecordingListener::count(const std::string& line) const {
  return static_cast<int>(std::count(calls.begin(), calls.end(), line));
}

bool RecordingListener::finishRender() {
  if (!pending) return false;
  // The continuation is taken out before it runs, because it may lead to another onDoRender.
  // Clearing `pending` afterwards would throw that new one away.
  auto cmd = std::move(pending);
  pending = nullptr;
  cmd();
  return true;
}

void RecordingListener::onWordRenderData(std::shared_ptr<const game::GuessData> g, int row) {
  lastRecord = std::move(g);
  lastRecordRow = row;
  log("onWordRenderData", row);
}

// The scheduled call runs whatever is pending by then, and does nothing if a test has already
// finished the render.
void RecordingListener::onDoRender(Continuation cmd) {
  log("onDoRender");
  pending = std::move(cmd);
  if (autoRender)
    rt_.performWithDelay(0, [this] { finishRender(); });
}

}  // namespace turn_test
