#pragma once
#include <string>

namespace game {

// The telemetry facade (global `tapi`) as the turn and the lobby report to it. None of the calls gives
// back anything the caller uses.
class TapiInterface {
 public:
  virtual ~TapiInterface() = default;

  // Sent only when higher than every step sent before in this run (the facade decides).
  virtual void onFunnelProgression(int step) = 0;
  // kind: "Random" or "Facebook".
  virtual void onGameStarted(const std::string& kind, int nbPowerUps) = 0;
  virtual void onGameCont(const std::string& kind, int nbPowerUps) = 0;
  virtual void onWordFound(const std::string& hunted, int guesses) = 0;
  virtual void onWordMissed(const std::string& word) = 0;
  virtual void onWordSkipped(const std::string& word) = 0;
  virtual void onRoundEnded() = 0;
  virtual void onGameEnded() = 0;
  virtual void onInvalidWordWarning(const std::string& hunted, const std::string& word) = 0;
  virtual void onPowerUpUsed(int type, int nbPowerUps, const std::string& hunted) = 0;
  // The lobby's: the game's load time (first call of the run only).
  virtual void onGameLoaded() = 0;
  // The number of active matches (sent on the first call after the start and after each suspend).
  virtual void onRefreshActiveGames(int count) = 0;
  // A tap on the cross-promotion strip's entry `name` at `position` (from 1).
  virtual void onDiscoveryStripClick(const std::string& name, int position) = 0;
};

}  // namespace game
