#pragma once
#include <memory>
#include <string>

#include "engine/json.h"

namespace engine {

class DisplayObject;

struct EnterFrameEvent {
  double time = 0;   // ms since start
  long frame = 0;
};

enum class SystemEventType { applicationStart, applicationSuspend, applicationResume, applicationExit };
const char* systemEventName(SystemEventType t);

struct SystemEvent {
  SystemEventType type;
};

struct KeyEvent {
  std::string keyName;  // "back", "menu", "volumeUp", "volumeDown", or a letter/name
  std::string phase;    // "down" or "up"
};

enum class TouchPhase { began, moved, ended, cancelled };
const char* touchPhaseName(TouchPhase p);

struct TouchEvent {
  TouchPhase phase = TouchPhase::began;
  double x = 0, y = 0;            // content coordinates
  double xStart = 0, yStart = 0;  // where the touch began
  int id = 0;
  std::weak_ptr<DisplayObject> target;
};

struct TapEvent {
  double x = 0, y = 0;
  int numTaps = 1;
  std::weak_ptr<DisplayObject> target;
};

// A named, app-wide event with a JSON payload ("purchase", "refreshDiscovery", ...).
struct RuntimeEvent {
  std::string name;
  Json data;
};

}  // namespace engine
