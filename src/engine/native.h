#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/overlays/textField.h"
#include "engine/overlays/webView.h"

namespace engine {

struct AlertResult {
  std::string action;  // "clicked" or "cancelled"
  int index = 0;       // 1-based button index when clicked
};

struct Alert {
  int id = 0;
  std::string title, message;
  std::vector<std::string> buttons;
  std::function<void(const AlertResult&)> listener;
  bool open = true;
};
using AlertHandle = std::shared_ptr<Alert>;

// The engine's native services as state: alerts (drawn by the desktop backend as a modal
// layer), the busy indicator, opened URLs and the badge number. Completions are asynchronous:
// an answer is delivered on the next frame, never inside the call.
class NativeServices {
 public:
  using Post = std::function<void(std::function<void()>)>;
  explicit NativeServices(Post post) : post_(std::move(post)) {}

  AlertHandle showAlert(const std::string& title, const std::string& message,
                        const std::vector<std::string>& buttons,
                        std::function<void(const AlertResult&)> listener);
  // Closes the alert; its listener hears "cancelled". Harmless on a closed alert.
  void cancelAlert(const AlertHandle& a);
  // Presses button `index` (1-based) of the alert, as the person would.
  void clickAlert(const AlertHandle& a, int index);
  // The alert on top, or nullptr.
  AlertHandle currentAlert() const;
  const std::vector<AlertHandle>& openAlerts() const { return alerts_; }

  void setActivityIndicator(bool on) { indicator_ = on; }
  bool activityIndicator() const { return indicator_; }

  // Opens an address. The desktop hands http(s) addresses to the browser; tests read the log.
  bool openURL(const std::string& url);
  void setUrlOpener(std::function<bool(const std::string&)> fn) { opener_ = std::move(fn); }
  const std::vector<std::string>& openedURLs() const { return opened_; }

  void setBadge(int n) { badge_ = n; }
  int badge() const { return badge_; }

  // Native text fields (content units). At most one has the keyboard focus; moving it sends
  // "ended" to the field that loses it and "began" to the one that gains it.
  TextFieldPtr newTextField(double left, double top, double width, double height,
                            TextField::Listener listener = {});
  void setKeyboardFocus(const TextFieldPtr& field);  // nullptr: no field has it
  TextFieldPtr keyboardFocus() const;
  std::vector<TextFieldPtr> textFields() const;  // live fields, oldest first

  // Native web views, centred at (centerX, centerY) in content units. Their http(s) pages
  // come through the page loader, files from disk.
  WebViewPtr newWebView(double centerX, double centerY, double width, double height);
  std::vector<WebViewPtr> webViews() const;  // live views, oldest first
  void setPageLoader(PageLoader loader) { pageLoader_ = std::move(loader); }
  // The back key for the newest visible web view with a back handler: true when one took it.
  bool takeBack();

 private:
  void close(const AlertHandle& a, AlertResult r);
  Post post_;
  std::vector<AlertHandle> alerts_;
  int nextId_ = 0;
  bool indicator_ = false;
  std::function<bool(const std::string&)> opener_;
  std::vector<std::string> opened_;
  int badge_ = 0;
  std::vector<TextFieldPtr> fields_;
  TextFieldPtr focus_;
  std::vector<WebViewPtr> webViews_;
  PageLoader pageLoader_;
};

}  // namespace engine
