/*
 * Configures a generic particle emitter to rain letter tiles. create() puts its own spawn and
 * update callbacks into the caller's params, then builds the emitter, which calls them. Spawning
 * picks a random look, letter, place and speed; updating moves a tile, may add another one and
 * fades it until it can go. Emitter, params and callbacks refer to each other, so the callbacks
 * hold both weakly, while the app is a plain pointer that must outlive them.
 */
#include "particles/letterFall.h"

#include <array>
#include <random>

#include "app.h"
#include "spriteVane/atlasManager.h"
#include "startup/fonts.h"
#include "startup/utils.h"

namespace game {

namespace {

constexpr const char* kFamily = "content.atlasses.pallixSheet";

struct Style {
  const char* set;
  // A pointer to a member of Fonts: the table is constant, and the colour is read from the app's
  // fonts at spawn.
  ColorList Fonts::*color;
};
// The looks of marked letters on the board.
constexpr std::array<Style, 5> kStyles = {{
    {"tileWhite", &Fonts::red},
    {"tileWhite", &Fonts::green},
    {"tileGreen", &Fonts::white},
    {"tileOrange", &Fonts::brown},
    {"tileWhite", &Fonts::black},
}};

// Both ends are included, and `lo` must not exceed `hi`.
int randomInt(App& app, int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(app.random()); }

engine::DisplayObjectPtr spawnTile(App& app, const Particle::Params& params) {
  auto& rt = app.rt();
  auto tile = std::make_shared<LetterFall::Tile>();
  const Style& style = kStyles[static_cast<std::size_t>(randomInt(app, 1, 5) - 1)];
  auto sprite = app.atlasManager().get(kFamily)->newSpriteGroup(style.set, true);
  if (!sprite) throw std::runtime_error(std::string("letterFall: no sprite set ") + style.set);
  sprite->setReferencePoint(engine::ReferencePoint::TopLeft);
  sprite->x = sprite->y = 0;

  const char letter = static_cast<char>('A' + randomInt(app, 0, 25));
  engine::Text::Options o;
  o.text = std::string(1, letter);
  o.font = app.fonts().hvnFontBold;
  o.fontSize = 34;
  auto text = rt.newText(tile.get(), o);
  app.utils().setTextColor(text, app.fonts().*style.color);
  const VaneBounds b = Utils::getVaneBounds(*sprite);
  text->x = b.x + 0.5 * b.w;
  text->y = b.y + 0.45 * b.h;

  tile->insert(sprite);
  tile->insert(text);
  tile->y = rt.screen().screenOriginY - LetterFall::startAbove;
  const int xMin = static_cast<int>(params.xMin.value_or(0));
  const int xMax = static_cast<int>(params.xMax.value_or(engine::ScreenMetrics::contentWidth));
  // An `xMax` below `xMin` would be an invalid range, so every tile then starts at `xMin`.
  tile->x = randomInt(app, xMin, std::max(xMin, xMax));
  tile->yVel = randomInt(app, 0, LetterFall::maxStartSpeed);
  tile->angular = randomInt(app, -LetterFall::maxSpin, LetterFall::maxSpin);
  // The first update measures its step from here; left at 0, it would count all the engine time so
  // far.
  tile->time = rt.getTimer() * 0.001;
  return tile;
}

}  // namespace

std::shared_ptr<Particle> LetterFall::create(App& app, Particle::ParamsPtr params) {
  App* a = &app;
  // The emitter holds the params; the callbacks reach the emitter weakly through this slot.
  auto emitterSlot = std::make_shared<std::weak_ptr<Particle>>();
  // The params own this callback, so a strong pointer would keep them alive for good.
  std::weak_ptr<Particle::Params> weakParams = params;
  params->spawn = [a, weakParams]() -> engine::DisplayObjectPtr {
    auto p = weakParams.lock();
    if (!p) throw std::runtime_error("letterFall: spawn without params");
    return spawnTile(*a, *p);
  };
  params->update = [a, emitterSlot](Particle::Record& r) {
    auto tile = std::static_pointer_cast<Tile>(r.obj);
    auto& rt = a->rt();
    const double now = rt.getTimer() * 0.001;
    // Real elapsed time drives the motion, whatever the frame rate. With dt 0.1 and yVel 200 the
    // tile falls 20 units, then yVel becomes 250.
    const double dt = now - tile->time;
    tile->y += tile->yVel * dt;
    tile->yVel += gravity * dt;
    tile->rotation += tile->angular * dt;
    tile->time = now;

    if (auto emitter = emitterSlot->lock()) {
      const int n = emitter->count();
      // Each tile has a chance of 1 in 2n per frame. With 10 tiles that is 10 times 1/20, so about
      // half a new tile per frame whatever the number on screen.
      const int roll = n > 0 ? randomInt(*a, 1, 2 * n) : 1;
      if (roll == 1 && emitter->enabled && n < maxTiles) emitter->addParticle();
    }

    // Read before the new alpha is set, so a tile goes one frame after it has become fully
    // transparent.
    const bool visible = tile->alpha != 0;
    const double fadeSpan = rt.screen().pixelHeight / 2.0;
    // With a pixelHeight of 960 the span is 480: alpha is 1 down to y 100, 0.5 at 340 and 0 from
    // 580 on.
    tile->alpha = std::clamp(1 - (tile->y - fadeStartY) / fadeSpan, 0.0, 1.0);
    return visible;
  };
  // The first tiles spawn inside this call, while the slot is still empty. Only `update` reads the
  // slot, and it first runs on a later frame.
  auto emitter = Particle::create(app, params);
  *emitterSlot = emitter;
  // Copied once: to stop or start spawning later, change the emitter's own flag.
  emitter->enabled = params->enabled;
  return emitter;
}

}  // namespace game
