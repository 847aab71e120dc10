#include "modules/framedWebView.h"

#include <cctype>

#include "app.h"
#include "spriteVane/atlasManager.h"
#include "startup/constants.h"
#include "startup/utils.h"

namespace game {

namespace {

constexpr const char* kFamily = "content.atlasses.pallixSheet";

bool startsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

std::string lower(std::string s) {
  for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

}  // namespace

std::shared_ptr<FramedWebView> FramedWebView::create(const FramedWebViewParams& params) {
  return instantiate<FramedWebView>(params);
}

bool FramedWebView::isAllowedStart(const std::string& url, bool inFolder) {
  if (url.empty()) return false;
  // A local page is a plain file name of the folder, nothing that climbs out of it.
  if (inFolder) return url.find('/') == std::string::npos && url.find('\\') == std::string::npos && url != ".." && url != ".";
  return startsWith(lower(url), "https://");
}

engine::WebView::LinkAction FramedWebView::linkAction(const std::string& url) {
  const std::string l = lower(url);
  if (startsWith(l, "https://")) return engine::WebView::LinkAction::load;
  if (startsWith(l, "http://")) return engine::WebView::LinkAction::openExternally;
  // The view itself keeps file links within the page's folder.
  if (startsWith(l, "file://") || startsWith(l, "/")) return engine::WebView::LinkAction::load;
  return engine::WebView::LinkAction::refuse;
}

void FramedWebView::build(const FramedWebViewParams& params) {
  BaseModule::build(params);
  App& a = app();
  const double y = params.y;
  const double h = params.h.value_or(engine::ScreenMetrics::contentHeight - y);
  auto factory = a.atlasManager().get(kFamily, true);

  // The body behind, then the header and the bottom edge over it.
  double bodyWidth = 306;
  if (auto body = factory->newSpriteGroup("popupTile", false, nullptr)) {
    body->setReferencePoint(engine::ReferencePoint::TopLeft);
    body->xScale = 0.5;
    // As tall as the frame down to the bottom edge.
    body->yScale = body->height() > 0 ? (h - 10) / body->height() : 1.0;
    body->x = frameLeft;
    body->y = y;
    bodyWidth = body->width() * 0.5;
    insert(body, true);
  }
  if (auto header = factory->newSpriteGroup("popupHeaderNormal", true, nullptr)) {
    header->setReferencePoint(engine::ReferencePoint::BottomLeft);
    header->x = 1;
    header->y = y + 0.1 * h;
    insert(header, true);
  }
  if (auto bottom = factory->newSpriteGroup("popupBottom", true, nullptr)) {
    bottom->setReferencePoint(engine::ReferencePoint::TopLeft);
    bottom->x = frameLeft;
    bottom->y = y + h - 10;
    insert(bottom, true);
  }

  if (a.constants().simulator) return;
  // Native views take content units here, so the view is centred on the frame's body on
  // every screen and platform.
  _webView = a.rt().native().newWebView(frameLeft + bodyWidth / 2, y + h / 2 + 5, webViewWidth, 0.94 * h);
  _webView->hasBackground = false;
  engine::Runtime* rt = &a.rt();
  _webView->linkPolicy = &FramedWebView::linkAction;
  _webView->openExternally = [rt](const std::string& url) { rt->native().openURL(url); };
  if (params.url.empty()) return;
  const bool local = params.folder.has_value();
  if (!isAllowedStart(params.url, local)) {
    a.utils().log("GFX", "FramedWebView: no page for ", params.url);
    return;
  }
  if (local) _webView->requestFile(params.url, *params.folder);
  else _webView->request(params.url);
}

void FramedWebView::reconnect(engine::Group& group) {
  if (group_) group.insert(group_);
}

void FramedWebView::removeSelf() {
  BaseModule::removeSelf();
  if (_webView) {
    _webView->linkPolicy = nullptr;
    _webView->openExternally = nullptr;
    _webView->removeSelf();
  }
  _webView.reset();
}

}  // namespace game
