// atlasgen: draws the game's sprite sheets and the other generated images at build time.
//
// Usage: tindral_atlasgen <content dir> <resource dir> [<pictures dir> [<discovery icons dir>]]
//
// Writes, under the content dir:
//   atlasses/pallixBackgroundSheet.{png,json}   the background family (one sheet)
//   atlasses/pallixSheet01.{png,json} .. 07     the main family (no "pallixSheet.json": the
//                                               family resolves to the numbered modules)
//   masks/avatarMask.png, button.png, button-over.png
// and under the resource dir the three launch images; under the pictures dir the server
// double's profile pictures of its test accounts, <social id>.png; under the discovery icons
// dir the icons of the double's cross-promotion strip (app, web, tokens, noads, friends .png).
//
// Sprite-sheet module layout (one JSON object per sheet):
//   {
//     "image": "content/atlasses/pallixSheet01.png",   image path, relative to the resource dir
//     "durationScale": 1000,                           ms per second of sequence (background: 500)
//     "frames": [                                      the module's frame list; a frame is
//       { "name": "tileGreen-1",                       referred to by its 1-based position here
//         "textureRect": {"x", "y", "width", "height"},  stored pixels in the image
//         "spriteColorRect": {"x", "y"},               where they lie within the full frame
//         "spriteSourceSize": {"width", "height"},     the full frame
//         "spriteTrimmed": false }, ...],              true when only the art part is stored
//     "sets": [                                        in module order; a set owns frames
//       { "name": "tileGreen",                         startFrame .. startFrame + frameCount - 1
//         "frameCount": 1, "startFrame": 1,
//         "frameRate": 30, "fpss": 0.03,               frames per second, frames per ms
//         "xReference": -45.5, "yReference": -45,      registration point, offset from the
//                                                      centre of the full frame (may be halves)
//         "spriteSourceSize": {"width", "height"},
//         "unscaledSpriteRect": {"x", "y", "width", "height"} }, ...]   first frame's art rect
//   }
// Stills are stored whole: the art fills the frame but for a clear 2-pixel margin, and the
// registration point is the art's top-left corner (xReference = 2 - width / 2). Animation
// frames are trimmed to their art; a frame without art is a 1 x 1 rectangle at offset (0, 0)
// on a clear pixel that all empty frames of a sheet share. Sequences play once and last
// frameCount / frameRate * durationScale ms. Set names are unique within a family.
// Frames are packed with stb_rect_pack into one image per sheet, 1024 x 1024 at most where
// they fit (today all do), never more than 2048 x 2048; the image is cropped to what is used.
//
// The output is deterministic: the same generator writes the same bytes.
#include <cstdio>
#include <filesystem>
#include <string>

#include "catalogue.h"
#include "extras.h"
#include "sheet.h"

int main(int argc, char** argv) {
  if (argc < 3 || argc > 5) {
    std::fprintf(stderr, "usage: %s <content dir> <resource dir> [<pictures dir> [<discovery icons dir>]]\n", argv[0]);
    return 2;
  }
  namespace fs = std::filesystem;
  const fs::path content = argv[1], resources = argv[2];
  std::error_code ec;
  for (const fs::path& dir : {content / "atlasses", content / "masks", resources}) {
    fs::create_directories(dir, ec);
    if (ec) {
      std::fprintf(stderr, "atlasgen: cannot create %s: %s\n", dir.c_str(), ec.message().c_str());
      return 1;
    }
  }
  bool ok = true;
  for (const auto& sheet : atlasgen::catalogue())
    ok = atlasgen::buildSheet(sheet, (content / "atlasses").string(), "content/atlasses/") && ok;
  ok = atlasgen::writeAvatarMask((content / "masks" / "avatarMask.png").string()) && ok;
  ok = atlasgen::writeButtonImage((content / "button.png").string(), false) && ok;
  ok = atlasgen::writeButtonImage((content / "button-over.png").string(), true) && ok;
  ok = atlasgen::writeLaunchImage((resources / "Default~iphone.png").string(), 320, 480) && ok;
  ok = atlasgen::writeLaunchImage((resources / "Default-Portrait~ipad.png").string(), 768, 1024) && ok;
  ok = atlasgen::writeLaunchImage((resources / "Default-Portrait@2x~ipad.png").string(), 1536, 2048) && ok;
  if (argc == 5) {
    const fs::path icons = argv[4];
    fs::create_directories(icons, ec);
    ok = atlasgen::writeDiscoveryIcons(icons.string()) && ok;
  }
  if (argc >= 4) {
    const fs::path pictures = argv[3];
    fs::create_directories(pictures, ec);
    // The double's test accounts (tools/devserver/gameStore.cpp).
    const char* ids[] = {"100001", "100002", "100003", "100004"};
    for (int i = 0; i < 4; ++i)
      ok = atlasgen::writeProfilePicture((pictures / (std::string(ids[i]) + ".png")).string(), i) && ok;
  }
  return ok ? 0 : 1;
}
