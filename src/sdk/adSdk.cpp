/*
 * Shows full-screen and banner ads as web views and turns their page events into named messages
 * for the game. An interstitial reports when it is first up and when it is closed, by its close
 * link or the back key; a banner reports clicks. The view callbacks can outlive both the object
 * and the view, so they hold weak pointers to each and check them first.
 */
#include "sdk/adSdk.h"

#include <algorithm>

namespace sdk {

namespace {

// Compares the path only: for "ad/close?x=1" the part from the question mark on is cut off and the
// rest ends with "/close".
bool endsWith(const std::string& s, const std::string& tail) {
  std::size_t q = s.find_first_of("?#");
  std::string path = q == std::string::npos ? s : s.substr(0, q);
  return path.size() >= tail.size() && path.compare(path.size() - tail.size(), tail.size(), tail) == 0;
}

}  // namespace

AdSdk::~AdSdk() {
  *alive_ = false;
  if (interstitial_) interstitial_->removeSelf();
  if (banner_) banner_->removeSelf();
}

std::string AdSdk::base() const { return serverUrl_ ? serverUrl_() : ""; }

void AdSdk::send(const std::string& name, engine::Json data) {
  if (message_) message_(name, data);
}

void AdSdk::InitBanner(int width, int height) {
  bannerW_ = width;
  bannerH_ = height;
}

// The slot is cleared only if it still holds this view, so a newer interstitial is kept. It is
// cleared before the message goes out, so a handler that asks for the next ad finds it empty.
void AdSdk::dismiss(const std::shared_ptr<engine::WebView>& view, int request) {
  view->removeSelf();
  if (interstitial_ == view) interstitial_.reset();
  send("dismissAd", {{"request", request}});
}

void AdSdk::showInterstitial(const std::string& kind, int request) {
  // Only one interstitial is up at a time. The replaced one sends no dismissAd, since its
  // callbacks stop at the isRemoved check.
  if (interstitial_) interstitial_->removeSelf();
  const auto& s = rt_.screen();
  double w = s.viewableContentWidth, h = s.viewableContentHeight;
  auto view = rt_.native().newWebView(s.screenOriginX + w / 2, s.screenOriginY + h / 2, w, h);
  view->name = "interstitial";
  interstitial_ = view;
  std::weak_ptr<bool> alive = alive_;
  std::weak_ptr<engine::WebView> weak = view;
  // Shared by all calls of the listener below, so that presentAd goes out once per request.
  auto presented = std::make_shared<bool>(false);
  view->addEventListener([this, alive, weak, request, presented](const engine::WebViewEvent& e) {
    if (!alive.lock()) return;
    auto v = weak.lock();
    if (!v || v->isRemoved()) return;
    if (e.errorCode != 0) {
      // Nothing to show: the game's time-out lets it go on.
      v->removeSelf();
      return;
    }
    if (e.type == "loaded" && !endsWith(e.url, "/close")) {
      // Once: a page followed from the ad is the same ad still up.
      if (!*presented) send("presentAd", {{"request", request}});
      *presented = true;
    } else if (e.type == "link" && endsWith(e.url, "/close")) {
      dismiss(v, request);
    }
  });
  // Back closes the ad as its close button does.
  view->onBack = [this, alive, weak, request] {
    auto v = weak.lock();
    if (alive.lock() && v && !v->isRemoved()) dismiss(v, request);
  };
  std::string b = base();
  if (b.empty()) {
    view->request("about:blank");  // fails: no ad
    return;
  }
  view->request(b + "ads/interstitial.html?kind=" + kind);
}

void AdSdk::showBannerAd() {
  if (banner_ && !banner_->isRemoved()) return;
  const auto& s = rt_.screen();
  // Android sizes are device pixels; iOS sizes are points, one per content unit.
  double w = rt_.profile().isAndroid() ? bannerW_ / s.scale : bannerW_;
  double h = rt_.profile().isAndroid() ? bannerH_ / s.scale : bannerH_;
  // Shrinks a banner that is too wide and keeps its proportions: 400 by 60 on a screen 320 wide
  // becomes 320 by 48. The height must be scaled first, while w still holds the old width.
  if (w > s.viewableContentWidth) {
    h *= s.viewableContentWidth / w;
    w = s.viewableContentWidth;
  }
  double bottom = s.screenOriginY + s.viewableContentHeight;
  auto view = rt_.native().newWebView(s.screenOriginX + s.viewableContentWidth / 2, bottom - h / 2, w, h);
  view->name = "banner";
  banner_ = view;
  std::weak_ptr<bool> alive = alive_;
  std::weak_ptr<engine::WebView> weak = view;
  view->addEventListener([this, alive, weak](const engine::WebViewEvent& e) {
    if (!alive.lock() || e.type != "link" || e.errorCode != 0) return;
    // The size is the one given to InitBanner, not the scaled size of the view.
    send("bannerClick", {{"rect", {{"width", bannerW_}, {"height", bannerH_}}}});
    // The banner stays a banner: its page comes back once the click is told.
    rt_.performWithDelay(0, [this, alive, weak] {
      // Checked again because the banner may have been hidden, or the object destroyed, between
      // the click and this callback.
      auto v = weak.lock();
      if (alive.lock() && v && !v->isRemoved()) v->request(base() + "ads/banner.html");
    });
  });
  std::string b = base();
  view->request(b.empty() ? std::string("about:blank") : b + "ads/banner.html");
}

void AdSdk::hideBannerAd() {
  if (banner_) banner_->removeSelf();
  banner_.reset();
}

}  // namespace sdk
