/*
 * Builds a button from a coloured rectangle with optional pictures over it, and turns raw touches
 * into press, moved, release and cancelled events. The first touch to begin owns the button until
 * it ends: onTouch() records its id, takes the focus for it and ignores other touches' later
 * phases. showPressed() switches the look.
 */
#include "engine/widgets/buttonWidget.h"

#include "engine/runtime.h"

namespace engine {

std::shared_ptr<ButtonWidget> ButtonWidget::create(Runtime& rt, const Options& o, Group* parent) {
  std::shared_ptr<ButtonWidget> b(new ButtonWidget());
  b->rt_ = &rt;
  b->id_ = o.id;
  b->default_ = o.defaultColor;
  b->over_ = o.overColor;
  b->face_ = Rect::create(b.get(), o.left, o.top, o.width, o.height, o.cornerRadius);
  b->face_->fill = o.defaultColor;
  auto picture = [&](const std::string& file) -> std::shared_ptr<Image> {
    if (file.empty()) return nullptr;
    auto img = rt.newImage(b.get(), file, o.left, o.top);
    if (!img) return img;
    // Placed by its centre: drawn at the button's size over the button's rectangle.
    img->setSize(o.width, o.height);
    img->x = o.left + o.width / 2;
    img->y = o.top + o.height / 2;
    return img;
  };
  b->defaultImage_ = picture(o.defaultFile);
  b->overImage_ = picture(o.overFile);
  if (b->defaultImage_) {
    // The face keeps taking the touches, unseen.
    b->face_->isVisible = false;
    b->face_->isHitTestable = true;
    if (b->overImage_) b->overImage_->isVisible = false;
  } else if (b->overImage_) {
    // An over picture without a default one is dropped, leaving the colours to show the state.
    b->overImage_->removeSelf();
    b->overImage_.reset();
  }
  // The button stores this listener, so a strong pointer here would keep the button alive for
  // ever.
  std::weak_ptr<DisplayObject> weak = b;
  b->addTouchListener([weak](TouchEvent& e) {
    auto self = std::static_pointer_cast<ButtonWidget>(weak.lock());
    return self ? self->onTouch(e) : false;
  });
  if (parent) parent->insert(b);
  return b;
}

bool ButtonWidget::inside(double x, double y) const { return face_->hitsOwnGeometry({x, y}); }

void ButtonWidget::showPressed(bool pressed) {
  face_->fill = pressed ? over_ : default_;
  if (!defaultImage_ || !overImage_) return;
  overImage_->isVisible = pressed;
  defaultImage_->isVisible = !pressed;
}

bool ButtonWidget::onTouch(TouchEvent& e) {
  if (isRemoved()) return false;
  // The handler may drop the last other reference to the button.
  auto keep = shared_from_this();
  Event ev{"", e.x, e.y, this, e.id};
  if (e.phase == TouchPhase::began) {
    // A second finger is taken but raises no event.
    if (pressed_) return true;
    pressed_ = true;
    touchId_ = e.id;
    rt_->setFocus(keep, e.id);
    showPressed(true);
    ev.phase = "press";
  } else {
    if (!pressed_ || e.id != touchId_) return false;
    bool in = inside(e.x, e.y);
    if (e.phase == TouchPhase::moved) {
      showPressed(in);
      ev.phase = "moved";
    } else {
      pressed_ = false;
      rt_->setFocus(nullptr, e.id);
      showPressed(false);
      // Only a touch that ends inside counts as a release; lifting outside gives "cancelled".
      ev.phase = e.phase == TouchPhase::ended && in ? "release" : "cancelled";
    }
  }
  if (!onEvent) return true;
  Handler h = onEvent;  // the handler may replace itself
  return h(ev);
}

}  // namespace engine
