#pragma once
#include <memory>

#include "engine/widgets/tableView.h"
#include "storyboard/scene.h"

namespace game {

// A developer screen: the tracking events of the telemetry spool, oldest first, under a
// BACK row that goes to the options list. A red row is an event that had no id on this
// platform and edition, so it was recorded but not sent. Each entry builds the list anew.
class LocalTelemetryScene : public SceneModule {
 public:
  using SceneModule::SceneModule;
  const std::shared_ptr<engine::TableView>& list() const { return list_; }

 protected:
  void enterScene(const SceneEvent&) override;
  void exitScene(const SceneEvent&) override;

 private:
  std::shared_ptr<engine::TableView> list_;
};

}  // namespace game
