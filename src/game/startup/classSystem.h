#pragma once
#include <memory>
#include <utility>

namespace game {

// The class convention of the game's classes: construction only sets defaults (member
// initialisers); a static create(...) constructs the object whole and then builds it, so
// build() may use virtual calls. A derived class's build() first calls its base's build()
// with the same parameters, then adds its own set-up:
//
//   class Popup : public BaseModule {
//    public:
//     static std::shared_ptr<Popup> create(const Params& p) { return instantiate<Popup>(p); }
//    protected:
//     void build(const Params& p) { BaseModule::build(p); ... }
//   };
//
// instantiate<T> may reach a protected build() when T declares `friend struct ClassAccess;`.
struct ClassAccess {
  template <class T, class... A>
  static void build(T& obj, A&&... args) {
    obj.build(std::forward<A>(args)...);
  }
  template <class T>
  static std::shared_ptr<T> make() {
    return std::shared_ptr<T>(new T());
  }
};

template <class T, class... A>
std::shared_ptr<T> instantiate(A&&... args) {
  std::shared_ptr<T> obj = ClassAccess::make<T>();
  ClassAccess::build(*obj, std::forward<A>(args)...);
  return obj;
}

}  // namespace game
