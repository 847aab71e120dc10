#pragma once
#include <string>

#include "catalogue.h"

namespace atlasgen {

// Draws every set of the sheet, packs the frames, and writes <dir>/<module>.png and .json.
// `imagePrefix` is the image path the module records ("content/atlasses/").
// Returns false with a message on stderr when the frames do not fit or a file cannot be written.
bool buildSheet(const SheetSpec& sheet, const std::string& dir, const std::string& imagePrefix);

}  // namespace atlasgen
