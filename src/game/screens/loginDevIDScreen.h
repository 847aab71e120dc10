#pragma once
#include <memory>
#include <string>

#include "engine/overlays/textField.h"
#include "engine/shapes.h"
#include "engine/widgets/buttonWidget.h"
#include "modules/baseModule.h"
#include "storyboard/screen.h"

namespace game {

// A developer's way in: a text field for an account id and a "Go!" button that connects
// with it. No road of the game opens it.
class LoginDevIDScreen : public BaseModule, public Screen {
 public:
  static constexpr std::size_t maxIdDigits = 18;
  enum class IdCheck { empty, invalid, valid };

  static std::shared_ptr<LoginDevIDScreen> create(const ScreenParams& params) {
    return instantiate<LoginDevIDScreen>(params);
  }
  ~LoginDevIDScreen() override;

  // The typed text trimmed of blanks; valid when it is 1 to 18 ASCII digits, which `id`
  // then holds.
  static IdCheck checkDeveloperId(const std::string& typed, std::string& id);

  void onEnter(const SceneParams&) override;
  void onExit() override;
  void removeSelf() override;
  // The button's action: an empty field does nothing; anything but an id of digits gets an
  // alert and stays in the field; an id connects.
  void _connect();

  const engine::TextFieldPtr& usernameField() const { return _usernameField; }
  const engine::ButtonWidgetPtr& goButton() const { return goButton_; }

 protected:
  friend struct ClassAccess;
  LoginDevIDScreen() = default;
  void build(const ScreenParams& params);

 private:
  void connectWith(const std::string& id);
  engine::TextFieldPtr _usernameField;
  engine::ButtonWidgetPtr goButton_;
  std::shared_ptr<engine::Text> goLabel_;
  engine::Runtime* rt_ = nullptr;
};

}  // namespace game
