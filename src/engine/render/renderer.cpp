/*
 * Records a display tree as a flat list of items and paints through SDL just the parts of the
 * output that differ from the last frame. A frame runs beginFrame, then setClip and draw as
 * needed, then endFrame, which compares the items with those shown before, clears the damaged
 * rectangles and replays the items that touch them. The recording_ flag decides what the tree walk
 * does: record while it is set, paint at once while a masked object is being composed. Uploaded
 * pictures, scaled copies and mask composites are kept across frames, and endFrame drops stale
 * ones after painting.
 */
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
#include "engine/render/visiblePart.h"

namespace engine::render {

namespace {

Uint8 to255(double v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.0, 1.0) * 255.0)); }

SDL_Color toSdl(Color c) { return {to255(c.r), to255(c.g), to255(c.b), to255(c.a)}; }

// Mirrored matrices pass, as just b and c are tested. A quarter turn does not pass, although its
// edges are upright, because its scale sits in b and c.
bool axisAligned(const Affine& m) { return std::fabs(m.b) < 1e-9 && std::fabs(m.c) < 1e-9; }

SDL_FPoint fp(Point p) { return {static_cast<float>(p.x), static_cast<float>(p.y)}; }

// The outline of a rectangle with rounded corners, clockwise, `segs` steps per corner.
std::vector<Point> roundedOutline(double x0, double y0, double x1, double y1, double r, int segs) {
  std::vector<Point> pts;
  // Keeps opposite corners from crossing: a 100 x 20 box asked for radius 50 gets 10.
  r = std::clamp(r, 0.0, std::min(x1 - x0, y1 - y0) / 2);
  const Point centres[4] = {{x1 - r, y0 + r}, {x1 - r, y1 - r}, {x0 + r, y1 - r}, {x0 + r, y0 + r}};
  for (int corner = 0; corner < 4; ++corner) {
    double start = -90.0 + 90.0 * corner;
    // Both ends of the arc are included, so a corner gives segs + 1 points and the straight edges
    // are the joins between corners. Equal segs therefore means equal point counts, which fillRing
    // relies on.
    for (int i = 0; i <= segs; ++i) {
      double a = (start + 90.0 * i / segs) * M_PI / 180.0;
      pts.push_back({centres[corner].x + r * std::cos(a), centres[corner].y + r * std::sin(a)});
    }
  }
  return pts;
}

}  // namespace

// The finished composite of one masked object. The entry owns its texture, so erasing it from
// masks_ is enough to free it. The weak owner tells whether the object at that address is still
// the one the composite was made for.
struct Renderer::MaskEntry {
  std::weak_ptr<const DisplayObject> owner;
  std::uint64_t signature = 0;
  SDL_Texture* tex = nullptr;
  std::uint64_t texId = 0;
  long lastFrame = 0;
  ~MaskEntry() {
    if (tex) SDL_DestroyTexture(tex);
  }
};

Renderer::Renderer(SDL_Renderer* sdl, ImageCache& images, FontService& fonts)
    : sdl_(sdl), images_(images), fonts_(fonts), texts_(sdl, fonts) {
  SDL_RendererInfo info{};
  // The driver's name selects the whole-pixel path in drawTexturedQuad. If the query fails the
  // flag stays false and the general paths are used.
  software_ = SDL_GetRendererInfo(sdl_, &info) == 0 && info.name && std::strcmp(info.name, "software") == 0;
}

// Textures belong to the SDL renderer, so sdl_ must still exist when this runs. It is not
// destroyed here.
Renderer::~Renderer() {
  masks_.clear();
  for (auto& [k, e] : scaled_)
    if (e.tex) SDL_DestroyTexture(e.tex);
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
  // The right-hand factor applies first: the screen origin moves to 0, then units become output
  // pixels. With scale 2 and origin -10, content x = 0 lands on pixel 20.
  view_ = Affine::scale(scale_, scale_) * Affine::translate(-screen.screenOriginX, -screen.screenOriginY);
  SDL_Rect vp{};
  SDL_RenderGetViewport(sdl_, &vp);
  output_ = {0, 0, std::max(0, vp.w), std::max(0, vp.h)};
  items_.clear();
  recording_ = true;
  recordClipped_ = false;
}

// Paints nothing yet: the walk fills items_, and endFrame paints. Roots drawn later lie on top of
// earlier ones.
void Renderer::draw(const DisplayObject& root) { drawNode(root, view_, 1.0); }

// Applies to what is recorded after the call, until the next call or the next beginFrame. It uses
// view_, so it has to come after beginFrame. No bounds, or empty ones, lift the clip.
void Renderer::setClip(std::optional<Bounds> content) {
  if (!content || content->empty) {
    recordClipped_ = false;
    return;
  }
  Point a = view_.apply({content->xMin, content->yMin});
  Point b = view_.apply({content->xMax, content->yMax});
  // Rounded outwards, so pixels that the content covers in part stay inside: 10.3 to 20.2 becomes
  // 10 to 21.
  SDL_Rect r{static_cast<int>(std::floor(std::min(a.x, b.x))), static_cast<int>(std::floor(std::min(a.y, b.y))), 0, 0};
  r.w = static_cast<int>(std::ceil(std::max(a.x, b.x))) - r.x;
  r.h = static_cast<int>(std::ceil(std::max(a.y, b.y))) - r.y;
  recordClipped_ = true;
  recordClip_ = r;
}

// Tells whether the target still holds the last frame's pixels when a new one starts. Either
// answer forces one whole repaint, since the target may not match shown_ at that moment.
void Renderer::setKeepsPixels(bool keeps) {
  keepsPixels_ = keeps;
  whole_ = true;
}

namespace {

long area(const SDL_Rect& r) { return static_cast<long>(r.w) * r.h; }

SDL_Rect unite(const SDL_Rect& a, const SDL_Rect& b) {
  SDL_Rect u;
  SDL_UnionRect(&a, &b, &u);
  return u;
}

// Rectangles that merely touch along an edge do not overlap.
bool overlaps(const SDL_Rect& a, const SDL_Rect& b) { return SDL_HasIntersection(&a, &b) == SDL_TRUE; }

bool holds(const SDL_Rect& outer, const SDL_Rect& inner) {
  return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.w <= outer.x + outer.w &&
         inner.y + inner.h <= outer.y + outer.h;
}

bool sameRect(const SDL_Rect& a, const SDL_Rect& b) { return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h; }

// Joins rectangles that overlap (each pixel is then drawn once) and those whose union wastes
// little, so a frame draws a few rectangles rather than many small ones.
void mergeRects(std::vector<SDL_Rect>& rs) {
  // Extra pixels accepted for one rectangle fewer. Two 10 x 10 boxes at x = 0 and x = 60 have a
  // union of 700 pixels, well below 200 + 4096, so they become one.
  constexpr long kSlack = 64 * 64;
  bool merged = true;
  while (merged) {
    merged = false;
    // The scan starts afresh after a join, because the grown rectangle may now reach ones already
    // compared. A join removes one entry, so the loop ends.
    for (std::size_t i = 0; i < rs.size() && !merged; ++i)
      for (std::size_t j = i + 1; j < rs.size(); ++j) {
        SDL_Rect u = unite(rs[i], rs[j]);
        if (overlaps(rs[i], rs[j]) || area(u) <= area(rs[i]) + area(rs[j]) + kSlack) {
          rs[i] = u;
          rs.erase(rs.begin() + static_cast<std::ptrdiff_t>(j));
          merged = true;
          break;
        }
      }
  }
}

// Which entries of `seq` (values >= 0; -1 for none) form a longest increasing run, in order.
std::vector<bool> longestIncreasing(const std::vector<int>& seq) {
  std::vector<int> tails;  // index into seq of the smallest tail of each length
  std::vector<int> prev(seq.size(), -1);
  for (int i = 0; i < static_cast<int>(seq.size()); ++i) {
    if (seq[i] < 0) continue;
    // Finds the first run length whose tail is not below this value, which keeps runs strictly
    // increasing. For {2, 0, 1, -1, 3} the tails end at the values 0, 1, 3, and the entries marked
    // are 1, 2 and 4.
    auto it = std::lower_bound(tails.begin(), tails.end(), seq[i], [&](int k, int v) { return seq[k] < v; });
    if (it != tails.begin()) prev[i] = *(it - 1);
    if (it == tails.end()) tails.push_back(i);
    else *it = i;
  }
  std::vector<bool> in(seq.size(), false);
  // Follows the links back from the end of the longest run; tails alone need not be one run, since
  // later entries overwrite earlier ones.
  for (int k = tails.empty() ? -1 : tails.back(); k >= 0; k = prev[k]) in[k] = true;
  return in;
}

}  // namespace

// Compares items_ with shown_ and leaves the rectangles to repaint in damage_, with lastWhole_
// telling endFrame whether they stand for the whole output.
void Renderer::findDamage() {
  damage_.clear();
  // Old pixels cannot be reused if the target loses them, if a repaint was asked for, or if scale
  // or output size changed, since recorded boxes are in output pixels.
  lastWhole_ = !keepsPixels_ || whole_ || scale_ != shownScale_ || !sameRect(output_, shownOutput_);
  if (!lastWhole_) {
    // An item that kept its look, its place and its order among the others needs no drawing:
    // the longest run of such items in the old order stays, everything else is damage.
    std::unordered_map<const DisplayObject*, int> before;
    before.reserve(shown_.size());
    for (int j = 0; j < static_cast<int>(shown_.size()); ++j) {
      // The old pointer serves purely as a key and is not followed: the object may have been freed
      // since the last frame.
      auto [it, fresh] = before.emplace(shown_[j].o, j);
      if (!fresh) it->second = -1;  // drawn twice: never taken as kept
    }
    // For a new item, its position in the old order, or -1 if it is new, altered or was drawn
    // twice.
    std::vector<int> seq(items_.size(), -1);
    for (std::size_t i = 0; i < items_.size(); ++i) {
      auto it = before.find(items_[i].o);
      if (it == before.end() || it->second < 0) continue;
      const Shown& old = shown_[static_cast<std::size_t>(it->second)];
      if (old.sig == items_[i].sig && sameRect(old.box, items_[i].box)) seq[i] = it->second;
    }
    // With A, B, C before and C, A, B now, seq is {2, 0, 1}: A and B stay and C alone is damage.
    // Its box is repainted with everything in it, so the new overlap comes out right.
    std::vector<bool> kept = longestIncreasing(seq);
    std::vector<bool> oldKept(shown_.size(), false);
    std::vector<SDL_Rect> rects;
    for (std::size_t i = 0; i < items_.size(); ++i) {
      if (kept[i]) oldKept[static_cast<std::size_t>(seq[i])] = true;
      else rects.push_back(items_[i].box);
    }
    // Where something moved or vanished, its old place has to be cleared as well as its new one
    // painted.
    for (std::size_t j = 0; j < shown_.size(); ++j)
      if (!oldKept[j]) rects.push_back(shown_[j].box);
    // mergeRects compares pairs and restarts after joins, so a long list is reduced to its
    // bounding box first.
    if (rects.size() > 64) {
      SDL_Rect u = rects[0];
      for (const auto& r : rects) u = unite(u, r);
      rects = {u};
    }
    // A copy that a rectangle would cut and that then differs from the whole one (a rotated
    // picture) takes its whole box into the damage.
    bool settled = false;
    // Growing a rectangle round one item can make it cut another or overlap a neighbour, so
    // merging and growing repeat until nothing changes. If 16 rounds are not enough, the whole
    // output is repainted.
    for (int round = 0; round < 16 && !settled; ++round) {
      mergeRects(rects);
      settled = true;
      for (const auto& item : items_) {
        if (item.exact) continue;
        for (auto& r : rects)
          if (overlaps(r, item.box) && !holds(r, item.box)) {
            r = unite(r, item.box);
            settled = false;
          }
      }
    }
    long total = 0;
    for (auto& r : rects) {
      SDL_Rect cut;
      // A rectangle outside the output is zeroed here, so that it adds nothing to total and is
      // erased below.
      if (SDL_IntersectRect(&r, &output_, &cut) != SDL_TRUE) cut = {0, 0, 0, 0};
      r = cut;
      total += area(r);
    }
    std::erase_if(rects, [](const SDL_Rect& r) { return r.w <= 0 || r.h <= 0; });
    // Most of the view changed: one clear and every item is as cheap.
    if (!settled || total * 10 > area(output_) * 7) lastWhole_ = true;
    else damage_ = std::move(rects);
  }
  if (lastWhole_) damage_ = {output_};
}

// Paints one recorded item, or a leaf directly while a mask is composed. The raster scale noted at
// recording is set for the call, so drawText asks the cache for the same size that record
// measured.
void Renderer::drawItem(const Item& it) {
  double savedRaster = rasterScale_;
  rasterScale_ = it.raster;
  if (it.masked) {
    drawMasked(*it.o, it.t, it.alpha);
  } else {
    switch (it.o->kind()) {
      case DisplayObject::Kind::Rect: drawRect(static_cast<const Rect&>(*it.o), it.t, it.alpha); break;
      case DisplayObject::Kind::Image: drawImage(static_cast<const Image&>(*it.o), it.t, it.alpha); break;
      case DisplayObject::Kind::Text: drawText(static_cast<const Text&>(*it.o), it.t, it.alpha); break;
      // An unmasked group does not become an item: drawContent walks on to its children instead.
      case DisplayObject::Kind::Group: break;
    }
  }
  rasterScale_ = savedRaster;
}

// Paints the recorded frame and then remembers it for the next comparison.
void Renderer::endFrame() {
  // Must be cleared before painting: drawMasked walks the subtree through drawNode, which would
  // otherwise append to items_ while the loop below iterates over it.
  recording_ = false;
  findDamage();
  SDL_SetRenderDrawBlendMode(sdl_, SDL_BLENDMODE_BLEND);
  SDL_SetRenderDrawColor(sdl_, 0, 0, 0, 255);
  if (lastWhole_) {
    SDL_RenderSetClipRect(sdl_, nullptr);
    SDL_RenderClear(sdl_);
  }
  stats_.pixelsDrawn = 0;
  for (const SDL_Rect& d : damage_) {
    stats_.pixelsDrawn += area(d);
    if (!lastWhole_) {
      SDL_RenderSetClipRect(sdl_, &d);
      // The old pixels are overwritten with opaque black first. Items blend their soft edges and
      // translucent parts, so painting over the last frame would build them up twice.
      SDL_SetRenderDrawBlendMode(sdl_, SDL_BLENDMODE_NONE);
      SDL_SetRenderDrawColor(sdl_, 0, 0, 0, 255);
      SDL_RenderFillRect(sdl_, &d);
      SDL_SetRenderDrawBlendMode(sdl_, SDL_BLENDMODE_BLEND);
    }
    // Recorded order is painting order. An item that spans two damaged rectangles is drawn once
    // for both, with a different clip, which is why merged rectangles must not overlap.
    for (const Item& it : items_) {
      SDL_Rect clip = d;
      // The item's own clip still counts inside the damage; if the two do not meet, nothing of it
      // shows here.
      if (it.clipped && SDL_IntersectRect(&d, &it.clip, &clip) != SDL_TRUE) continue;
      if (!overlaps(clip, it.box)) continue;
      SDL_RenderSetClipRect(sdl_, &clip);
      drawItem(it);
    }
  }
  SDL_RenderSetClipRect(sdl_, nullptr);
  shown_.clear();
  shown_.reserve(items_.size());
  // Keeps the identity, box and signature of what is now on the output, which is what findDamage
  // compares next time.
  for (const Item& it : items_) shown_.push_back({it.o, it.box, it.sig});
  items_.clear();
  shownScale_ = scale_;
  shownOutput_ = output_;
  whole_ = false;

  texts_.prune();
  // Comes after painting, since the draws above may still use any of these copies.
  pruneScaled();
  // A picture the image cache let go (no image shows it any more) gives its texture back.
  for (auto it = imageTextures_.begin(); it != imageTextures_.end();) {
    if (images_.contains(it->first)) {
      ++it;
      continue;
    }
    // Remembered failures have no texture but are erased as well, so a later draw of that path
    // asks the image cache again.
    if (it->second.tex) SDL_DestroyTexture(it->second.tex);
    it = imageTextures_.erase(it);
  }
  for (auto it = masks_.begin(); it != masks_.end();) {
    // A masked object that was not drawn for a second gives its composite back.
    if (it->second->owner.expired() || frame_ - it->second->lastFrame > 30) it = masks_.erase(it);
    else ++it;
  }
}

// Adds the node's own transform and alpha to those of its parents: a child at 0.5 in a group at
// 0.5 shows at 0.25. A hidden, removed or fully transparent node ends the walk for its whole
// subtree.
void Renderer::drawNode(const DisplayObject& o, const Affine& parent, double alpha) {
  if (!o.isVisible || o.alpha <= 0 || o.isRemoved()) return;
  Affine t = parent * o.localTransform();
  double a = alpha * std::min(1.0, o.alpha.get());
  if (!o.mask.get()) {
    drawContent(o, t, a);
  } else if (!recording_) {
    drawMasked(o, t, a);
  } else if (!images_.get(o.mask.get()->path)) {
    drawContent(o, t, a);  // a mask that cannot be read hides nothing
  } else {
    // A masked subtree becomes a single item. Its children are visited later, when drawMasked
    // composes it.
    record(o, t, a, true);
  }
}

// Draws the node without regard to its own mask. drawMasked depends on that: going back through
// drawNode would lead to the same mask again without end.
void Renderer::drawContent(const DisplayObject& o, const Affine& t, double alpha) {
  switch (o.kind()) {
    case DisplayObject::Kind::Group: {
      const auto& g = static_cast<const Group&>(o);
      if (g.clip.get()) {
        drawClipped(g, t, alpha);
        break;
      }
      for (const auto& c : g.children()) drawNode(*c, t, alpha);
      break;
    }
    default:
      if (recording_) {
        record(o, t, alpha, false);
        break;
      }
      // Recording is off, so a mask is being composed: the leaf goes straight to the current
      // render target.
      drawItem({&o, t, alpha, rasterScale_});
      break;
  }
}

// Adds an item with its box in output pixels and a signature of all that affects its pixels.
// Objects with nothing to show, or outside the output or clip, are left out; if they were shown
// before, findDamage then clears their old box.
void Renderer::record(const DisplayObject& o, const Affine& t, double alpha, bool masked) {
  Item it{&o, t, alpha, rasterScale_, masked};
  Bounds local;
  bool textured = true;
  if (masked) {
    const Mask& mk = *o.mask.get();
    SDL_Surface* ms = images_.get(mk.path);
    if (!ms || !usableScales(mk)) return;
    local = intersect(o.localBounds(), maskPlacement(o, mk, ms->w, ms->h).rect);
    // subtreeSignature leaves out the root's own mask, so its placement and path are mixed in
    // here. Otherwise sliding a mask would look like no change.
    it.sig = hashMix(subtreeSignature(o), {mk.maskX, mk.maskY, mk.maskScaleX, mk.maskScaleY});
    it.sig = hashMix(it.sig, std::hash<std::string>{}(mk.path));
  } else {
    it.sig = subtreeSignature(o);
    switch (o.kind()) {
      case DisplayObject::Kind::Rect: {
        const auto& r = static_cast<const Rect&>(o);
        // The stroke straddles the edge, so half of it lies outside: a 100-wide rectangle with
        // stroke 4 spans -2 to 102.
        const double hw = r.stroke.get() ? std::max(0.0, r.strokeWidth.get()) / 2 : 0;
        local.add(Point{-hw, -hw});
        local.add(Point{r.width() + hw, r.height() + hw});
        textured = false;
        break;
      }
      case DisplayObject::Kind::Image: {
        const auto& img = static_cast<const Image&>(o);
        // May upload the picture already while recording, because its texture id is part of the
        // signature.
        const ImageTexture& entry = imageTexture(img.path());
        if (!entry.tex) return;
        local.add(Point{0, 0});
        local.add(Point{img.width(), img.height()});
        it.sig = hashMix(it.sig, entry.id);  // the file read again is other pixels under the same name
        break;
      }
      case DisplayObject::Kind::Text: {
        const auto& txt = static_cast<const Text&>(o);
        const TextCache::Entry* e = texts_.get(txt, rasterScale_);
        if (!e) return;
        const double ring = txt.outline.get() ? std::fabs(txt.outline.get()->width) : 0;
        local.add(Point{-ring, -ring});
        // The entry is measured in raster pixels, so 60 pixels at raster scale 2 are 30 units. The
        // outline widens the box by its offset on every side, whatever the sign of its width.
        local.add(Point{e->w / rasterScale_ + ring, e->h / rasterScale_ + ring});
        it.sig = hashMix(hashMix(it.sig, {rasterScale_}), e->texId);
        break;
      }
      case DisplayObject::Kind::Group: return;
    }
  }
  if (local.empty) return;
  // Rotated copies come out of a temporary picture whose cut differs from the whole one.
  it.exact = axisAligned(t) || !textured;
  Bounds px;
  // All four corners are needed: under rotation, two opposite ones do not span the box.
  for (Point p : {Point{local.xMin, local.yMin}, Point{local.xMax, local.yMin}, Point{local.xMin, local.yMax},
                  Point{local.xMax, local.yMax}})
    px.add(t.apply(p));
  if (!std::isfinite(px.xMin) || !std::isfinite(px.xMax) || !std::isfinite(px.yMin) || !std::isfinite(px.yMax)) return;
  // Two pixels of margin: rounding of edges, and the rotated copy's own bounds.
  constexpr double kMargin = 2;
  // Keeps the casts to int in range however far away or large the object is; the intersection
  // below then cuts the box to the output.
  const double lim = 1e6;
  SDL_Rect box{static_cast<int>(std::floor(std::clamp(px.xMin - kMargin, -lim, lim))),
               static_cast<int>(std::floor(std::clamp(px.yMin - kMargin, -lim, lim))), 0, 0};
  // With the margin, 10.3 to 20.2 becomes 8 to 23, a width of 15.
  box.w = static_cast<int>(std::ceil(std::clamp(px.xMax + kMargin, -lim, lim))) - box.x;
  box.h = static_cast<int>(std::ceil(std::clamp(px.yMax + kMargin, -lim, lim))) - box.y;
  SDL_Rect within = output_;
  if (recordClipped_ && SDL_IntersectRect(&output_, &recordClip_, &within) != SDL_TRUE) return;
  if (SDL_IntersectRect(&box, &within, &it.box) != SDL_TRUE) return;
  it.clipped = recordClipped_;
  it.clip = recordClip_;
  // The box is whole pixels cut to the output, so a move by a fraction of a pixel, or of a part
  // outside, may leave it unchanged. The exact transform in the signature catches that.
  it.sig = hashMix(it.sig, {t.a, t.b, t.c, t.d, t.tx, t.ty, alpha, masked ? 1.0 : 0.0});
  if (it.clipped) it.sig = hashMix(it.sig, {double(it.clip.x), double(it.clip.y), double(it.clip.w), double(it.clip.h)});
  items_.push_back(it);
}

// Draws a group's children limited to its clip. While recording, the limit is noted for the items;
// while painting into a mask's target, it is set on SDL itself. Under rotation the limit is the
// upright box round the turned corners.
void Renderer::drawClipped(const Group& g, const Affine& t, double alpha) {
  // The clip's corners in output pixels (t already ends in the view or a mask's target).
  const Bounds& c = *g.clip.get();
  Bounds px;
  for (Point p : {Point{c.xMin, c.yMin}, Point{c.xMax, c.yMin}, Point{c.xMin, c.yMax}, Point{c.xMax, c.yMax}})
    px.add(t.apply(p));
  // Edges are rounded one by one, not the size, so two clips that share an edge meet on the same
  // pixel without gap or overlap.
  SDL_Rect r{static_cast<int>(std::lround(px.xMin)), static_cast<int>(std::lround(px.yMin)), 0, 0};
  r.w = static_cast<int>(std::lround(px.xMax)) - r.x;
  r.h = static_cast<int>(std::lround(px.yMax)) - r.y;
  if (recording_) {
    // The enclosing clip is saved and put back after the children, so siblings that follow are not
    // cut by this group. Nested clips can only shrink, through the intersection.
    const bool wasClipped = recordClipped_;
    const SDL_Rect outer = recordClip_;
    if (wasClipped && SDL_IntersectRect(&outer, &r, &r) != SDL_TRUE) return;
    if (r.w <= 0 || r.h <= 0) return;
    recordClipped_ = true;
    recordClip_ = r;
    for (const auto& child : g.children()) drawNode(*child, t, alpha);
    recordClipped_ = wasClipped;
    recordClip_ = outer;
    return;
  }
  // Same nesting as above, with SDL holding the current clip. It is read back first, because a
  // null rectangle at the end would also drop an enclosing group's clip.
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

// Uploads a picture on first use and returns the kept entry afterwards. Callers must check tex,
// which is null when the picture could not be read or uploaded.
Renderer::ImageTexture& Renderer::imageTexture(const std::string& path) {
  auto it = imageTextures_.find(path);
  if (it == imageTextures_.end()) {
    ImageTexture entry;
    if (SDL_Surface* s = images_.get(path)) {
      entry.tex = SDL_CreateTextureFromSurface(sdl_, s);
      // The id goes into the item signatures and the keys of scaled copies, where the path alone
      // could not tell two uploads apart.
      entry.id = newTextureId();
      entry.w = s->w;
      entry.h = s->h;
      if (entry.tex) {
        SDL_SetTextureBlendMode(entry.tex, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(entry.tex, SDL_ScaleModeLinear);
        ++stats_.imageUploads;
      }
    }
    it = imageTextures_.emplace(path, std::move(entry)).first;  // a failure is remembered too
  }
  return it->second;
}

std::size_t Renderer::ScaledHash::operator()(const ScaledKey& k) const {
  std::uint64_t h = hashMix(0x5ca1ed, k.texId);
  for (int v : {k.sx, k.sy, k.sw, k.sh, k.w, k.h, k.flip}) h = hashMix(h, static_cast<std::uint64_t>(v));
  return static_cast<std::size_t>(h);
}

// Returns a copy of the part sr of tex at exactly w x h with the flip already applied, or null if
// there is no id, the size is too large or SDL fails. On null the caller scales from the original.
SDL_Texture* Renderer::scaledCopy(SDL_Texture* tex, std::uint64_t texId, const SDL_Rect& sr, int w, int h, int flip) {
  constexpr int kLargest = 4096;
  if (texId == 0 || w > kLargest || h > kLargest) return nullptr;
  ScaledKey key{texId, sr.x, sr.y, sr.w, sr.h, w, h, flip};
  auto found = scaled_.find(key);
  if (found != scaled_.end()) {
    // The last frame and the number of uses decide in pruneScaled how long the copy stays.
    found->second.lastFrame = frame_;
    ++found->second.uses;
    return found->second.tex;
  }
  SDL_Texture* out = SDL_CreateTexture(sdl_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
  if (!out) return nullptr;
  // Scaled as SDL scales a copy itself (into a picture of the copy's size, without blending),
  // so the pixels are those a whole scaled copy lays down.
  SDL_Texture* previous = SDL_GetRenderTarget(sdl_);
  // This may run in the middle of painting a frame or a mask's target, so target, viewport and
  // clip are noted here and put back below.
  SDL_Rect viewport, clip;
  SDL_RenderGetViewport(sdl_, &viewport);
  const bool clipped = SDL_RenderIsClipEnabled(sdl_) == SDL_TRUE;
  SDL_RenderGetClipRect(sdl_, &clip);
  Uint8 r = 255, g = 255, b = 255, a = 255;
  SDL_GetTextureColorMod(tex, &r, &g, &b);
  SDL_GetTextureAlphaMod(tex, &a);
  bool ok = SDL_SetRenderTarget(sdl_, out) == 0;
  if (ok) {
    SDL_RenderSetClipRect(sdl_, nullptr);
    // A new target has undefined contents; without blending, colour and alpha are written over
    // them as they are.
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_NONE);
    // The copy is made without tint or alpha, so one copy serves objects with different tints. The
    // caller sets the colour on whichever texture it draws.
    SDL_SetTextureColorMod(tex, 255, 255, 255);
    SDL_SetTextureAlphaMod(tex, 255);
    SDL_Rect dst{0, 0, w, h};
    ok = SDL_RenderCopyEx(sdl_, tex, &sr, &dst, 0, nullptr, static_cast<SDL_RendererFlip>(flip)) == 0;
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    SDL_SetTextureColorMod(tex, r, g, b);
    SDL_SetTextureAlphaMod(tex, a);
    SDL_SetRenderTarget(sdl_, previous);
    SDL_RenderSetViewport(sdl_, &viewport);
    SDL_RenderSetClipRect(sdl_, clipped ? &clip : nullptr);
  }
  if (!ok) {
    SDL_DestroyTexture(out);
    return nullptr;
  }
  SDL_SetTextureBlendMode(out, SDL_BLENDMODE_BLEND);
  // Four bytes per pixel, so a 1024 x 1024 copy counts as 4 MiB. scaledBytes_ has to drop by the
  // same amount when the copy is destroyed.
  Scaled entry{out, frame_, 1, static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4};
  scaledBytes_ += entry.bytes;
  ++stats_.scaledCopies;
  scaled_.emplace(key, entry);
  return out;
}

void Renderer::pruneScaled() {
  // A copy made for one frame only (a picture scaled by an animation) goes at once; others
  // stay a while, and the least recently used go first past the budget.
  constexpr std::size_t kBudget = 96u << 20;
  constexpr long kKeepFrames = 900;
  for (auto it = scaled_.begin(); it != scaled_.end();) {
    const long idle = frame_ - it->second.lastFrame;
    // A copy used a second time stays up to 900 idle frames; one used once goes after more than
    // two.
    if (idle > kKeepFrames || (it->second.uses == 1 && idle > 2)) {
      scaledBytes_ -= it->second.bytes;
      SDL_DestroyTexture(it->second.tex);
      it = scaled_.erase(it);
    } else {
      ++it;
    }
  }
  // Copies are dropped one at a time, oldest use first, until the total fits in 96 MiB. scaledCopy
  // makes a dropped one again when it is next asked for.
  while (scaledBytes_ > kBudget && !scaled_.empty()) {
    auto oldest = scaled_.begin();
    for (auto it = scaled_.begin(); it != scaled_.end(); ++it)
      if (it->second.lastFrame < oldest->second.lastFrame) oldest = it;
    scaledBytes_ -= oldest->second.bytes;
    SDL_DestroyTexture(oldest->second.tex);
    scaled_.erase(oldest);
  }
}

// Draws the texture, or its part src, over the box 0,0 to w,h seen through m, tinted by c. The
// branches go from the most exact to the most general: whole pixels, an upright copy, a rotated
// copy, and triangles for shear.
void Renderer::drawTexturedQuad(SDL_Texture* tex, std::uint64_t texId, int texW, int texH,
                                const Image::SourceRect* src, double w, double h, const Affine& m, Color c) {
  SDL_Color col = toSdl(c);
  if (col.a == 0 || w <= 0 || h <= 0) return;
  ++stats_.objectsDrawn;
  SDL_Rect sr = src ? SDL_Rect{src->x, src->y, src->w, src->h} : SDL_Rect{0, 0, texW, texH};
  // Taken when frames are repainted in parts: a clipped one-to-one copy gives the same pixels as
  // an unclipped one, so the seams of the damage do not show.
  if (software_ && keepsPixels_ && axisAligned(m)) {
    // Whole output pixels, then a one-to-one copy: from the picture itself, or from its copy
    // at this size.
    Point p0 = m.apply({0, 0}), p1 = m.apply({w, h});
    // The edges are rounded, not the size, so quads that share an edge stay joined. Sorting them
    // with min and max loses the mirroring, which flip carries instead.
    SDL_Rect dst{static_cast<int>(std::lround(std::min(p0.x, p1.x))), static_cast<int>(std::lround(std::min(p0.y, p1.y))), 0, 0};
    dst.w = static_cast<int>(std::lround(std::max(p0.x, p1.x))) - dst.x;
    dst.h = static_cast<int>(std::lround(std::max(p0.y, p1.y))) - dst.y;
    if (dst.w <= 0 || dst.h <= 0) return;
    int flip = (m.a < 0 ? SDL_FLIP_HORIZONTAL : 0) | (m.d < 0 ? SDL_FLIP_VERTICAL : 0);
    SDL_Texture* from = tex;
    SDL_Rect fromRect = sr;
    if (flip || dst.w != sr.w || dst.h != sr.h) {
      if (SDL_Texture* copy = scaledCopy(tex, texId, sr, dst.w, dst.h, flip)) {
        from = copy;
        fromRect = {0, 0, dst.w, dst.h};
        // The mirroring is already in the copy; keeping the flag would turn it back.
        flip = 0;
      }
    }
    // Textures are shared between objects, so the colour is set before the draw and not assumed
    // from the last one.
    SDL_SetTextureColorMod(from, col.r, col.g, col.b);
    SDL_SetTextureAlphaMod(from, col.a);
    if (flip) SDL_RenderCopyEx(sdl_, from, &fromRect, &dst, 0, nullptr, static_cast<SDL_RendererFlip>(flip));
    else SDL_RenderCopy(sdl_, from, &fromRect, &dst);
    return;
  }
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
  // The axes of the matrix are at right angles when their dot product is about 0; the tolerance
  // grows with their lengths so that it works at any scale.
  if (sx > 1e-9 && std::fabs(m.a * m.c + m.b * m.d) < 1e-6 * sx * std::hypot(m.c, m.d) + 1e-12) {
    // Rotation, scale and mirroring without shear: a rotated copy (the software renderer
    // draws these right; its triangle path does not for every quarter turn).
    double sy = m.det() / sx;  // negative when mirrored
    // SDL turns a copy round the centre of its target box, so the unturned box is placed round the
    // transformed centre. A 40 x 20 quad centred on 100,100 and turned by 90 degrees is given as
    // 80 to 120 by 90 to 110.
    Point c = m.apply({w / 2, h / 2});
    double dw = sx * w, dh = std::fabs(sy) * h;
    SDL_FRect dst{static_cast<float>(c.x - dw / 2), static_cast<float>(c.y - dh / 2), static_cast<float>(dw),
                  static_cast<float>(dh)};
    double angle = std::atan2(m.b, m.a) * 180.0 / M_PI;
    SDL_SetTextureColorMod(tex, col.r, col.g, col.b);
    SDL_SetTextureAlphaMod(tex, col.a);
    // Any mirroring can be written as a vertical flip followed by a rotation, so one flag covers
    // both directions.
    SDL_RenderCopyExF(sdl_, tex, &sr, &dst, angle, nullptr, sy < 0 ? SDL_FLIP_VERTICAL : SDL_FLIP_NONE);
    return;
  }
  SDL_SetTextureColorMod(tex, 255, 255, 255);
  SDL_SetTextureAlphaMod(tex, 255);
  // Texture coordinates are fractions of the full texture: a part starting at 64 in a 256-wide
  // texture begins at 0.25.
  float u0 = static_cast<float>(sr.x) / static_cast<float>(texW), v0 = static_cast<float>(sr.y) / static_cast<float>(texH);
  float u1 = static_cast<float>(sr.x + sr.w) / static_cast<float>(texW), v1 = static_cast<float>(sr.y + sr.h) / static_cast<float>(texH);
  SDL_Vertex v[4] = {{fp(m.apply({0, 0})), col, {u0, v0}},
                     {fp(m.apply({w, 0})), col, {u1, v0}},
                     {fp(m.apply({0, h})), col, {u0, v1}},
                     {fp(m.apply({w, h})), col, {u1, v1}}};
  // Two triangles that share the diagonal from the top right to the bottom left corner.
  static const int idx[6] = {0, 1, 2, 1, 3, 2};
  SDL_RenderGeometry(sdl_, tex, v, 4, idx, 6);
}

void Renderer::drawImage(const Image& img, const Affine& t, double alpha) {
  ImageTexture& entry = imageTexture(img.path());
  if (!entry.tex) return;
  Color c = img.tint;
  c.a *= alpha;
  const auto& src = img.source();
  const SDL_Rect sr = src ? SDL_Rect{src->x, src->y, src->w, src->h} : SDL_Rect{0, 0, entry.w, entry.h};
  if (sr.w <= 0 || sr.h <= 0) return;
  // Only the frame's visible part is drawn, over the part of the image's box that it fills.
  const std::uint64_t key = (std::uint64_t{static_cast<std::uint16_t>(sr.x)} << 48) |
                            (std::uint64_t{static_cast<std::uint16_t>(sr.y)} << 32) |
                            (std::uint64_t{static_cast<std::uint16_t>(sr.w)} << 16) | static_cast<std::uint16_t>(sr.h);
  // The visible part is worked out once per source rectangle and kept with the texture, so it is
  // dropped along with it.
  auto found = entry.visible.find(key);
  // The image cache holds the picture while its texture lives.
  if (found == entry.visible.end()) found = entry.visible.emplace(key, visiblePart(images_.get(img.path()), sr)).first;
  const SDL_Rect v = found->second;
  if (v.w <= 0 || v.h <= 0) return;
  // Units per source pixel. A 100-pixel frame shown 200 wide gives 2, so a visible part 30 pixels
  // wide that starts 10 pixels in is drawn 60 units wide, moved by 20.
  const double sx = img.width() / sr.w, sy = img.height() / sr.h;
  const Image::SourceRect part{v.x, v.y, v.w, v.h};
  drawTexturedQuad(entry.tex, entry.id, entry.w, entry.h, &part, v.w * sx, v.h * sy,
                   t * Affine::translate((v.x - sr.x) * sx, (v.y - sr.y) * sy), c);
}

void Renderer::fillPolygon(const std::vector<Point>& local, const Affine& t, Color c) {
  if (local.size() < 3) return;
  SDL_Color col = toSdl(c);
  std::vector<SDL_Vertex> v;
  v.reserve(local.size());
  for (const auto& p : local) v.push_back({fp(t.apply(p)), col, {0, 0}});
  std::vector<int> idx;
  idx.reserve(3 * local.size());
  // Four points give the triangles 0,1,2 and 0,2,3. A concave outline would be filled outside its
  // edge.
  for (int i = 1; i + 1 < static_cast<int>(local.size()); ++i) {  // a fan: the outline is convex
    idx.push_back(0);
    idx.push_back(i);
    idx.push_back(i + 1);
  }
  SDL_RenderGeometry(sdl_, nullptr, v.data(), static_cast<int>(v.size()), idx.data(), static_cast<int>(idx.size()));
}

// Fills the band between two outlines, joining points with the same index. They need equal counts
// and the same starting corner, which drawRect gets by building both with roundedOutline and the
// same steps.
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
    // The last point joins up with the first again, closing the band.
    int j = (i + 1) % n;
    int o0 = 2 * i, i0 = 2 * i + 1, o1 = 2 * j, i1 = 2 * j + 1;
    // Outer points have even indices and inner ones odd, so the first piece is the triangles 0,2,1
    // and 1,2,3.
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
  // The root of the area factor is an average scale, which also holds for rotated or unevenly
  // scaled shapes.
  double pxPerUnit = std::sqrt(std::fabs(t.det()));
  // About one step for three pixels of radius: radius 12 at 2 pixels per unit gives 8 steps, and
  // large corners stop at 12.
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
      // Without a radius the points of a corner coincide, so one step is enough.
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
    // The max calls keep the inner outline from turning inside out when the stroke is wider than
    // the box: with w = 4 and hw = 3 it shrinks to zero width at 3.
    fillRing(roundedOutline(-hw, -hw, w + hw, h + hw, radius + hw, s),
             roundedOutline(hw, hw, std::max(hw, w - hw), std::max(hw, h - hw), std::max(0.0, radius - hw), s), t, sc);
  }
}

void Renderer::drawText(const Text& txt, const Affine& t, double alpha) {
  const TextCache::Entry* e = texts_.get(txt, rasterScale_);
  if (!e) return;
  // Back from raster pixels to units. In the plain view t scales by the same factor again, so the
  // glyphs land at the size they were rasterised.
  const double w = e->w / rasterScale_, h = e->h / rasterScale_;
  if (const auto& ring = txt.outline.get()) {
    // The glyphs again in the outline's colour, shifted round the eight compass points.
    Color oc = ring->color;
    oc.a *= alpha;
    for (int i = 0; i < 8; ++i) {
      const double angle = i * M_PI / 4;
      // The shift is made in the text's own coordinates, so the outline turns and scales with it.
      // The glyphs themselves are drawn last, on top.
      const Affine shifted = t * Affine::translate(ring->width * std::cos(angle), ring->width * std::sin(angle));
      drawTexturedQuad(e->tex, e->texId, e->w, e->h, nullptr, w, h, shifted, oc);
    }
  }
  Color c = txt.color;
  c.a *= alpha;
  drawTexturedQuad(e->tex, e->texId, e->w, e->h, nullptr, w, h, t, c);
}

// Renders the object without its mask into a temporary target, reads the pixels back, lets
// applyMask cut them and keeps the result as a texture in masks_. While the signature holds, later
// draws just copy that texture.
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
  // The longer side is held to about 2048 pixels: a region 4096 units wide at scale 1 is composed
  // at 0.5.
  res = std::min(res, 2048.0 / std::max(region.width(), region.height()));
  int w = std::max(1, static_cast<int>(std::ceil(region.width() * res)));
  int h = std::max(1, static_cast<int>(std::ceil(region.height() * res)));

  std::uint64_t sig = subtreeSignature(o);
  // Position, rotation and alpha are left out, so moving or fading the object reuses the
  // composite, while a change of scale that alters res makes a new one.
  sig = hashMix(sig, {res, static_cast<double>(w), static_cast<double>(h), mk.maskX, mk.maskY, mk.maskScaleX, mk.maskScaleY});
  sig = hashMix(sig, std::hash<std::string>{}(mk.path));

  auto& slot = masks_[&o];
  auto owner = o.weak_from_this();
  // Compares the owners themselves, which works even after the old one has expired. A new object
  // at a freed address thus does not inherit the old composite.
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
    // The clip in force belongs to the output; inside the target it would cut the picture at
    // unrelated places.
    SDL_RenderSetClipRect(sdl_, nullptr);
    // Cleared to transparent black, so the blended result is premultiplied, the form applyMask
    // expects.
    SDL_SetRenderDrawColor(sdl_, 0, 0, 0, 0);
    SDL_RenderClear(sdl_);
    double savedRaster = rasterScale_;
    // Makes text inside rasterise for the composite's resolution instead of the view's.
    rasterScale_ = res;
    // The count is put back after composing, so the object counts once, through the
    // drawTexturedQuad call at the end.
    long drawn = stats_.objectsDrawn;
    // Maps the region exactly onto the target: for -10 to 30 and w = 80 the scale is 2, -10 goes
    // to 0 and 30 to 80. Alpha is 1 here because the object's own is applied to the finished
    // picture, which lets overlapping children fade as one.
    drawContent(o, Affine::scale(w / region.width(), h / region.height()) * Affine::translate(-region.xMin, -region.yMin), 1.0);
    stats_.objectsDrawn = drawn;
    rasterScale_ = savedRaster;
    std::vector<std::uint8_t> px(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
    // Has to happen while the target is still set, as SDL reads from the current one. RGBA32 is
    // the byte order that applyMask works on.
    bool read = SDL_RenderReadPixels(sdl_, nullptr, SDL_PIXELFORMAT_RGBA32, px.data(), w * 4) == 0;
    SDL_SetRenderTarget(sdl_, previous);
    SDL_RenderSetClipRect(sdl_, clipped ? &clip : nullptr);
    SDL_DestroyTexture(target);
    // The slot is left without a texture, so the next draw composes again.
    if (!read) return;
    applyMask(px, w, h, region, place, maskSurface);
    slot->tex = SDL_CreateTexture(sdl_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, w, h);
    if (!slot->tex) return;
    SDL_UpdateTexture(slot->tex, nullptr, px.data(), w * 4);
    SDL_SetTextureBlendMode(slot->tex, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(slot->tex, SDL_ScaleModeLinear);
    slot->texId = newTextureId();
    // Set once the texture exists, so a failed attempt is not taken for a finished composite.
    slot->signature = sig;
    ++stats_.maskComposites;
  }
  slot->lastFrame = frame_;
  // The composite covers just the region, so it is moved from the origin to where the region
  // starts.
  drawTexturedQuad(slot->tex, slot->texId, w, h, nullptr, region.width(), region.height(),
                   t * Affine::translate(region.xMin, region.yMin), Color{1, 1, 1, alpha});
}

}  // namespace engine::render
