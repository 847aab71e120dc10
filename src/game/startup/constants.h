#pragma once
#include <initializer_list>
#include <string>

#include "startup/resolutionConstants.h"

namespace game {

class App;
class Variables;

// The game's fixed numbers, the platform flags and the developer switches as plain values
// (each switch with its fallback chain and default). Filled once when made; read field by
// field. Durations are milliseconds unless said otherwise.
class Constants {
 public:
  explicit Constants(App& app);

  // --- platform and build
  bool simulator = false;  // the desktop build is no simulator
  std::string clientPlatform;  // "android" on Android, else "ios"
  bool android = false;
  bool windows = false;  // the engine's platform name is "Win"
  struct Build {
    int year = 0;
    int version = 0;
  } build;
  bool enterprise = false;  // build.version == 1
  int minimumVersion = 935;
  std::string appID;  // the game's application id at the social network

  // --- developer switches
  bool enableProfiling = false;  // the profiler also sets it when enabled
  bool noDictValidation = false;
  bool noAnimations = false;
  bool logToFile = false;
  int clientMaxBlockingRequests = 2;
  int nudgeGetRequestRetries = 1;
  int commonGetRequestRetries = 1;
  int postRequestRetries = 1;
  int gameSilentRequestRetries = 1;
  double networkTimeout = 30;  // seconds

  // --- disk space (megabytes)
  int diskDictSpace = 1;
  int diskOtherSpace = 4;
  int diskTotalRequiredSpace = 5;

  // --- lists and players
  double scrollFriction = 0.9;
  double scrollMaxSpeed = 5;
  bool useAds = true;
  int fbImageSize = 50;
  int maxNameSize = 60;
  int fbMaskPos = 0;
  int anonymousMaskPos = 48;
  std::string aboutFile = "about.html";
  ResolutionConstants resolution;

  // --- game rules
  int lettersPerWord = 5;
  int maxAttempts = 15;
  int maxAttemptsPerWord = 6;
  int maxPPSelected = 2;
  int nbPPChoices = 3;
  int ppClueIndex = 1;
  int ppHintIndex = 2;
  int ppSmashIndex = 3;
  int maxPowerUpUses = 3;
  int smashedLettersPerUse = 5;
  int attSpecialActionSkip = 1;
  int attSpecialActionNormal = 2;

  // --- drawing and animation
  int oneFrameMs = 42;
  int cursorFadeAnimTime = 400;
  int curtainFadeAnimTime = 200;
  int wordAnimTime = 1000;
  int letterAnimTime = 300;
  int preFallPauseAnimTime = 84;
  int shakeDelayTime = 8;
  int tileFallAnimTime = 833;
  int tileSequenceInBetweenAnimTime = 42;
  int tileShineIntervalAnimTime = 84;
  int tileShineAnimTime = 250;
  int tileSequenceStartAnimTime = 417;
  int tileSequencePauseAnimTime = 208;
  int tileTotalAnimTime = 291;
  double powerUpNoUseAlpha = 0.3;
  double overwrittenGreenLetterAlpha = 0.4;

  // The engine build text this game ships with ("year.version").
  static constexpr const char* engineBuild = "2026.1200";
  // Reads "year" and "version" from a build text: its first two runs of digits, one
  // character apart. Missing parts read 0.
  static Build parseBuild(const std::string& text);
  // A boolean switch: the first of `names` that is set, else `def`; a set value that is not
  // a boolean counts as on.
  static bool flagSwitch(Variables& vars, std::initializer_list<const char*> names, bool def);
};

}  // namespace game
