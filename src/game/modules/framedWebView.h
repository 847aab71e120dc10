#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/listeners.h"
#include "engine/overlays/webView.h"
#include "modules/baseModule.h"

namespace game {

// Functions that hear a web view's page requests.
using WebPageListener = std::function<void(const engine::WebViewEvent&)>;
using WebPageListeners = engine::Listeners<WebPageListener>;

struct FramedWebViewParams : ModuleParams {
  double y = 0;                      // top of the frame
  std::optional<double> h;           // height of the frame; the content height less y
  std::string url;                   // an https address, or a file name in `folder`
  std::optional<std::string> folder; // the folder of a local page
  // Page requests whose address does not hold this text also go to the system browser.
  std::optional<std::string> restrictURL;
};

// A native web view in a drawn frame (header, body, bottom). It loads only an https address
// or a file of the given folder; anything else leaves the frame empty. In the page, https
// links load in the view, http links go to the system browser, and every other link (a file
// outside the page's folder, another scheme) is refused.
class FramedWebView : public BaseModule {
 public:
  static constexpr double frameLeft = 7;
  static constexpr double webViewWidth = 290;
  // The body's face colour, and the band of the body free for the page: below the header
  // band (a tenth of the frame) and above the bottom edge (10 units), with a small margin.
  static constexpr int bodyFace[3] = {255, 244, 201};
  static constexpr double bodyTop(double y, double h) { return y + 0.1 * h + 2; }
  static constexpr double bodyBottom(double y, double h) { return y + h - 12; }
  static std::shared_ptr<FramedWebView> create(const FramedWebViewParams& params);

  // Whether the frame would start a page for this address (no folder: a web page).
  static bool isAllowedStart(const std::string& url, bool inFolder);
  static engine::WebView::LinkAction linkAction(const std::string& url);

  const engine::WebViewPtr& webView() const { return _webView; }
  const std::optional<std::string>& restriction() const { return _url; }
  void reconnect(engine::Group& group);
  // Listeners kept for the frame's owner; the frame itself calls none of them.
  engine::ListenerId addListener(WebPageListener listener) { return _listeners.add(std::move(listener)); }
  void removeListener(engine::ListenerId id) { _listeners.remove(id); }
  std::size_t listenerCount() const { return _listeners.size(); }
  void removeSelf() override;

 protected:
  friend struct ClassAccess;
  FramedWebView() = default;
  void build(const FramedWebViewParams& params);

 private:
  engine::WebViewPtr _webView;
  std::optional<std::string> _url;  // the address restriction
  engine::ListenerId _urlListener = 0;
  WebPageListeners _listeners;
};

}  // namespace game
