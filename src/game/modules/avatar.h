#pragma once
#include <functional>
#include <memory>

#include "data/playerData.h"
#include "engine/group.h"
#include "startup/utils.h"

namespace game {

class App;

// A player's avatar centred on a frame's bounds (content units), in a group of its own
// inside `parent`: the social picture once it arrives, scaled to fbImageSize square, or the
// "avatarNoFace" sprite for a player without a social id; masked with the avatar mask at
// half size. A picture that arrives after the group was removed is dropped; `onPicture` runs
// once a picture is placed.
engine::GroupPtr makeAvatar(App& a, engine::Group& parent, const data::PlayerData& player, const VaneBounds& frame,
                            std::function<void()> onPicture = {});

}  // namespace game
