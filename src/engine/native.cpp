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
  auto fn = std::move(a->listener);
  a->listener = nullptr;
  if (fn) post_([fn, r] { fn(r); });
}

void NativeServices::cancelAlert(const AlertHandle& a) { close(a, {"cancelled", 0}); }

void NativeServices::clickAlert(const AlertHandle& a, int index) {
  if (!a || index < 1 || index > static_cast<int>(a->buttons.size())) return;
  close(a, {"clicked", index});
}

AlertHandle NativeServices::currentAlert() const { return alerts_.empty() ? nullptr : alerts_.back(); }

bool NativeServices::openURL(const std::string& url) {
  opened_.push_back(url);
  return opener_ ? opener_(url) : true;
}

}  // namespace engine
