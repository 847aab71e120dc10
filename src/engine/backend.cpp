/*
 * Supplies the defaults a backend can fall back on: audio that only records its plays, and
 * screenshots drawn offscreen.
 */
#include "engine/backend.h"

#include "engine/audio.h"
#include "engine/render/frame.h"

namespace engine {

std::unique_ptr<AudioDevice> Backend::makeAudio() { return std::make_unique<RecordingAudio>(); }

bool HeadlessBackend::screenshot(Runtime& rt, const std::string& path, std::string* error) {
  return render::screenshotOffscreen(rt, path, error);
}

}  // namespace engine
