/*
 * Keeps a native web view aligned with a display group and relays its page events to the added
 * listeners. build creates the view, sets its link rules and registers a page listener and a frame
 * listener; the frame listener calls follow to reposition the view. removeSelf needs both stored
 * ids to undo those registrations.
 */
#include "modules/scrollers/scrollableWebView.h"

#include "app.h"
#include "engine/screen.h"
#include "startup/utils.h"

namespace game {

std::shared_ptr<ScrollableWebView> ScrollableWebView::create(const ScrollableWebViewParams& params) {
  return instantiate<ScrollableWebView>(params);
}

void ScrollableWebView::build(const ScrollableWebViewParams& params) {
  BaseModule::build(params);
  App& a = app();
  x_ = params.x;
  y_ = params.y;
  const double w = params.w.value_or(engine::ScreenMetrics::contentWidth - x_);
  const double h = params.h.value_or(engine::ScreenMetrics::contentHeight - y_);
  _webView = a.rt().native().newWebView(x_ + w / 2, y_ + h / 2, w, h);
  _webView->hasBackground = true;
  // Links follow the framed view's rules: https here, http in the browser, nothing else.
  engine::Runtime* rt = &a.rt();
  _webView->linkPolicy = &FramedWebView::linkAction;
  _webView->openExternally = [rt](const std::string& url) { rt->native().openURL(url); };
  std::weak_ptr<BaseModule> weak = weak_from_this();
  pageListener_ = _webView->addEventListener([weak](const engine::WebViewEvent& e) {
    auto self = std::static_pointer_cast<ScrollableWebView>(weak.lock());
    if (!self) return;
    self->_listeners.walk([&](WebPageListener& fn) {
      fn(e);
      return false;
    });
  });
  if (!params.url.empty()) {
    // An address that is not an allowed start is only logged; the view still exists, with no page
    // requested.
    if (FramedWebView::isAllowedStart(params.url, false)) _webView->request(params.url);
    else a.utils().log("GFX", "ScrollableWebView: no page for ", params.url);
  }
  // Places the view at once, without waiting for the first frame event.
  follow();
  frameListener_ = a.rt().addEnterFrameListener([weak](const engine::EnterFrameEvent&) {
    if (auto self = std::static_pointer_cast<ScrollableWebView>(weak.lock())) self->follow();
  });
}

// The native view is positioned by its centre, so half its size is added to the top-left corner.
// With the group's origin at x 0, x_ at 10 and a width of 300, the centre is at 160.
void ScrollableWebView::follow() {
  if (!_webView || !group_) return;
  const engine::Point origin = group_->localToContent(0, 0);
  _webView->x = x_ + origin.x + _webView->width / 2;
  _webView->y = y_ + origin.y + _webView->height / 2;
}

void ScrollableWebView::removeSelf() {
  BaseModule::removeSelf();
  if (frameListener_) app().rt().removeEnterFrameListener(frameListener_);
  // Zero means no listener, so a repeated call does not remove it twice.
  frameListener_ = 0;
  if (_webView) {
    if (pageListener_) _webView->removeEventListener(pageListener_);
    _webView->linkPolicy = nullptr;
    _webView->openExternally = nullptr;
    _webView->removeSelf();
  }
  pageListener_ = 0;
  _webView.reset();
  _listeners.clear();
}

}  // namespace game
