#pragma once
#include <string>

namespace atlasgen {

// The round avatar mask (content/masks/avatarMask.png).
bool writeAvatarMask(const std::string& path);
// The engine button widget's images at rest and held.
bool writeButtonImage(const std::string& path, bool pressed);
// A launch image of the given pixel size: the background with the logo.
bool writeLaunchImage(const std::string& path, int width, int height);
// A social-network profile picture of the server double's test account `seed` (100 x 100):
// a coloured disc with a plain face, a different colour per account.
bool writeProfilePicture(const std::string& path, int seed);
// The icons of the server double's cross-promotion strip (80 x 80), drawn as the game's own
// icons and store pictures are: app.png, web.png, tokens.png, noads.png and friends.png in `dir`.
bool writeDiscoveryIcons(const std::string& dir);

}  // namespace atlasgen
