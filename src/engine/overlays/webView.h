#pragma once
#include <functional>
#include <memory>
#include <string>

#include "engine/geometry.h"
#include "engine/listeners.h"
#include "engine/overlays/htmlText.h"

namespace engine {

class WebView;

struct WebViewEvent {
  std::string name = "urlRequest";
  std::string url;
  std::string type;  // "other" (a request was made), "link" (a link was followed), "loaded"
  int errorCode = 0;  // non-zero when the page could not be loaded
  std::string errorMessage;
  std::weak_ptr<WebView> target;
};

// The answer of a page loader: the body on success, else a reason.
struct PageResponse {
  bool ok = false;
  int status = 0;
  std::string body;
  std::string error;
};
// Loads an http(s) address and calls `done` once, later, on the main loop.
using PageLoader = std::function<void(const std::string& url, std::function<void(const PageResponse&)> done)>;

// A native web view: loads a page (over the page loader, or from a file), reduces it to
// text and links, and is drawn by the desktop backend as a framed panel above the tree.
// Created through NativeServices::newWebView. Events arrive on a later frame.
class WebView : public std::enable_shared_from_this<WebView> {
 public:
  using Listener = std::function<void(const WebViewEvent&)>;
  using Post = std::function<void(std::function<void()>)>;
  WebView(Post post, PageLoader loader, double centerX, double centerY, double width, double height);

  std::string name;
  double x, y, width, height;  // centre and size in content units
  bool hasBackground = true;
  bool isVisible = true;
  // A sheet the system presents over the whole app, the busy indicator included (a sign-in
  // page): it takes its touches while the indicator swallows every other one.
  bool aboveIndicator = false;
  // The back key while this is the newest visible view that has it: the view's own close (an
  // ad's close button, a sign-in page's cancel). The key goes no further.
  std::function<void()> onBack;
  double scrollY = 0;  // content units scrolled down
  // What a followed link does: load in the view, go to the system browser instead, or
  // nothing. Unset: every link loads here (file links still only within the page's folder).
  enum class LinkAction { load, openExternally, refuse };
  std::function<LinkAction(const std::string& url)> linkPolicy;
  // Hands an address to the system browser (the link policy's openExternally).
  std::function<void(const std::string& url)> openExternally;

  // Loads `url`: http and https through the page loader; "file://" addresses and absolute
  // paths from disk. Anything else fails with an error event.
  void request(const std::string& url);
  // Loads `name` from `folder` (a directory path), as a request with a base directory does.
  void requestFile(const std::string& name, const std::string& folder);
  void reload();
  void stop();
  // Follows a link of the page as a click does: a "link" event, then the page loads here
  // (or goes where linkPolicy sends it).
  // Only a page read from disk may link to files, and only to those inside its folder (the
  // folder given to requestFile, or the folder of the requested file); any other file link
  // is refused with an error event and the page stays.
  void followLink(const std::string& href);

  ListenerId addEventListener(Listener fn) { return listeners_.add(std::move(fn)); }
  void removeEventListener(ListenerId id) { listeners_.remove(id); }

  void removeSelf();
  bool isRemoved() const { return removed_; }
  Bounds bounds() const;
  bool contains(Point p) const { return isVisible && !removed_ && bounds().contains(p); }

  const std::string& url() const { return url_; }
  bool isLoading() const { return loading_; }
  const std::string& error() const { return error_; }
  const HtmlPage& page() const { return page_; }
  // Bumped whenever what the view shows changes (page, loading state, error).
  unsigned revision() const { return revision_; }

 private:
  void start(const std::string& url, const std::string& type);
  void finish(unsigned generation, const std::string& url, const PageResponse& r);
  void emit(WebViewEvent e);
  Post post_;
  PageLoader loader_;
  std::string url_, error_;
  std::string fileRoot_;  // the folder whose files a page from disk may link to
  HtmlPage page_;
  bool loading_ = false;
  bool removed_ = false;
  unsigned generation_ = 0;
  unsigned revision_ = 0;
  Listeners<Listener> listeners_;
};

using WebViewPtr = std::shared_ptr<WebView>;

}  // namespace engine
