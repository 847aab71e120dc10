#include "modules/framedWebView.h"

#include <cctype>

#include "app.h"
#include "spriteVane/atlasManager.h"
#include "startup/constants.h"
#include "startup/fonts.h"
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

  // A solid backing under the body: the body's tiles leave their lowest rows see-through
  // when stretched, and the list behind must not show through the frame. A rim and an inner
  // face in the body's own colours, reaching under the bottom edge.
  {
    Fonts& f = a.fonts();
    auto rim = a.rt().newRect(group_.get(), frameLeft + 1, y, 304, h - 5);
    rim->setFillColor(f.lightBrown[0] / 255.0, f.lightBrown[1] / 255.0, f.lightBrown[2] / 255.0, 1);
    auto face = a.rt().newRect(group_.get(), frameLeft + 5, y, 296, h - 5);
    face->setFillColor(bodyFace[0] / 255.0, bodyFace[1] / 255.0, bodyFace[2] / 255.0, 1);
  }
  // The body, then the header and the bottom edge over it.
  if (auto body = factory->newSpriteGroup("popupTile", false, nullptr)) {
    body->setReferencePoint(engine::ReferencePoint::TopLeft);
    body->xScale = 0.5;
    // The tile's last rows fade to a shadow line: stretched past the top of the bottom edge,
    // that line lies under the edge rather than across the page.
    body->yScale = body->height() > 0 ? (h + 10) / body->height() : 1.0;
    body->x = frameLeft;
    body->y = y;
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
  // every screen and platform, between the header band and the bottom edge: 94% of the
  // frame's height would lay the page over the header.
  const double top = bodyTop(y, h), bottom = bodyBottom(y, h);
  _webView = a.rt().native().newWebView(engine::ScreenMetrics::contentWidth / 2, (top + bottom) / 2, webViewWidth,
                                        bottom - top);
  _webView->hasBackground = false;
  engine::Runtime* rt = &a.rt();
  _webView->linkPolicy = &FramedWebView::linkAction;
  _webView->openExternally = [rt](const std::string& url) { rt->native().openURL(url); };
  if (params.restrictURL) {
    _url = params.restrictURL;
    _urlListener = _webView->addEventListener([rt, restriction = *params.restrictURL](const engine::WebViewEvent& e) {
      // A request the view makes (not one it already refused or handed over) for an address
      // outside the restriction also goes to the browser, when it is a web address.
      if (e.errorCode != 0 || (e.type != "other" && e.type != "link")) return;
      if (e.url.find(restriction) != std::string::npos) return;
      const std::string l = lower(e.url);
      if (startsWith(l, "https://") || startsWith(l, "http://")) rt->native().openURL(e.url);
    });
  }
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
    if (_urlListener) _webView->removeEventListener(_urlListener);
    _urlListener = 0;
    _url.reset();
    _webView->linkPolicy = nullptr;
    _webView->openExternally = nullptr;
    _webView->removeSelf();
  }
  _webView.reset();
}

}  // namespace game
