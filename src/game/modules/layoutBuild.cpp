// The display objects of a layout piece read by layoutFile.cpp.
#include <stdexcept>

#include "modules/layoutFile.h"

namespace game {

const LayoutFile::Build& LayoutFile::createLayout(const engine::sprite::SpriteFactoryPtr& factory,
                                                  const std::function<void(const std::string&)>& report) {
  if (!factory) throw std::invalid_argument("Error in createLayout: _spriteFactory argument cannot be nil");
  Build b;
  b.layout0 = engine::Group::create();
  b.groups["layout0"] = b.layout0;
  for (const auto& layer : layers_) {
    auto lg = engine::Group::create(b.layout0.get());
    lg->name = layer.name;
    // Of two layers with one name the later one answers to it.
    b.groups[layer.name] = lg;
    std::vector<engine::DisplayObjectPtr> made;
    for (const auto& in : layer.instances) {
      engine::DisplayObjectPtr el;
      LayoutDimensions dim;
      LayoutElementKind kind = in.kind;
      if (in.kind == LayoutElementKind::placeholder) {
        el = engine::Group::create(lg.get());
      } else {
        engine::sprite::SpriteGroupPtr sg;
        if (factory->hasSet(in.set) && (in.kind != LayoutElementKind::button || factory->hasSet(in.down))) {
          if (in.kind == LayoutElementKind::button) sg = factory->newSpriteButton(in.set, in.down, false, lg.get());
          else sg = factory->newSpriteGroup(in.set, false, lg.get());
        }
        if (sg) {
          // A still's art is its frame less the 2-unit margin on each side.
          dim = {sg->set().sourceWidth - 4.0, sg->set().sourceHeight - 4.0};
          el = sg;
        } else {
          // A set the family lacks keeps the element's place and size, so the rest of the
          // piece still shows; the developer hears of it once per piece and set.
          el = engine::Group::create(lg.get());
          kind = LayoutElementKind::placeholder;
          std::string missing = factory->hasSet(in.set) ? in.down : in.set;
          if (reported_.insert(missing).second && report)
            report(name_ + ": no sprite set '" + missing + "' for " + in.name + ", a placeholder stands in");
        }
      }
      el->name = in.name;
      el->x = in.x;
      el->y = in.y;
      if (in.xScale) el->xScale = *in.xScale;
      if (in.yScale) el->yScale = *in.yScale;
      if (in.rotation) el->rotation = *in.rotation;
      if (in.alpha) el->alpha = *in.alpha;
      if (in.width) dim.width = *in.width;
      if (in.height) dim.height = *in.height;
      b.groups[in.name] = el;
      b.elements[in.name] = el;
      b.dimensions[in.name] = dim;
      b.libraryNames[in.name] = in.library;
      b.kinds[in.name] = kind;
      made.push_back(el);
    }
    b.layers.emplace_back(lg, std::move(made));
  }
  build_ = std::move(b);
  return build_;
}

void LayoutFile::clearLayout() {
  for (auto layer = build_.layers.rbegin(); layer != build_.layers.rend(); ++layer) {
    for (auto el = layer->second.rbegin(); el != layer->second.rend(); ++el) {
      if ((*el)->kind() == engine::DisplayObject::Kind::Group) {
        auto& g = static_cast<engine::Group&>(**el);
        while (g.numChildren() > 0) g.child(g.numChildren() - 1)->removeSelf();
      }
      (*el)->removeSelf();
    }
    layer->first->removeSelf();
  }
  if (build_.layout0) build_.layout0->removeSelf();
  build_ = {};
}

}  // namespace game
