#include "engine/backend.h"

#include "engine/audio.h"

namespace engine {

std::unique_ptr<AudioDevice> Backend::makeAudio() { return std::make_unique<RecordingAudio>(); }

}  // namespace engine
