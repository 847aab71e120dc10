#pragma once
#include <functional>
#include <memory>
#include <string>

#include "engine/json.h"
#include "engine/overlays/webView.h"
#include "engine/runtime.h"

namespace sdk {

// The desktop stand-in of the ad-mediation SDK, drawn with the engine's web views. An
// interstitial is a full-screen view of the double's ad page: once the page has loaded the
// native shell's message "presentAd" goes out, and "dismissAd" when the player follows its
// close link; a page that does not load sends nothing. Both messages carry the number the
// game gave the request. The banner is a view of its size at the bottom of the visible
// screen; following its link sends "bannerClick" with the banner's size.
class AdSdk {
 public:
  // How the native shell hands its messages to the game (the responder).
  using ShellMessage = std::function<void(const std::string& name, const engine::Json& data)>;

  explicit AdSdk(engine::Runtime& rt) : rt_(rt) {}
  virtual ~AdSdk();
  AdSdk(const AdSdk&) = delete;
  AdSdk& operator=(const AdSdk&) = delete;

  void setServerUrl(std::function<std::string()> provider) { serverUrl_ = std::move(provider); }
  void setShellMessageHandler(ShellMessage handler) { message_ = std::move(handler); }

  // The banner's size in device pixels (Android) or points (iOS).
  void InitBanner(int width, int height);
  void displayInGameInterstitial(int request) { showInterstitial("ingame", request); }
  void displayPostGameInterstitial(int request) { showInterstitial("postgame", request); }
  void showBannerAd();
  void hideBannerAd();

  const engine::WebViewPtr& interstitial() const { return interstitial_; }
  const engine::WebViewPtr& banner() const { return banner_; }
  int bannerWidth() const { return bannerW_; }
  int bannerHeight() const { return bannerH_; }

 private:
  void showInterstitial(const std::string& kind, int request);
  void send(const std::string& name, engine::Json data);
  // Closes the interstitial and tells the shell, as its close button does.
  void dismiss(const std::shared_ptr<engine::WebView>& view, int request);
  std::string base() const;
  engine::Runtime& rt_;
  std::function<std::string()> serverUrl_;
  ShellMessage message_;
  int bannerW_ = 0, bannerH_ = 0;
  engine::WebViewPtr interstitial_, banner_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace sdk
