#pragma once
// The fixed numbers the game records rely on.
namespace game::data {

inline constexpr int roundsPerMatch = 3;
inline constexpr int lettersPerWord = 5;
inline constexpr int maxAttempts = 15;
inline constexpr int maxAttemptsPerWord = 6;
inline constexpr int attSpecialActionSkip = 1;
inline constexpr int attSpecialActionNormal = 2;
inline constexpr int ppClueIndex = 1;
inline constexpr int ppHintIndex = 2;
inline constexpr int ppSmashIndex = 3;
inline constexpr bool useAds = true;

}  // namespace game::data
