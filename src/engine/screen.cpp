/*
 * Builds a device profile from JSON, starting from the defaults, and works out how the content
 * area fits a screen of a given pixel size.
 */
#include "engine/screen.h"

#include <algorithm>
#include <stdexcept>

namespace engine {

DeviceProfile DeviceProfile::fromJson(const Json& j) {
  if (!j.is_object()) throw std::runtime_error("device profile: not a JSON object");
  DeviceProfile p;
  // A missing key, a non-integer or a number below 1 leaves the default in place.
  auto num = [&](const char* k, int& out) {
    if (j.contains(k) && j[k].is_number_integer() && j[k].get<int>() > 0) out = j[k].get<int>();
  };
  auto str = [&](const char* k, std::string& out) {
    if (j.contains(k) && j[k].is_string()) out = j[k].get<std::string>();
  };
  num("pixelWidth", p.pixelWidth);
  num("pixelHeight", p.pixelHeight);
  str("platform", p.platform);
  str("model", p.model);
  str("environment", p.environment);
  str("platformVersion", p.platformVersion);
  if (j.contains("info") && j["info"].is_object()) p.info = j["info"];
  return p;
}

DeviceProfile DeviceProfile::load(const std::string& path) {
  std::string why;
  auto j = readJsonFile(path, &why);
  if (!j) throw std::runtime_error("device profile: " + why);
  return fromJson(*j);
}

ScreenMetrics ScreenMetrics::forPixels(int w, int h) {
  ScreenMetrics m;
  // The floor of 1 keeps the scale above zero, as it is a divisor below.
  m.pixelWidth = std::max(1, w);
  m.pixelHeight = std::max(1, h);
  // The smaller ratio lets the whole content area fit: 640 x 1136 gives scale 2, viewable height
  // 568 and screenOriginY -44.
  m.scale = std::min(m.pixelWidth / contentWidth, m.pixelHeight / contentHeight);
  m.viewableContentWidth = m.pixelWidth / m.scale;
  m.viewableContentHeight = m.pixelHeight / m.scale;
  m.screenOriginX = -(m.viewableContentWidth - contentWidth) / 2;
  m.screenOriginY = -(m.viewableContentHeight - contentHeight) / 2;
  return m;
}

}  // namespace engine
