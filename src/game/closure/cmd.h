#pragma once
#include <functional>
#include <tuple>
#include <type_traits>
#include <utility>

namespace game {

// A deferred call: button actions, continuations, exitSceneCmd, retries.
using Command = std::function<void()>;

// Binds a function to exactly these values (absent ones included, e.g. std::nullopt).
// Calling the result calls the function with them and gives back its result; it takes no
// arguments of its own. Values are copied in: bind a shared_ptr to share a record.
template <class F, class... A>
auto generateCommand(F f, A... values) {
  return [f = std::move(f), values = std::make_tuple(std::move(values)...)]() mutable -> decltype(auto) {
    return std::apply(f, values);
  };
}

// Binds a first argument: calling the result with a, b, ... calls f(p, a, b, ...). With a
// member function and an object pointer it binds the method to its object.
template <class F, class P>
auto wrapParam(F f, P p) {
  return [f = std::move(f), p = std::move(p)](auto&&... args) mutable -> decltype(auto) {
    return std::invoke(f, p, std::forward<decltype(args)>(args)...);
  };
}

}  // namespace game
