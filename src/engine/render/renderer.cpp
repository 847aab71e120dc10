#include "engine/render/renderer.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>

#include "engine/fontService.h"
#include "engine/group.h"
#include "engine/imageCache.h"
#include "engine/render/maskCompose.h"

namespace engine::render {

namespace {

Uint8 to255(double v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.0, 1.0) * 255.0)); }

SDL_Color toSdl(Color c) { return {to255(c.r), to255(c.g), to255(c.b), to255(c.a)}; }

bool axisAligned(const Affine& m) { return std::fabs(m.b) < 1e-9 && std::fabs(m.c) < 1e-9; }

SDL_FPoint fp(Point p) { return {static_cast<float>(p.x), static_cast<float>(p.y)}; }

// The outline of a rectangle with rounded corners, clockwise, `segs` steps per corner.
std::vector<Point> roundedOutline(double x0, double y0, double x1, double y1, double r, int segs) {
  std::vector<Point> pts;
  r = std::clamp(r, 0.0, std::min(x1 - x0, y1 - y0) / 2);
  const Point centres[4] = {{x1 - r, y0 + r}, {x1 - r, y1 - r}, {x0 + r, y1 - r}, {x0 + r, y0 + r}};
  for (int corner = 0; corner < 4; ++corner) {
    double start = -90.0 + 90.0 * corner;
    for (int i = 0; i <= segs; ++i) {
      double a = (start + 90.0 * i / segs) * M_PI / 180.0;
      pts.push_back({centres[corner].x + r * std::cos(a), centres[corner].y + r * std::sin(a)});
    }
  }
  return pts;
}

}  // namespace

struct Renderer::MaskEntry {
  std::weak_ptr<const DisplayObject> owner;
  std::uint64_t signature = 0;
  SDL_Texture* tex = nullptr;
  long lastFrame = 0;
  ~MaskEntry() {
    if (tex) SDL_DestroyTexture(tex);
  }
};

Renderer::Renderer(SDL_Renderer* sdl, ImageCache& images, FontService& fonts)
    : sdl_(sdl), images_(images), fonts_(fonts), texts_(sdl, fonts) {}

Renderer::~Renderer() {
  masks_.clear();
  for (auto& [p, t] : imageTextures_)
    if (t.tex) SDL_DestroyTexture(t.tex);
}

RenderStats Renderer::stats() const {
  RenderStats s = stats_;
  s.textRasterisations = texts_.rasterisations();
  return s;
}

void Renderer::beginFrame(const ScreenMetrics& screen, double outputScale) {
  ++frame_;
  stats_.objectsDrawn = 0;
  scale_ = screen.scale * outputScale;
  rasterScale_ = scale_;
  view_ = Affine::scale(scale_, scale_) * Affine::translate(-screen.screenOriginX, -screen.screenOriginY);
  SDL_RenderSetClipRect(sdl_, nullptr);
  SDL_SetRenderDrawBlendMode(sdl_, SDL_BLENDMODE_BLEND);
  SDL_SetRenderDrawColor(sdl_, 0, 0, 0, 255);
  SDL_RenderClear(sdl_);
}

void Renderer::draw(const DisplayObject& root) { drawNode(root, view_, 1.0); }

void Renderer::setClip(std::optional<Bounds> content) {
  if (!content || content->empty) {
    SDL_RenderSetClipRect(sdl_, nullptr);
    return;
  }
  Point a = view_.apply({content->xMin, content->yMin});
  Point b = view_.apply({content->xMax, content->yMax});
  SDL_Rect r{static_cast<int>(std::floor(std::min(a.x, b.x))), static_cast<int>(std::floor(std::min(a.y, b.y))), 0, 0};
  r.w = static_cast<int>(std::ceil(std::max(a.x, b.x))) - r.x;
  r.h = static_cast<int>(std::ceil(std::max(a.y, b.y))) - r.y;
  SDL_RenderSetClipRect(sdl_, &r);
}

void Renderer::endFrame() {
  texts_.prune();
  // A picture the image cache let go (no image shows it any more) gives its texture back.
  for (auto it = imageTextures_.begin(); it != imageTextures_.end();) {
    if (images_.contains(it->first)) {
      ++it;
      continue;
    }
    if (it->second.tex) SDL_DestroyTexture(it->second.tex);
    it = imageTextures_.erase(it);
  }
  for (auto it = masks_.begin(); it != masks_.end();) {
    // A masked object that was not drawn for a second gives its composite back.
    if (it->second->owner.expired() || frame_ - it->second->lastFrame > 30) it = masks_.erase(it);
    else ++it;
  }
}

void Renderer::drawNode(const DisplayObject& o, const Affine& parent, double alpha) {
  if (!o.isVisible || o.alpha <= 0 || o.isRemoved()) return;
  Affine t = parent * o.localTransform();
  double a = alpha * std::min(1.0, o.alpha.get());
  if (o.mask.get()) drawMasked(o, t, a);
  else drawContent(o, t, a);
}

void Renderer::drawContent(const DisplayObject& o, const Affine& t, double alpha) {
  switch (o.kind()) {
    case DisplayObject::Kind::Group: {
      const auto& g = static_cast<const Group&>(o);
      if (g.clip) {
        drawClipped(g, t, alpha);
        break;
      }
      for (const auto& c : g.children()) drawNode(*c, t, alpha);
      break;
    }
    case DisplayObject::Kind::Rect: drawRect(static_cast<const Rect&>(o), t, alpha); break;
    case DisplayObject::Kind::Image: drawImage(static_cast<const Image&>(o), t, alpha); break;
    case DisplayObject::Kind::Text: drawText(static_cast<const Text&>(o), t, alpha); break;
  }
}

void Renderer::drawClipped(const Group& g, const Affine& t, double alpha) {
  // The clip's corners in output pixels (t already ends in the view or a mask's target).
  const Bounds& c = *g.clip;
  Bounds px;
  for (Point p : {Point{c.xMin, c.yMin}, Point{c.xMax, c.yMin}, Point{c.xMin, c.yMax}, Point{c.xMax, c.yMax}})
    px.add(t.apply(p));
  SDL_Rect r{static_cast<int>(std::lround(px.xMin)), static_cast<int>(std::lround(px.yMin)), 0, 0};
  r.w = static_cast<int>(std::lround(px.xMax)) - r.x;
  r.h = static_cast<int>(std::lround(px.yMax)) - r.y;
  SDL_Rect outer;
  bool wasClipped = SDL_RenderIsClipEnabled(sdl_) == SDL_TRUE;
  if (wasClipped) {
    SDL_RenderGetClipRect(sdl_, &outer);
    SDL_Rect both;
    if (SDL_IntersectRect(&outer, &r, &both) != SDL_TRUE) return;  // nothing of it shows
    r = both;
  }
  if (r.w <= 0 || r.h <= 0) return;
  SDL_RenderSetClipRect(sdl_, &r);
  for (const auto& child : g.children()) drawNode(*child, t, alpha);
  SDL_RenderSetClipRect(sdl_, wasClipped ? &outer : nullptr);
}

SDL_Texture* Renderer::imageTexture(const std::string& path, int& w, int& h) {
  auto it = imageTextures_.find(path);
  if (it == imageTextures_.end()) {
    ImageTexture entry;
    if (SDL_Surface* s = images_.get(path)) {
      entry.tex = SDL_CreateTextureFromSurface(sdl_, s);
      entry.w = s->w;
      entry.h = s->h;
      if (entry.tex) {
        SDL_SetTextureBlendMode(entry.tex, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(entry.tex, SDL_ScaleModeLinear);
        ++stats_.imageUploads;
      }
    }
    it = imageTextures_.emplace(path, entry).first;  // a failure is remembered too
  }
  w = it->second.w;
  h = it->second.h;
  return it->second.tex;
}

void Renderer::drawTexturedQuad(SDL_Texture* tex, int texW, int texH, const Image::SourceRect* src,
                                double w, double h, const Affine& m, Color c) {
  SDL_Color col = toSdl(c);
  if (col.a == 0 || w <= 0 || h <= 0) return;
  ++stats_.objectsDrawn;
  SDL_Rect sr = src ? SDL_Rect{src->x, src->y, src->w, src->h} : SDL_Rect{0, 0, texW, texH};
  if (axisAligned(m)) {
    // Straight (possibly mirrored) quads take the renderer's fast copy.
    Point p0 = m.apply({0, 0}), p1 = m.apply({w, h});
    SDL_FRect dst{static_cast<float>(std::min(p0.x, p1.x)), static_cast<float>(std::min(p0.y, p1.y)),
                  static_cast<float>(std::fabs(p1.x - p0.x)), static_cast<float>(std::fabs(p1.y - p0.y))};
    int flip = (m.a < 0 ? SDL_FLIP_HORIZONTAL : 0) | (m.d < 0 ? SDL_FLIP_VERTICAL : 0);
    SDL_SetTextureColorMod(tex, col.r, col.g, col.b);
    SDL_SetTextureAlphaMod(tex, col.a);
    SDL_RenderCopyExF(sdl_, tex, &sr, &dst, 0, nullptr, static_cast<SDL_RendererFlip>(flip));
    return;
  }
  double sx = std::hypot(m.a, m.b);
  if (sx > 1e-9 && std::fabs(m.a * m.c + m.b * m.d) < 1e-6 * sx * std::hypot(m.c, m.d) + 1e-12) {
    // Rotation, scale and mirroring without shear: a rotated copy (the software renderer
    // draws these right; its triangle path does not for every quarter turn).
    double sy = m.det() / sx;  // negative when mirrored
    Point c = m.apply({w / 2, h / 2});
    double dw = sx * w, dh = std::fabs(sy) * h;
    SDL_FRect dst{static_cast<float>(c.x - dw / 2), static_cast<float>(c.y - dh / 2), static_cast<float>(dw),
                  static_cast<float>(dh)};
    double angle = std::atan2(m.b, m.a) * 180.0 / M_PI;
    SDL_SetTextureColorMod(tex, col.r, col.g, col.b);
    SDL_SetTextureAlphaMod(tex, col.a);
    SDL_RenderCopyExF(sdl_, tex, &sr, &dst, angle, nullptr, sy < 0 ? SDL_FLIP_VERTICAL : SDL_FLIP_NONE);
    return;
  }
  SDL_SetTextureColorMod(tex, 255, 255, 255);
  SDL_SetTextureAlphaMod(tex, 255);
  float u0 = static_cast<float>(sr.x) / static_cast<float>(texW), v0 = static_cast<float>(sr.y) / static_cast<float>(texH);
  float u1 = static_cast<float>(sr.x + sr.w) / static_cast<float>(texW), v1 = static_cast<float>(sr.y + sr.h) / static_cast<float>(texH);
  SDL_Vertex v[4] = {{fp(m.apply({0, 0})), col, {u0, v0}},
                     {fp(m.apply({w, 0})), col, {u1, v0}},
                     {fp(m.apply({0, h})), col, {u0, v1}},
                     {fp(m.apply({w, h})), col, {u1, v1}}};
  static const int idx[6] = {0, 1, 2, 1, 3, 2};
  SDL_RenderGeometry(sdl_, tex, v, 4, idx, 6);
}

void Renderer::drawImage(const Image& img, const Affine& t, double alpha) {
  int tw = 0, th = 0;
  SDL_Texture* tex = imageTexture(img.path(), tw, th);
  if (!tex) return;
  Color c = img.tint;
  c.a *= alpha;
  const auto& src = img.source();
  drawTexturedQuad(tex, tw, th, src ? &*src : nullptr, img.width(), img.height(), t, c);
}

void Renderer::fillPolygon(const std::vector<Point>& local, const Affine& t, Color c) {
  if (local.size() < 3) return;
  SDL_Color col = toSdl(c);
  std::vector<SDL_Vertex> v;
  v.reserve(local.size());
  for (const auto& p : local) v.push_back({fp(t.apply(p)), col, {0, 0}});
  std::vector<int> idx;
  idx.reserve(3 * local.size());
  for (int i = 1; i + 1 < static_cast<int>(local.size()); ++i) {  // a fan: the outline is convex
    idx.push_back(0);
    idx.push_back(i);
    idx.push_back(i + 1);
  }
  SDL_RenderGeometry(sdl_, nullptr, v.data(), static_cast<int>(v.size()), idx.data(), static_cast<int>(idx.size()));
}

void Renderer::fillRing(const std::vector<Point>& outer, const std::vector<Point>& inner, const Affine& t, Color c) {
  if (outer.size() != inner.size() || outer.size() < 3) return;
  SDL_Color col = toSdl(c);
  int n = static_cast<int>(outer.size());
  std::vector<SDL_Vertex> v;
  v.reserve(2 * outer.size());
  for (int i = 0; i < n; ++i) {
    v.push_back({fp(t.apply(outer[i])), col, {0, 0}});
    v.push_back({fp(t.apply(inner[i])), col, {0, 0}});
  }
  std::vector<int> idx;
  for (int i = 0; i < n; ++i) {
    int j = (i + 1) % n;
    int o0 = 2 * i, i0 = 2 * i + 1, o1 = 2 * j, i1 = 2 * j + 1;
    idx.insert(idx.end(), {o0, o1, i0, i0, o1, i1});
  }
  SDL_RenderGeometry(sdl_, nullptr, v.data(), static_cast<int>(v.size()), idx.data(), static_cast<int>(idx.size()));
}

void Renderer::drawRect(const Rect& r, const Affine& t, double alpha) {
  double w = r.width(), h = r.height();
  if (w <= 0 || h <= 0) return;
  ++stats_.objectsDrawn;
  Color fill = r.fill;
  fill.a *= alpha;
  double radius = std::clamp(r.cornerRadius.get(), 0.0, std::min(w, h) / 2);
  double pxPerUnit = std::sqrt(std::fabs(t.det()));
  int segs = std::clamp(static_cast<int>(std::ceil(radius * pxPerUnit / 3)), 2, 12);
  if (fill.a > 0) {
    if (radius <= 0 && axisAligned(t)) {
      Point p0 = t.apply({0, 0}), p1 = t.apply({w, h});
      SDL_FRect fr{static_cast<float>(std::min(p0.x, p1.x)), static_cast<float>(std::min(p0.y, p1.y)),
                   static_cast<float>(std::fabs(p1.x - p0.x)), static_cast<float>(std::fabs(p1.y - p0.y))};
      SDL_Color c = toSdl(fill);
      SDL_SetRenderDrawColor(sdl_, c.r, c.g, c.b, c.a);
      SDL_RenderFillRectF(sdl_, &fr);
    } else {
      fillPolygon(roundedOutline(0, 0, w, h, radius, radius > 0 ? segs : 1), t, fill);
    }
  }
  if (r.stroke.get() && r.strokeWidth > 0) {
    Color sc = *r.stroke.get();
    sc.a *= alpha;
    if (sc.a <= 0) return;
    // The stroke is centred on the edge.
    double hw = r.strokeWidth / 2;
    int s = radius > 0 ? segs : 1;
    fillRing(roundedOutline(-hw, -hw, w + hw, h + hw, radius + hw, s),
             roundedOutline(hw, hw, std::max(hw, w - hw), std::max(hw, h - hw), std::max(0.0, radius - hw), s), t, sc);
  }
}

void Renderer::drawText(const Text& txt, const Affine& t, double alpha) {
  const TextCache::Entry* e = texts_.get(txt, rasterScale_);
  if (!e) return;
  const double w = e->w / rasterScale_, h = e->h / rasterScale_;
  if (const auto& ring = txt.outline.get()) {
    // The glyphs again in the outline's colour, shifted round the eight compass points.
    Color oc = ring->color;
    oc.a *= alpha;
    for (int i = 0; i < 8; ++i) {
      const double angle = i * M_PI / 4;
      const Affine shifted = t * Affine::translate(ring->width * std::cos(angle), ring->width * std::sin(angle));
      drawTexturedQuad(e->tex, e->w, e->h, nullptr, w, h, shifted, oc);
    }
  }
  Color c = txt.color;
  c.a *= alpha;
  drawTexturedQuad(e->tex, e->w, e->h, nullptr, w, h, t, c);
}

void Renderer::drawMasked(const DisplayObject& o, const Affine& t, double alpha) {
  const Mask& mk = *o.mask.get();
  SDL_Surface* maskSurface = images_.get(mk.path);
  if (!maskSurface) {  // a mask that cannot be read hides nothing
    drawContent(o, t, alpha);
    return;
  }
  if (!usableScales(mk)) return;
  MaskPlacement place = maskPlacement(o, mk, maskSurface->w, maskSurface->h);
  Bounds region = intersect(o.localBounds(), place.rect);
  if (region.empty || region.width() <= 0 || region.height() <= 0) return;
  // Compose at about the resolution the object shows at, within sane limits.
  double res = std::clamp(std::sqrt(std::fabs(t.det())), 0.05, 16.0);
  res = std::min(res, 2048.0 / std::max(region.width(), region.height()));
  int w = std::max(1, static_cast<int>(std::ceil(region.width() * res)));
  int h = std::max(1, static_cast<int>(std::ceil(region.height() * res)));

  std::uint64_t sig = subtreeSignature(o);
  sig = hashMix(sig, {res, static_cast<double>(w), static_cast<double>(h), mk.maskX, mk.maskY, mk.maskScaleX, mk.maskScaleY});
  sig = hashMix(sig, std::hash<std::string>{}(mk.path));

  auto& slot = masks_[&o];
  auto owner = o.weak_from_this();
  if (!slot || slot->owner.owner_before(owner) || owner.owner_before(slot->owner)) {
    slot = std::make_unique<MaskEntry>();
    slot->owner = owner;
  }
  if (!slot->tex || slot->signature != sig) {
    if (slot->tex) SDL_DestroyTexture(slot->tex);
    slot->tex = nullptr;
    SDL_Texture* target = SDL_CreateTexture(sdl_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
    if (!target) {
      drawContent(o, t, alpha);
      return;
    }
    SDL_Texture* previous = SDL_GetRenderTarget(sdl_);
    SDL_Rect clip;
    bool clipped = SDL_RenderIsClipEnabled(sdl_);
    SDL_RenderGetClipRect(sdl_, &clip);
    SDL_SetRenderTarget(sdl_, target);
    SDL_SetTextureBlendMode(target, SDL_BLENDMODE_BLEND);
    SDL_RenderSetClipRect(sdl_, nullptr);
    SDL_SetRenderDrawColor(sdl_, 0, 0, 0, 0);
    SDL_RenderClear(sdl_);
    double savedRaster = rasterScale_;
    rasterScale_ = res;
    long drawn = stats_.objectsDrawn;
    drawContent(o, Affine::scale(w / region.width(), h / region.height()) * Affine::translate(-region.xMin, -region.yMin), 1.0);
    stats_.objectsDrawn = drawn;
    rasterScale_ = savedRaster;
    std::vector<std::uint8_t> px(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
    bool read = SDL_RenderReadPixels(sdl_, nullptr, SDL_PIXELFORMAT_RGBA32, px.data(), w * 4) == 0;
    SDL_SetRenderTarget(sdl_, previous);
    SDL_RenderSetClipRect(sdl_, clipped ? &clip : nullptr);
    SDL_DestroyTexture(target);
    if (!read) return;
    applyMask(px, w, h, region, place, maskSurface);
    slot->tex = SDL_CreateTexture(sdl_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, w, h);
    if (!slot->tex) return;
    SDL_UpdateTexture(slot->tex, nullptr, px.data(), w * 4);
    SDL_SetTextureBlendMode(slot->tex, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(slot->tex, SDL_ScaleModeLinear);
    slot->signature = sig;
    ++stats_.maskComposites;
  }
  slot->lastFrame = frame_;
  drawTexturedQuad(slot->tex, w, h, nullptr, region.width(), region.height(),
                   t * Affine::translate(region.xMin, region.yMin), Color{1, 1, 1, alpha});
}

}  // namespace engine::render
