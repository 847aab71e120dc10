/*
 * Builds the friends list and keeps it current. A rebuild turns the player's two friend lists into
 * a queue of rows, and a frame listener moves a few of them into the table on each frame, so a
 * long list does not block the screen. The stale flag and the content height live in an app-wide
 * state that outlasts the scroller; update rebuilds only when the flag is set. A strip at the
 * right edge maps the finger's height to a scroll position.
 */
#include "modules/scrollers/friendsScroller.h"

#include <algorithm>

#include "app.h"
#include "data/playerData.h"
#include "lang/hal.h"
#include "modules/moduleText.h"
#include "network/activityIndicatorManager.h"
#include "network/screenLinks.h"
#include "startup/constants.h"
#include "startup/fonts.h"
#include "startup/utils.h"

namespace game {

FriendsScrollerState& App::friendsScrollerState() { return module<FriendsScrollerState>(); }

namespace {

FriendsScroller::Row labelRow(FriendsScroller::RowKind kind, std::string title = {}, bool rightJustify = false) {
  FriendsScroller::Row r;
  r.kind = kind;
  r.title = std::move(title);
  r.rightJustify = rightJustify;
  return r;
}

}  // namespace

// These heights feed both the table rows and the content height used by the strip, so both follow
// a change made here.
double FriendsScroller::rowHeight(RowKind kind) {
  switch (kind) {
    case RowKind::blank: return 8;
    case RowKind::header: return 22;
    case RowKind::divider: return 22;
    case RowKind::friendRow: return 63;
    case RowKind::footer: return 8;
  }
  return 8;
}

// The first ASCII letter anywhere in the name is the key, in its own case: "42 Anna" gives "A" and
// "anna" gives "a". A name without one goes under the special heading.
std::string FriendsScroller::dividerKey(const std::string& name, const std::string& special) {
  for (char c : name)
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) return std::string(1, c);
  return special;
}

// Accepts 1 to 64 characters out of ASCII letters, digits, underscore and hyphen. Rows whose id
// fails are still listed but get no picture request, player lookup or match.
bool FriendsScroller::isUsableId(const std::string& id) {
  if (id.empty() || id.size() > 64) return false;
  return std::all_of(id.begin(), id.end(), [](char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
  });
}

std::shared_ptr<FriendsScroller> FriendsScroller::create(const Params& params) {
  return instantiate<FriendsScroller>(params);
}

void FriendsScroller::build(const Params& params) {
  BaseModule::build(params);
  App& a = app();
  Fonts& f = a.fonts();
  const auto& screen = a.rt().screen();
  std::weak_ptr<BaseModule> weak = weak_from_this();

  // A friends fetch that changes the lists only marks the list for its next entry.
  friendsChanged_ = a.rt().addEventListener("fbFriendsChanged", [&a](const engine::RuntimeEvent&) {
    a.friendsScrollerState().stale = true;
  });

  // Beneath the table view, whose background is hidden.
  _loadingTxt = moduleText(*group_, "", f.hvnFontBold, 21, f.brown);
  _loadingTxt->setReferencePoint(engine::ReferencePoint::Center);
  _loadingTxt->x = engine::ScreenMetrics::contentWidth / 2;
  _loadingTxt->y = engine::ScreenMetrics::contentHeight / 2;
  _loadingTxt->isVisible = false;

  engine::TableView::Options o;
  o.left = 0;
  o.top = screen.screenOriginY + tableViewTop;
  o.width = engine::ScreenMetrics::contentWidth;
  o.height = a.utils().getFullscreenHeight() - tableViewTop;
  o.hideBackground = true;
  o.maxVelocity = a.constants().scrollMaxSpeed;
  o.friction = a.constants().scrollFriction;
  _tableView = engine::TableView::create(a.rt(), o, group_.get());

  // The fast-scroll strip, above the list along the screen's right edge.
  const double stripLeft = screen.screenOriginX + a.utils().getFullscreenWidth() - stripRightOffset;
  strip_ = a.rt().newRect(group_.get(), stripLeft, o.top, stripWidth, o.height, stripWidth / 2);
  strip_->setFillColor(0, 0, 0, stripAlphaRest);
  strip_->addTouchListener([weak](engine::TouchEvent& e) {
    auto self = std::static_pointer_cast<FriendsScroller>(weak.lock());
    return self ? self->onStripTouch(e) : true;
  });

  _noFriendText = moduleText(*group_, "", f.hvnFontBold, 21, std::nullopt, 260, 0);
  _noFriendText->setReferencePoint(engine::ReferencePoint::TopLeft);
  _noFriendText->x = 30;
  _noFriendText->y = 200;
  _noFriendText->isVisible = false;

  // The records of the friends who play: read by the rows drawn after the answer and by the
  // confirmation. No failure callback: the queue's error handling logs out.
  if (RequestsInterface* requests = a.screenLinks().links().requests) {
    a.activityIndicatorManager().show(ActivityCategory::network);
    auto alive = a.aliveToken();
    // The answer can come after the scroller or the App has gone, so both are tested. The
    // indicator is hidden even if only the scroller is gone.
    requests->getPlayingFriendsData(a.playerData().localPlayer1(), [weak, &a, alive] {
      if (!alive.lock()) return;
      a.activityIndicatorManager().hide(ActivityCategory::network);
      if (auto self = std::static_pointer_cast<FriendsScroller>(weak.lock()); self && self->_tableView)
        self->update();
    });
  }
}

// Does nothing while the list is current, so it can be called on every entry.
void FriendsScroller::update() {
  auto& state = app().friendsScrollerState();
  if (!state.stale) return;
  state.stale = false;
  generateTableView();
}

// Setting the handle to 0 makes a second call harmless.
void FriendsScroller::stopBuild() {
  if (frameListener_) app().rt().removeEnterFrameListener(frameListener_);
  frameListener_ = 0;
}

// Starts a rebuild and returns before any row exists. The old frame listener is stopped first, so
// that two never drain the same queue, and clear must precede the queueing because it empties the
// queue and zeroes the content height.
void FriendsScroller::generateTableView() {
  if (!_tableView) return;
  App& a = app();
  _loadingTxt->isVisible = false;
  stopBuild();

  clear();
  const auto& fb = a.playerData().localPlayer1()->facebookData;
  queue(labelRow(RowKind::blank));
  if (!fb.playingFriends.empty()) {
    queue(labelRow(RowKind::header, a.hal().text("Friend_Header_Play"), false));
    queueSection(fb.playingFriends, true);
    queue(labelRow(RowKind::footer));
    for (int i = 0; i < blanksAfterPlay; ++i) queue(labelRow(RowKind::blank));
  }
  if (!fb.nonPlayingFriends.empty()) {
    queue(labelRow(RowKind::header, a.hal().text("Friend_Header_Invite"), true));
    queueSection(fb.nonPlayingFriends, false);
    queue(labelRow(RowKind::footer));
  }
  if (fb.playingFriends.empty() && fb.nonPlayingFriends.empty()) {
    _noFriendText->setText(a.hal().text("Friends_NoFriends_Messages"));
    _noFriendText->isVisible = true;
  }

  // The blank row queued above means the queue is never empty here, so onFrame runs at least once
  // and hides this text again.
  _loadingTxt->isVisible = true;
  std::weak_ptr<BaseModule> weak = weak_from_this();
  frameListener_ = a.rt().addEnterFrameListener([weak](const engine::EnterFrameEvent&) {
    if (auto self = std::static_pointer_cast<FriendsScroller>(weak.lock())) self->onFrame();
  });
}

// Puts a divider before each run of friends with the same key. Only neighbours are compared, so
// the friends must come in already grouped or a letter appears twice. The first friend always gets
// a divider, as lastKey starts empty.
void FriendsScroller::queueSection(const std::vector<data::FacebookFriend>& friends, bool playing) {
  const std::string special = app().hal().text("Friend_Header_SpecialCharacters");
  std::optional<std::string> lastKey;
  for (const auto& fr : friends) {
    std::string key = dividerKey(fr.name, special);
    if (key != lastKey) queue(labelRow(RowKind::divider, key, !playing));
    lastKey = key;
    Row row;
    row.kind = RowKind::friendRow;
    row.friendRecord = fr;
    row.playing = playing;
    queue(std::move(row));
  }
}

void FriendsScroller::queue(Row row) {
  // Counted when queued, not when inserted, so the strip covers the whole list while it is still
  // filling. The extra 1 per row makes a friend row count 64; a blank, header, divider, friend and
  // footer make 9 + 23 + 23 + 64 + 9 = 128.
  app().friendsScrollerState().contentHeight += rowHeight(row.kind) + 1;
  _commands.push_back(std::move(row));
}

void FriendsScroller::onFrame() {
  App& a = app();
  for (int i = 0; i < rowsPerFrame && !_commands.empty(); ++i) {
    Row row = std::move(_commands.front());
    _commands.pop_front();
    insertRow(row);
    const auto done = static_cast<long>(_tableView->getNumRows());
    // With 5 rows in the table and 15 waiting this gives 25. A row has just been inserted, so the
    // divisor is not zero.
    const long pct = done * 100 / (done + static_cast<long>(_commands.size()));
    // The position is saved and put back so that the changing number does not move the text.
    const double x = _loadingTxt->x, y = _loadingTxt->y;
    _loadingTxt->setText(a.hal().format("Friends_Loading", std::to_string(pct)).value_or(""));
    _loadingTxt->x = x;
    _loadingTxt->y = y;
  }
  if (_commands.empty()) {
    stopBuild();
    _loadingTxt->isVisible = false;
  }
}

void FriendsScroller::insertRow(const Row& row) {
  engine::TableRowSpec spec;
  spec.height = rowHeight(row.kind);
  spec.isCategory = row.kind == RowKind::blank;
  spec.rowColor = {0, 0, 0, 0};
  spec.lineColor = {0, 0, 0, 0};
  spec.id = static_cast<int>(_tableView->getNumRows()) + 1;
  std::weak_ptr<BaseModule> weak = weak_from_this();
  // The callback takes its own copy of the row, since the caller's is a local that ends with the
  // loop pass.
  spec.onRender = [weak, row](engine::TableRenderEvent& e) {
    auto self = std::static_pointer_cast<FriendsScroller>(weak.lock());
    if (self && e.view) self->drawRow(e, row);
  };
  _tableView->insertRow(std::move(spec));
  rows_.push_back(row);
}

bool FriendsScroller::onStripTouch(engine::TouchEvent& e) {
  App& a = app();
  if (e.phase == engine::TouchPhase::began) {
    a.rt().setFocus(strip_, e.id);
    stripHeld_ = true;
    strip_->setFillColor(0, 0, 0, stripAlphaHeld);
  }
  const bool ending = e.phase == engine::TouchPhase::ended || e.phase == engine::TouchPhase::cancelled;
  // At most one scroll starts per stripTimeMs, which is also the scroll's duration, so a fast drag
  // does not pile up animations. Moves without a preceding touch on the strip are ignored.
  if (stripHeld_ && a.rt().getTimer() - lastStripScroll_ >= stripTimeMs && _tableView) {
    const auto b = strip_->contentBounds();
    const double h = b.yMax - b.yMin;
    const double range = a.friendsScrollerState().contentHeight - h;
    // A list no taller than the strip has nothing to scroll to.
    if (range > 0) {
      // Example: a strip 400 high with an inset of 20 and content of 1400 gives a range of 1000. A
      // touch 200 below the top is (200 - 20) / 360 = 0.5, so the list goes to 500. Touches within
      // the insets are clamped to the ends.
      const double fraction = std::clamp((e.y - b.yMin - stripInset) / (h - 2 * stripInset), 0.0, 1.0);
      _tableView->scrollToY(fraction * range, stripTimeMs);
      lastStripScroll_ = a.rt().getTimer();
    }
  }
  // Focus is released even when the table is gone or the scroll was skipped.
  if (ending) {
    a.rt().setFocus(nullptr, e.id);
    stripHeld_ = false;
    strip_->setFillColor(0, 0, 0, stripAlphaRest);
  }
  return true;
}

void FriendsScroller::clear() {
  if (_tableView) {
    _tableView->scrollToY(0);
    _tableView->deleteAllRows();
  }
  if (_noFriendText) _noFriendText->isVisible = false;
  _commands.clear();
  rows_.clear();
  app().friendsScrollerState().contentHeight = 0;
}

void FriendsScroller::removeSelf() {
  App& a = app();
  BaseModule::removeSelf();
  if (friendsChanged_) a.rt().removeEventListener("fbFriendsChanged", friendsChanged_);
  friendsChanged_ = 0;
  if (_tableView) _tableView->removeSelf();
  if (_loadingTxt) _loadingTxt->removeSelf();
  if (_noFriendText) _noFriendText->removeSelf();
  if (strip_) strip_->removeSelf();
  _tableView.reset();
  _loadingTxt.reset();
  _noFriendText.reset();
  strip_.reset();
  stopBuild();
  _commands.clear();
  rows_.clear();
  a.friendsScrollerState().contentHeight = 0;
  // The state outlives this object, so the next scroller must find it stale or its update would
  // leave the new table empty.
  a.friendsScrollerState().stale = true;
}

}  // namespace game
