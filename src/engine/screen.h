#pragma once
#include <string>

#include "engine/geometry.h"
#include "engine/json.h"

namespace engine {

// What the game may ask of the device: its flavour, model, pixel size and info values.
struct DeviceProfile {
  int pixelWidth = 640, pixelHeight = 960;
  std::string platform = "ios";  // "ios" or "android": the platform flavour
  std::string model = "Desktop";
  std::string environment = "device";
  std::string platformVersion = "1.0";
  Json info = Json::object();  // native info values by key (region, edition, ...)

  bool isAndroid() const { return platform == "android"; }
  // Reads a profile; unknown keys are ignored, wrong types keep the defaults. Throws
  // std::runtime_error with a clear message when the text is not a JSON object.
  static DeviceProfile fromJson(const Json& j);
  static DeviceProfile load(const std::string& path);
};

// The 320 x 480 content area letterboxed onto the device's pixels.
struct ScreenMetrics {
  static constexpr double contentWidth = 320, contentHeight = 480;
  double scale = 2;  // pixels per content unit
  double viewableContentWidth = 320, viewableContentHeight = 480;
  double screenOriginX = 0, screenOriginY = 0;  // content coordinates of the screen's top-left
  int pixelWidth = 640, pixelHeight = 960;

  static ScreenMetrics forPixels(int w, int h);
  Point pixelToContent(double px, double py) const {
    return {px / scale + screenOriginX, py / scale + screenOriginY};
  }
  Point contentToPixel(double cx, double cy) const {
    return {(cx - screenOriginX) * scale, (cy - screenOriginY) * scale};
  }
};

}  // namespace engine
