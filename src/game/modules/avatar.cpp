/*
 * Builds a player's avatar inside its own group and returns that group at once. With a social id
 * the picture is asked for by callback and placed when its file arrives; otherwise an atlas sprite
 * is placed straight away. Both ways end in maskAndCentre, which expects the object's final scale.
 */
#include "modules/avatar.h"

#include "app.h"
#include "network/screenLinks.h"
#include "spriteVane/atlasManager.h"
#include "startup/constants.h"

namespace game {

namespace {

constexpr const char* kFamily = "content.atlasses.pallixSheet";

void maskAndCentre(App& a, engine::DisplayObject& avatar, const VaneBounds& frame, double offset) {
  engine::Mask m;
  m.path = a.rt().files().path("content/masks/avatarMask.png", engine::BaseDir::resource);
  // The mask shows at half size whatever the avatar's own scale.
  m.maskScaleX = 0.5 / (avatar.xScale != 0 ? avatar.xScale.get() : 1.0);
  // A yScale of 0.25 gives a mask scale of 2, and 0.25 * 2 = 0.5 on screen. A zero scale counts as
  // 1, so nothing divides by zero.
  m.maskScaleY = 0.5 / (avatar.yScale != 0 ? avatar.yScale.get() : 1.0);
  m.maskX = m.maskY = offset;
  avatar.mask = m;
  avatar.setReferencePoint(engine::ReferencePoint::Center);
  avatar.x = frame.x + frame.w / 2;
  avatar.y = frame.y + frame.h / 2;
}

}  // namespace

engine::GroupPtr makeAvatar(App& a, engine::Group& parent, const data::PlayerData& player, const VaneBounds& frame,
                            std::function<void()> onPicture) {
  auto g = engine::Group::create(&parent);
  const auto& c = a.constants();
  SocialInterface* social = a.screenLinks().links().social;
  if (player.kavoData.fbId && !player.kavoData.fbId->empty()) {
    // Without a social interface the group stays empty: the faceless sprite is not used for a
    // player who has an id.
    if (!social) return g;
    // Held weakly, so a pending request does not keep a removed avatar's group alive.
    std::weak_ptr<engine::Group> weak = g;
    App* app = &a;
    auto alive = a.aliveToken();
    const double size = c.fbImageSize, offset = c.fbMaskPos;
    social->getFriendPicture(*player.kavoData.fbId, [weak, app, alive, frame, size, offset,
                                                     onPicture](const std::string& file) {
      auto group = weak.lock();
      // Must come before any use of `app`, a raw pointer that is valid only while the token lives.
      if (!group || !alive.lock() || !group->parent()) return;
      auto path = app->rt().files().path(file, engine::BaseDir::temporary);
      auto img = engine::Image::create(group.get(), app->rt().images(), path);
      if (!img || img->width() <= 0 || img->height() <= 0) return;
      // Scale first: maskAndCentre divides by these values.
      img->xScale = size / img->width();
      img->yScale = size / img->height();
      maskAndCentre(*app, *img, frame, offset);
      if (onPicture) onPicture();
    });
    return g;
  }
  if (auto face = a.atlasManager().get(kFamily, true)->newSpriteGroup("avatarNoFace", true, g.get()))
    maskAndCentre(a, *face, frame, c.anonymousMaskPos);
  return g;
}

}  // namespace game
