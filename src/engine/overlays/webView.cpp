/*
 * Loads pages from disk or through a loader, reduces them to text and links, and reports progress
 * through posted events. Requests, reloads and accepted links all end in start, which takes a new
 * generation number; finish accepts an answer only while that number is current. A link passes the
 * policy first, then the rule on local files, which rests on the folder remembered from the last
 * request.
 */
#include "engine/overlays/webView.h"

#include <filesystem>

#include "engine/files.h"

namespace engine {

namespace fs = std::filesystem;

namespace {
bool isFileAddress(const std::string& url) { return url.rfind("file://", 0) == 0 || (!url.empty() && url[0] == '/'); }

std::string filePath(const std::string& url) {
  std::string p = url.rfind("file://", 0) == 0 ? url.substr(7) : url;
  return p.substr(0, p.find_first_of("?#"));
}

// Whether `path` lies inside the folder `root`, after resolving "..", "." and symbolic links.
bool isInside(const std::string& root, const std::string& path) {
  if (root.empty()) return false;
  std::error_code ec;
  fs::path r = fs::weakly_canonical(root, ec);
  if (ec) return false;
  fs::path p = fs::weakly_canonical(path, ec);
  if (ec) return false;
  auto ri = r.begin(), pi = p.begin();
  for (; ri != r.end(); ++ri, ++pi) {
    if (ri->empty()) continue;  // the empty last element of a path ending in "/"
    // Whole path elements are compared, not characters: root /a/b accepts /a/b/c.html but refuses
    // /a/bc, which a plain prefix test would let through.
    if (pi == p.end() || *ri != *pi) return false;
  }
  return true;
}
}  // namespace

WebView::WebView(Post post, PageLoader loader, double cx, double cy, double w, double h)
    : x(cx), y(cy), width(w), height(h), post_(std::move(post)), loader_(std::move(loader)) {}

Bounds WebView::bounds() const {
  Bounds b;
  b.add(Point{x - width / 2, y - height / 2});
  b.add(Point{x + width / 2, y + height / 2});
  return b;
}

void WebView::emit(WebViewEvent e) {
  std::weak_ptr<WebView> weak = weak_from_this();
  e.target = weak;
  post_([weak, e] {
    auto self = weak.lock();
    if (!self || self->removed_) return;
    self->listeners_.walk([&](Listener& fn) { fn(e); return false; });
  });
}

void WebView::request(const std::string& url) {
  // Requesting "/docs/a.html" sets the root to "/docs"; a web address leaves it empty, and
  // isInside refuses everything for an empty root.
  fileRoot_ = isFileAddress(url) ? fs::path(filePath(url)).parent_path().string() : std::string();
  start(url, "other");
}

void WebView::requestFile(const std::string& name, const std::string& folder) {
  bool absolute = !name.empty() && name[0] == '/';
  std::string path = absolute ? name : folder + "/" + name;
  fileRoot_ = absolute ? fs::path(name).parent_path().string() : folder;
  start("file://" + path, "other");
}

void WebView::reload() {
  // The address survives stop and a failed load, so both can be retried; fileRoot_ stays as the
  // last request set it.
  if (!url_.empty()) start(url_, "other");
}

void WebView::stop() {
  if (!loading_) return;
  ++generation_;  // a late answer of the stopped load is dropped
  loading_ = false;
  ++revision_;
}

void WebView::followLink(const std::string& href) {
  std::string target = resolveUrl(url_, href);
  if (linkPolicy) {
    switch (linkPolicy(target)) {
      case LinkAction::load: break;
      case LinkAction::openExternally:
        emit({"urlRequest", target, "link", -1, "This link opens in the browser.", {}});
        if (openExternally) openExternally(target);
        return;
      case LinkAction::refuse:
        emit({"urlRequest", target, "link", -1, "This link cannot be opened.", {}});
        return;
    }
  }
  // A page may not reach the disk unless it came from there itself, and then only its folder.
  if (isFileAddress(target) && !(isFileAddress(url_) && isInside(fileRoot_, filePath(target)))) {
    emit({"urlRequest", target, "link", -1, "This page may not open local files.", {}});
    return;
  }
  // fileRoot_ is not touched here, so a chain of file links stays within the folder of the first
  // request instead of widening with each page.
  start(target, "link");
}

void WebView::start(const std::string& url, const std::string& type) {
  if (removed_) return;
  // The callback below keeps this number. If load 1 is still running when load 2 starts, the
  // answer to 1 no longer matches and finish drops it.
  unsigned gen = ++generation_;
  url_ = url;
  error_.clear();
  loading_ = true;
  scrollY = 0;
  ++revision_;
  emit({"urlRequest", url, type, 0, "", {}});
  std::weak_ptr<WebView> weak = weak_from_this();
  auto done = [weak, gen, url](const PageResponse& r) {
    if (auto self = weak.lock()) self->finish(gen, url, r);
  };
  if (isFileAddress(url)) {
    std::string path = filePath(url);
    // Reading inside the posted call keeps finish from running before start has returned, as with
    // the failure answer below.
    post_([done, path] {
      PageResponse r;
      if (auto body = readFile(path)) {
        r.ok = true;
        r.status = 200;
        r.body = std::move(*body);
      } else {
        r.error = "The requested file was not found.";
      }
      done(r);
    });
  } else if (isWebAddress(url) && loader_) {
    loader_(url, done);
  } else {
    PageResponse r;
    r.error = isWebAddress(url) ? "No network access for web pages." : "Unsupported address.";
    post_([done, r] { done(r); });
  }
}

void WebView::finish(unsigned generation, const std::string& url, const PageResponse& r) {
  if (removed_ || generation != generation_) return;
  loading_ = false;
  ++revision_;
  // Status 0 passes when ok is set, so a loader may leave the status out. A 404 fails even with ok
  // set and, without an error text, is reported by its number.
  bool ok = r.ok && (r.status == 0 || (r.status >= 200 && r.status < 400));
  if (!ok) {
    error_ = !r.error.empty() ? r.error : "The page could not be loaded (status " + std::to_string(r.status) + ").";
    page_ = {};
    emit({"urlRequest", url, "", -1, error_, {}});
    return;
  }
  page_ = looksLikeHtml(r.body) ? parseHtml(r.body) : plainTextPage(r.body);
  emit({"urlRequest", url, "loaded", 0, "", {}});
}

void WebView::removeSelf() {
  if (removed_) return;
  removed_ = true;
  ++generation_;
  listeners_.clear();
}

}  // namespace engine
