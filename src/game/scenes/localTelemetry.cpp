/*
 * Fills a full-height table when the scene is entered, first a BACK row and then one row per
 * spooled telemetry event, and throws the table away on exit. Rows are drawn through onRender
 * callbacks, which carry what they need because they can run after enterScene has returned. Events
 * recorded while the scene is open don't appear until it is entered again.
 */
#include "scenes/localTelemetry.h"

#include "app.h"
#include "startup/constants.h"
#include "startup/fonts.h"
#include "startup/telemetrySpool.h"
#include "startup/utils.h"
#include "storyboard/sceneOptions.h"

namespace game {

namespace {

constexpr double kRowHeight = 50;
constexpr engine::Color kBlackLine{0, 0, 0, 1};

std::shared_ptr<engine::Text> rowText(App& app, engine::Group* parent, const std::string& text, double size) {
  engine::Text::Options o;
  o.text = text;
  o.font = app.fonts().hvnFontHeavy;
  o.fontSize = size;
  auto t = app.rt().newText(parent, o);
  app.utils().setTextColor(t, app.fonts().black);
  return t;
}

}  // namespace

void LocalTelemetryScene::enterScene(const SceneEvent&) {
  App& a = app();
  const auto& screen = a.rt().screen();
  engine::TableView::Options o;
  o.left = 0;
  o.top = screen.screenOriginY;
  o.width = engine::ScreenMetrics::contentWidth;
  o.height = a.utils().getFullscreenHeight();
  o.hideBackground = true;
  o.maxVelocity = a.constants().scrollMaxSpeed;
  o.friction = a.constants().scrollFriction;
  // The table's parent is the scene's own view, so it moves with the scene.
  list_ = engine::TableView::create(a.rt(), o, view.get());

  engine::TableRowSpec back;
  back.height = kRowHeight;
  back.isCategory = true;
  back.lineColor = kBlackLine;
  back.onRender = [&a](engine::TableRenderEvent& e) {
    auto t = rowText(a, e.view.get(), "BACK", 17);
    t->setReferencePoint(engine::ReferencePoint::Center);
    t->x = e.width / 2;
    t->y = e.height / 2;
    // The whole row is the button: a release or a tap goes back to the options list.
    auto hit = engine::Rect::create(e.view.get(), 0, 0, e.width, e.height);
    // The rectangle draws nothing, yet isHitTestable lets it take taps across the whole row.
    hit->isVisible = false;
    hit->isHitTestable = true;
    hit->addTapListener([&a](engine::TapEvent&) {
      SceneOptions go;
      go.effect = "slideRight";
      go.immediate = true;
      a.utils().gotoScene("scenes.settings", go);
      return true;
    });
  };
  // Inserted before the events so that it stays the first row.
  list_->insertRow(std::move(back));

  for (const auto& record : a.telemetrySpool().getEvents()) {
    engine::TableRowSpec row;
    row.height = kRowHeight;
    row.lineColor = kBlackLine;
    row.rowColor = record.id == 0 ? engine::Color{1, 0, 0, 1} : engine::Color{1, 1, 1, 1};
    // Copies the label and date by value, as the record reference ends with its loop pass. An
    // event named "start" with id 12 is labelled "start(12)".
    row.onRender = [&a, name = record.name + "(" + std::to_string(record.id) + ")",
                    date = record.date](engine::TableRenderEvent& e) {
      auto title = rowText(a, e.view.get(), name, 10);
      title->setReferencePoint(engine::ReferencePoint::CenterLeft);
      title->x = 2;
      // Places the two lines by their vertical centres: in a row 50 high the name sits at 12.5 and
      // the date, at 0.78, at 39.
      title->y = e.height * 0.25;
      auto when = rowText(a, e.view.get(), date, 10);
      when->setReferencePoint(engine::ReferencePoint::CenterLeft);
      when->x = 2;
      when->y = e.height * 0.78;
    };
    list_->insertRow(std::move(row));
  }
}

void LocalTelemetryScene::exitScene(const SceneEvent&) {
  // Takes the table off the stage before dropping the pointer, since the view also holds it. The
  // null test covers an exit with no list built.
  if (list_) list_->removeSelf();
  list_.reset();
}

}  // namespace game
