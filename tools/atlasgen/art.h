#pragma once
#include <cairo.h>

#include <string>

#include "catalogue.h"

namespace atlasgen {

// Paints the art of a still set into a (width - 4) x (height - 4) area whose top-left corner
// is the origin. Returns false when no painter knows the set.
bool paintStill(cairo_t* cr, const std::string& set, double width, double height);

// Paints one frame (1-based) of an animation over the whole full frame.
void paintAnimFrame(cairo_t* cr, const AnimSpec& anim, int frame, int width, int height);

}  // namespace atlasgen
