#pragma once
#include <memory>
#include <optional>
#include <string>

#include "modules/framedWebView.h"

namespace game {

struct ScrollableWebViewParams : ModuleParams {
  double x = 0, y = 0;        // top-left corner, in the module's own group
  std::optional<double> w, h;  // the content width less x, the content height less y
  std::string url;             // an https address, loaded at once when given
};

// A native web view that follows its display group: on every frame it is placed at
// (x, y) of the group, wherever a scrolling parent has moved it. Its page requests go to
// the listeners added here.
class ScrollableWebView : public BaseModule {
 public:
  static std::shared_ptr<ScrollableWebView> create(const ScrollableWebViewParams& params);

  const engine::WebViewPtr& webView() const { return _webView; }
  engine::ListenerId addListener(WebPageListener listener) { return _listeners.add(std::move(listener)); }
  void removeListener(engine::ListenerId id) { _listeners.remove(id); }
  void removeSelf() override;

 protected:
  friend struct ClassAccess;
  ScrollableWebView() = default;
  void build(const ScrollableWebViewParams& params);

 private:
  void follow();

  engine::WebViewPtr _webView;
  WebPageListeners _listeners;
  double x_ = 0, y_ = 0;
  engine::ListenerId pageListener_ = 0, frameListener_ = 0;
};

}  // namespace game
