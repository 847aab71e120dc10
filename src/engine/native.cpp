/*
 * Keeps alerts, text fields, web views and opened addresses in plain lists, newest last; nothing
 * is drawn here. Cancelling and clicking an alert both end in close(), which takes it off the list
 * and hands its listener to post_, so the answer comes with the posted work. Removed fields and
 * views are dropped lazily: the lists are swept when the next one is made, and the getters filter
 * until then. Page loaders capture this object, so it must exist whenever a view asks for a page.
 */
#include "engine/native.h"

#include <algorithm>

namespace engine {

AlertHandle NativeServices::showAlert(const std::string& title, const std::string& message,
                                      const std::vector<std::string>& buttons,
                                      std::function<void(const AlertResult&)> listener) {
  auto a = std::make_shared<Alert>();
  a->id = ++nextId_;
  a->title = title;
  a->message = message;
  a->buttons = buttons;
  a->listener = std::move(listener);
  alerts_.push_back(a);
  return a;
}

void NativeServices::close(const AlertHandle& a, AlertResult r) {
  if (!a || !a->open) return;
  a->open = false;
  std::erase(alerts_, a);
  // Moving the listener out also releases what it captured once the posted call is done, even if
  // someone still holds the handle.
  auto fn = std::move(a->listener);
  a->listener = nullptr;
  if (fn) post_([fn, r] { fn(r); });
}

void NativeServices::cancelAlert(const AlertHandle& a) { close(a, {"cancelled", 0}); }

void NativeServices::clickAlert(const AlertHandle& a, int index) {
  // With two buttons, 1 and 2 close the alert, while 0 and 3 are ignored and leave it open.
  if (!a || index < 1 || index > static_cast<int>(a->buttons.size())) return;
  close(a, {"clicked", index});
}

AlertHandle NativeServices::currentAlert() const { return alerts_.empty() ? nullptr : alerts_.back(); }

bool NativeServices::openURL(const std::string& url) {
  opened_.push_back(url);
  // Without an opener the address is just logged and the call reports success.
  return opener_ ? opener_(url) : true;
}

TextFieldPtr NativeServices::newTextField(double left, double top, double width, double height,
                                          TextField::Listener listener) {
  std::erase_if(fields_, [](const TextFieldPtr& f) { return f->isRemoved(); });
  auto f = std::make_shared<TextField>(post_, left, top, width, height);
  if (listener) f->addListener(std::move(listener));
  fields_.push_back(f);
  return f;
}

void NativeServices::setKeyboardFocus(const TextFieldPtr& field) {
  // A removed field counts as none, so asking for it takes the focus from the current holder.
  TextFieldPtr next = field && !field->isRemoved() ? field : nullptr;
  if (focus_ == next) return;
  if (focus_) focus_->setFocused(false);
  focus_ = next;
  if (focus_) focus_->setFocused(true);
}

TextFieldPtr NativeServices::keyboardFocus() const { return focus_ && focus_->hasFocus() ? focus_ : nullptr; }

std::vector<TextFieldPtr> NativeServices::textFields() const {
  std::vector<TextFieldPtr> out;
  for (auto& f : fields_)
    if (!f->isRemoved()) out.push_back(f);
  return out;
}

WebViewPtr NativeServices::newWebView(double centerX, double centerY, double width, double height) {
  std::erase_if(webViews_, [](const WebViewPtr& w) { return w->isRemoved(); });
  // The loader is looked up at each request, so one installed later serves older views too.
  PageLoader loader = [this](const std::string& url, std::function<void(const PageResponse&)> done) {
    if (pageLoader_) {
      pageLoader_(url, std::move(done));
      return;
    }
    PageResponse r;
    r.error = "No network access for web pages.";
    // Posted, so the failure does not reach the view while it is still inside its request.
    post_([done, r] { done(r); });
  };
  auto v = std::make_shared<WebView>(post_, std::move(loader), centerX, centerY, width, height);
  webViews_.push_back(v);
  return v;
}

bool NativeServices::takeBack() {
  auto views = webViews();
  // The list is a copy in order of creation, so the reverse walk asks the newest view first.
  for (auto it = views.rbegin(); it != views.rend(); ++it) {
    if (!(*it)->isVisible || !(*it)->onBack) continue;
    auto back = (*it)->onBack;  // the handler may remove the view
    back();
    return true;
  }
  return false;
}

std::vector<WebViewPtr> NativeServices::webViews() const {
  std::vector<WebViewPtr> out;
  for (auto& v : webViews_)
    if (!v->isRemoved()) out.push_back(v);
  return out;
}

}  // namespace engine
