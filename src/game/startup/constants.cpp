/*
 * Fills the game's constants once, in the constructor, from three sources: the device profile, the
 * build text and the developer variables. Boolean switches go through flagSwitch, numeric ones
 * through the local number and count helpers, which fall back along a chain of names to a default.
 * Values derived from other fields are computed last.
 */
#include "startup/constants.h"

#include <algorithm>
#include <cctype>
#include <set>

#include "app.h"
#include "startup/utils.h"
#include "startup/variables.h"

namespace game {

namespace {
// The game's application id at the social network: a deployment setting.
constexpr const char* kAppId = "381274615902784";
// The upper end of the range that count allows; a larger number in the variables is cut to it.
constexpr int kMaxCountSwitch = 1000;
}  // namespace

// 2026.1200 gives year 2026 and version 1200. The separator may be any single character, but
// exactly one: with two of them the version stays 0.
Constants::Build Constants::parseBuild(const std::string& text) {
  Build b;
  std::size_t i = 0, n = text.size();
  auto digits = [&](int& out) {
    std::size_t start = i;
    // The limit on v is checked before each digit, so the largest result is 999999999, which fits
    // an int. Digits beyond that stay unread.
    long v = 0;
    while (i < n && std::isdigit(static_cast<unsigned char>(text[i])) && v < 100000000) v = v * 10 + (text[i++] - '0');
    out = static_cast<int>(v);
    return i > start;
  };
  while (i < n && !std::isdigit(static_cast<unsigned char>(text[i]))) ++i;
  if (!digits(b.year)) return b;
  if (i + 1 < n && std::isdigit(static_cast<unsigned char>(text[i + 1]))) {
    ++i;
    digits(b.version);
  }
  return b;
}

bool Constants::flagSwitch(Variables& vars, std::initializer_list<const char*> names, bool def) {
  const engine::Json* v = vars.firstSet(names);
  if (!v) return def;
  return v->is_boolean() ? v->get<bool>() : true;
}

Constants::Constants(App& app)
    : resolution(app.rt().profile().pixelWidth, app.rt().profile().pixelHeight) {
  const auto& profile = app.rt().profile();
  android = profile.isAndroid();
  clientPlatform = android ? "android" : "ios";
  windows = profile.platform == "Win";
  build = parseBuild(engineBuild);
  enterprise = build.version == 1;
  appID = kAppId;

  auto& vars = app.variables();
  auto flag = [&](std::initializer_list<const char*> names, bool def) { return flagSwitch(vars, names, def); };
  std::set<std::string> reported;
  auto number = [&](std::initializer_list<const char*> names, double def) {
    // Asks for one name at a time, so a value that is not a number falls through to the next name
    // instead of ending the search: with a text in GetRetryCount and 3 in RetryCount the result is
    // 3. The reported set keeps RetryCount, which several switches share, from being reported
    // again for each of them.
    for (const char* n : names) {
      const engine::Json* v = vars.firstSet({n});
      if (!v) continue;
      if (v->is_number()) return v->get<double>();
      if (reported.insert(n).second)
        app.utils().printError(std::string("variables: ") + n + " is not a number; it is ignored");
    }
    return def;
  };
  // A count switch is held to a sane range before it becomes an int (1e12 or -1 in the
  // file must not wrap or reach the request queue as a negative count).
  auto count = [&](std::initializer_list<const char*> names, int def) {
    // 1e12 becomes 1000, -1 becomes 0 and 2.7 becomes 2, since the cast drops the fraction after
    // the clamp.
    return static_cast<int>(std::clamp(number(names, def), 0.0, static_cast<double>(kMaxCountSwitch)));
  };
  enableProfiling = flag({"Profiling"}, false);
  noDictValidation = flag({"NoDictionaryValidation"}, false);
  noAnimations = flag({"NoAnimations"}, false);
  logToFile = flag({"LogToFile"}, false);
  clientMaxBlockingRequests = count({"MaxBlockingRequests"}, 2);
  nudgeGetRequestRetries = count({"NudgeRetryCount", "RetryCount"}, 1);
  commonGetRequestRetries = count({"GetRetryCount", "RetryCount"}, 1);
  postRequestRetries = count({"PostRetryCount", "RetryCount"}, 1);
  gameSilentRequestRetries = count({"SilentRetryCount", "RetryCount"}, 1);
  networkTimeout = number({"NetworkTimeout"}, 30);

  diskTotalRequiredSpace = diskDictSpace + diskOtherSpace;
  // Derived from oneFrameMs, so a new frame time carries through: 42 gives 84 here.
  preFallPauseAnimTime = 2 * oneFrameMs;
  tileSequenceInBetweenAnimTime = oneFrameMs;
  tileShineIntervalAnimTime = 2 * oneFrameMs;
}

Constants& App::constants() { return module<Constants>(); }

}  // namespace game
