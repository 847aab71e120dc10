#pragma once
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/events.h"
#include "engine/geometry.h"
#include "engine/group.h"
#include "engine/overlays/pageLayout.h"
#include "engine/shapes.h"

namespace engine {

class Runtime;
class WebView;
namespace render {
class Renderer;
}

// The native layer above the display tree: web views, text fields, the busy indicator and
// the alert on top. It mirrors the state of NativeServices in display objects of its own
// (kept between frames, so their texts are rasterised once) and takes the input meant for
// it. The alert and the busy indicator are modal: no new touch reaches the app under them.
class OverlayView {
 public:
  explicit OverlayView(Runtime& rt);
  ~OverlayView();
  OverlayView(const OverlayView&) = delete;
  OverlayView& operator=(const OverlayView&) = delete;

  // Brings the display objects in line with the native state; once a frame, before draw.
  void sync();
  void draw(render::Renderer& r);

  // Input in content coordinates; true when the overlay took it and the app must not see it.
  bool touch(int id, TouchPhase phase, Point p);
  bool wheel(Point p, double dy);

  // Where the buttons of the alert on top are, in content units (after sync).
  const std::vector<Bounds>& alertButtons() const;
  // Where the link `href` of a web view's page shows, in content units (after sync); none
  // when the page holds no such link.
  std::optional<Bounds> linkBounds(const WebView& view, const std::string& href) const;
  bool isModal() const;

 private:
  struct AlertView;
  struct FieldView;
  struct PageView;
  struct Capture;
  void syncAlert();
  void syncSpinner();
  void syncFields();
  void syncPages();
  void buildAlert();
  void rebuildPage(PageView& pv);
  int alertButtonAt(Point p) const;
  Runtime& rt_;
  std::unique_ptr<AlertView> alert_;
  GroupPtr spinner_;
  std::vector<std::shared_ptr<Rect>> spokes_;
  std::vector<std::unique_ptr<FieldView>> fields_;
  std::vector<std::unique_ptr<PageView>> pages_;
  std::map<int, std::unique_ptr<Capture>> captures_;
};

}  // namespace engine
