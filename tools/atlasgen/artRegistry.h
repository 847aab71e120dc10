#pragma once
#include <cairo.h>

#include <functional>
#include <map>
#include <string>

#include "paint.h"

namespace atlasgen {

// A still's painter draws into the art box; `pressed` asks for the set's pressed form.
using Painter = std::function<void(cairo_t* cr, Box art, bool pressed)>;
using Registry = std::map<std::string, Painter>;

void addButtons(Registry& r);
void addTiles(Registry& r);
void addPanels(Registry& r);
void addIcons(Registry& r);
void addPictures(Registry& r);

// The greyed, faded form of another painter's art.
Painter dimmed(Painter base);

// Letter tiles, shared with the wipe animation whose last frame is the green tile.
Rgb tileFace(const std::string& kind);
void paintTile(cairo_t* cr, Box b, Rgb colour);
// Shared with the launch images.
void paintBackground(cairo_t* cr, Box b);
void paintLogo(cairo_t* cr, Box b);

}  // namespace atlasgen
