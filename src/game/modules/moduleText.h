#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/group.h"
#include "engine/shapes.h"
#include "startup/fonts.h"

namespace game {

// A text of the game's modules in `parent`: one line, or a box of that size in which it
// wraps. Without a colour it keeps the engine's default text colour.
std::shared_ptr<engine::Text> moduleText(engine::Group& parent, const std::string& text, const std::string& font,
                                         double size, const std::optional<ColorList>& color, double boxWidth = 0,
                                         double boxHeight = 0);

// Lowers a one-line text's font size until it is no wider than `maxWidth`: a label the
// game's fonts set too wide for its button or panel keeps every letter in view. It goes no
// lower than `minSize`, where given.
void fitTextWidth(engine::Text& text, double maxWidth, double minSize = 0);

// Fits a one-line text to its slot, as every screen fits a player's name: the font shrinks
// first, to no less than `minShare` of its size, and only what still overflows is cut with
// "...", so two long names that differ at their end (Player1003, Player1004) stay told apart.
inline constexpr double kNameMinShare = 0.6;
void fitTextToSlot(engine::Text& text, double width, double minShare = kNameMinShare);

// Shortens a one-line text with "..." until it is no wider than `maxWidth`; its reference
// point and position stay.
void cutTextToWidth(engine::Text& text, double maxWidth);

// Keeps every word of a text inside `maxWidth` where it can: it shrinks on one line down to
// `minSize`, then wraps onto at most `maxLines` lines at each size of `wrapSizes` in turn
// (largest first), and only when none holds it is it cut on one line. Its reference point and
// position stay. Gives the number of lines it ends on.
std::size_t fitTextLines(engine::Text& text, double maxWidth, double minSize, const std::vector<double>& wrapSizes,
                         std::size_t maxLines = 2);

// A text whose colour is too close to the face it lies on (white on the yellow boxes, green on
// cream) gets a dark rim round its letters, so that it reads there without changing colour.
inline constexpr engine::Color kDarkRim{0.30, 0.16, 0.04, 0.95};   // on yellow, grey and cream
inline constexpr engine::Color kGreenRim{0.10, 0.26, 0.02, 0.95};  // for green letters
inline constexpr engine::Color kDeepRim{0.05, 0.03, 0.0, 1.0};      // on the deep orange and mid green faces
void addReadingRim(engine::Text& text, engine::Color rim = kDarkRim, double width = 1.2);

}  // namespace game
