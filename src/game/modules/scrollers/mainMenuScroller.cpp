/*
 * Builds the lobby's match list as table rows and draws a row when the table asks for it.
 * generateTableView turns the match data into rows, and specOf gives each one a key that names it,
 * a stamp of what a match row shows, and a draw callback where there is something to draw. That
 * callback goes through render to the drawing method for the row's kind, which looks up the
 * current data again. Touchable parts are Pressable pieces, and watchTouches turns their touches
 * into the list's actions. Drawings belong to the table's rows, so callbacks hold weak pointers
 * and check them before use. The strip row has its own path, because its icons may arrive after
 * the row is drawn.
 */
#include "modules/scrollers/mainMenuScroller.h"

#include <algorithm>
#include <charconv>
#include <map>

#include "app.h"
#include "audio/audio.h"
#include "data/matchDataModule.h"
#include "data/playerData.h"
#include "lang/hal.h"
#include "modules/avatar.h"
#include "modules/facebookConnectPromptModule.h"
#include "modules/facebookRandomPromptModule.h"
#include "modules/moduleText.h"
#include "network/screenLinks.h"
#include "screens/mainMenuState.h"
#include "spriteVane/atlasManager.h"
#include "startup/constants.h"
#include "startup/fonts.h"
#include "startup/utils.h"

namespace game {

namespace {

constexpr const char* kFamily = "content.atlasses.pallixSheet";
using RP = engine::ReferencePoint;
using G = lobby::Geometry;

// Smallest share of its own size a text in a slot is set at before it is cut with "...".
constexpr double kMinFitShare = 0.7;
// A section title's distance from the screen's edge.
constexpr double kHeaderTitleX = 18;

// A maxWidth of 0 leaves the text at its full size. The fit comes before the reference point and
// position, so the text is anchored at the size it ends up with.
std::shared_ptr<engine::Text> placed(engine::Group& parent, const std::string& text, const std::string& font,
                                     double size, const ColorList& color, RP rp, double x, double y,
                                     double maxWidth = 0) {
  auto t = moduleText(parent, text, font, size, color);
  if (maxWidth > 0) fitTextToSlot(*t, maxWidth, kMinFitShare);
  t->setReferencePoint(rp);
  t->x = x;
  t->y = y;
  return t;
}

// Gives null when the atlas has no such group. The parent is passed at creation, so callers may
// drop the result and the sprite still stays in the row's drawing.
std::shared_ptr<engine::sprite::SpriteGroup> sprite(engine::Group& parent, const std::string& set, RP rp, double x,
                                                    double y) {
  auto s = game::app().atlasManager().get(kFamily, true)->newSpriteGroup(set, true, &parent);
  if (!s) return nullptr;
  s->setReferencePoint(rp);
  s->x = x;
  s->y = y;
  return s;
}

// Shown size of a sprite of the family (half its sheet size).
double shownW(const engine::DisplayObject* o) { return o ? o->width() * o->xScale : 0; }
// Like shownW, it takes null as size 0, so a row whose sprite could not be made still gets numbers
// to lay out with.
double shownH(const engine::DisplayObject* o) { return o ? o->height() * o->yScale : 0; }

// Returns a reference, so each colour must outlive the call: deepBrown is static for that reason.
// A name not listed here falls back to brown.
const ColorList& colourNamed(Fonts& f, const std::string& name) {
  if (name == "cream") return f.cream;
  if (name == "lightGreen") return f.lightGreen;
  if (name == "white") return f.white;
  if (name == "deepBrown") {
    // The small time on the orange face: brown reads there at 3:1 only, this at 5:1.
    static const ColorList deepBrown{77, 41, 10};
    return deepBrown;
  }
  return f.brown;
}

// What a row shows, for keeping its drawing across rebuilds: a match row by its match, a
// header by its section, the others by their kind and how many of that kind came before.
std::string key(const lobby::LobbyRow& row, int nthOfKind) {
  using K = lobby::RowKind;
  // Match and header keys do not depend on the row's place, so such a row is recognised after the
  // list is re-sorted. The other kinds are counted from 0: the second pending row ends in ":1".
  switch (row.kind) {
    case K::match: return "m" + (row.matchId ? row.matchId->text() : std::string("?"));
    case K::header: return "h" + std::to_string(static_cast<int>(row.section));
    default: return "r" + std::to_string(static_cast<int>(row.kind)) + ":" + std::to_string(nthOfKind);
  }
}

}  // namespace

void MainMenuScroller::Pressable::press() {
  // The guard keeps the shift balanced: a second press without a release would move the content
  // down twice, and release would bring it back only once.
  if (pressed) return;
  pressed = true;
  if (auto d = down.lock()) d->isVisible = true;
  if (auto u = up.lock()) u->isVisible = false;
  if (auto c = content.lock()) c->y = c->y + G::embossShift;
}

// Undoes press exactly, and does nothing on a piece that is not pressed. watchTouches can
// therefore call it for any ending of a touch.
void MainMenuScroller::Pressable::release() {
  if (!pressed) return;
  pressed = false;
  if (auto d = down.lock()) d->isVisible = false;
  if (auto u = up.lock()) u->isVisible = true;
  if (auto c = content.lock()) c->y = c->y - G::embossShift;
}

std::shared_ptr<MainMenuScroller> MainMenuScroller::create(const Params& params) {
  return instantiate<MainMenuScroller>(params);
}

void MainMenuScroller::build(const Params& params) {
  BaseModule::build(params);
  _top = params.top;
  _left = params.left;
  // Without a given size the list takes what is left of the content area: with a left of 20 and a
  // content width of 320, the width is 300. The height follows the same way from the top.
  _width = params.width.value_or(engine::ScreenMetrics::contentWidth - _left);
  _height = params.height.value_or(engine::ScreenMetrics::contentHeight - _top);

  generateTableView();
}

void MainMenuScroller::makePrompts() {
  // Both prompts are made in the same call, so the first one being there stands for both.
  if (_guestFacebookConnectPrompt) return;
  App& a = app();
  // The guest prompts are modal: they lie in the screen's group, over the title bar and the
  // tokens panel, and their curtain takes every touch around them (in the list's own group
  // the panel covered the prompt and STORE stayed live beside it).
  // They are made when first asked for: most lobbies never show them.
  engine::Group* screenGroup = group_ ? group_->parent() : nullptr;
  // Without a parent group to lie in, the prompts are attached to the list's own module.
  ModuleParent host = screenGroup ? ModuleParent(*screenGroup) : ModuleParent(*this);
  // The social service is looked up when the button is tapped, not now, so a tap with no service
  // present does nothing.
  Command login = [&a] {
    if (SocialInterface* social = a.screenLinks().links().social) social->guestFacebookLogin();
  };
  FacebookPromptParams cp;
  cp.group = host;
  cp.message = a.hal().text("PopUp_Anonymous_PlayFriend_Message");
  cp.fbLogInCmd = login;
  _guestFacebookConnectPrompt = FacebookConnectPromptModule::create(cp);
  // Both prompts start hidden; making them here does not show them.
  _guestFacebookConnectPrompt->hide();
  FacebookPromptParams rp;
  rp.group = host;
  rp.fbLogInCmd = login;
  // This command reaches back into the list, so it is guarded: it does nothing once the list or
  // its table is gone.
  rp.playCmd = guarded([](MainMenuScroller& s) { s.onPlayRandom(); });
  rp.playBtnText = a.hal().text("PopUp_Anonymous_PlayRandom_Button");
  _guestFacebookRandomPrompt = FacebookRandomPromptModule::create(rp);
  _guestFacebookRandomPrompt->hide();
}

// Empties the row list and the table together, so that rows() does not name rows the table no
// longer has. The table itself stays and can be filled again.
void MainMenuScroller::clear() {
  rows_.clear();
  if (_tableView) _tableView->deleteAllRows();
}

// Holds references, not copies, so it must not outlive the rebuild that made it. The single time
// in it measures every row against the same moment.
struct MainMenuScroller::StampContext {
  const data::MatchDataModule& matches;
  const data::PlayerData& local;
  double now;  // wall-clock seconds
};

namespace {

void appendNumber(std::string& s, long long n) {
  // The longest 64-bit number takes 20 characters with its sign, so 24 are enough. If the
  // conversion failed, the empty range from buf to buf would be appended.
  char buf[24];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, n);
  s.append(buf, ec == std::errc() ? end : buf);
}

}  // namespace

std::string MainMenuScroller::stampOf(const data::MatchData& m, const StampContext& c) {
  // Everything a match row shows, from the record's own values (no text formatted here: a
  // refresh stamps every row, so the time since is its text key and count).
  if (!m.isValid()) return "invalid";
  // The nudged mark is an input to the look, not a field of the stamp: it reaches the stamp
  // through the button's name.
  const auto look = lobby::matchLook(m, c.local, c.matches.isNudged(m));
  auto opponent = lobby::opponentOf(m, c.local);
  std::string s;
  s.reserve(96);
  s += look.button;
  s += '|';
  // Separators keep neighbouring fields apart: without them round 1 with a score of 12 would read
  // the same as round 11 with a score of 2. A finished match in round 3 at 120 to 95 gives
  // "3|120:95:" after the button's name.
  appendNumber(s, m.getCurrentRound());
  if (look.state == lobby::MatchState::finished) {
    s += '|';
    appendNumber(s, m.getPlayer1Score());
    s += ':';
    appendNumber(s, m.getPlayer2Score());
    s += ':';
    if (m.forfeitqvid) s += m.forfeitqvid->text();
  }
  // The id, name and Facebook id each have a field, so a new name or a picture that becomes
  // available changes the stamp and has the row drawn again.
  if (opponent) {
    s += '|';
    if (opponent->kavoData.qvId) s += opponent->kavoData.qvId->text();
    s += '|';
    if (opponent->facebookData.name) s += *opponent->facebookData.name;
    s += '|';
    if (opponent->kavoData.fbId) s += *opponent->kavoData.fbId;
  }
  // A clock behind the record counts as no time passed: 990 against an update at 1000 gives 0, not
  // -10. Using the step's key and count means the stamp changes only when the step does, not every
  // second. drawMatch measures the time in the same way.
  const auto [key, whole] = Utils::getTimeStep(std::max(0.0, c.now - m.lastUpdate.value_or(0)));
  s += '|';
  s += key;
  s += ':';
  appendNumber(s, whole);
  return s;
}

// Compares the stamp saved at drawing time with a fresh one. The row must still exist and still
// show the very group that was drawn, or the saved record speaks of an old drawing and is left
// alone.
void MainMenuScroller::refreshStripRow() {
  auto group = _discoveryRow.group.lock();
  auto row = _discoveryRow.row.lock();
  if (group && row && !row->isDeleted() && row->view() == group && _discoveryRow.shows != stripStamp())
    row->reRender = true;
}

std::string MainMenuScroller::stripStamp() {
  DiscoveryStripInterface* strip = app().screenLinks().links().discovery;
  auto info = strip ? strip->getIconInfo() : std::nullopt;
  // No strip service and no list yet give the same stamp, so going from one to the other does not
  // redraw the row.
  if (!info) return "none";
  // The entries the row shows, by name and launch mark.
  std::string s = "strip";
  // The limit must match the one in renderDiscoveryIcons: with 9 entries and room for 6, a change
  // to the seventh is not visible and must not cause a redraw.
  const int n = std::min(static_cast<int>(info->size()), strip->getMaxIcons());
  for (int i = 0; i < n; ++i) {
    const auto& item = (*info)[static_cast<std::size_t>(i)].item;
    s += '|';
    s += strip->getName(item);
    // The star stands for the check mark that placeStripIcon draws, so an app becoming launchable
    // changes the stamp. Two entries with only the first launchable give "strip|A*|B".
    if (item.is_object() && item.contains("AppUrl") && strip->canLaunchApp(item["AppUrl"])) s += '*';
  }
  return s;
}

engine::TableRowSpec MainMenuScroller::specOf(const lobby::LobbyRow& row, int nthOfKind, const StampContext& context) {
  using K = lobby::RowKind;
  engine::TableRowSpec spec;
  spec.height = row.height();
  // The table's own row and line colours are fully transparent, so the row's look comes from the
  // sprites drawn into it.
  spec.rowColor = {0, 0, 0, 0};
  spec.lineColor = {0, 0, 0, 0};
  spec.key = key(row, nthOfKind);
  // Ids are not unique: a gap shares 3 with the GAME OVER header and the strip shares 2 with THEIR
  // TURN. Use the key to tell rows apart.
  spec.id = row.kind == K::header ? static_cast<int>(row.section) : row.kind == K::gap ? 3 : row.kind == K::strip ? 2 : 0;
  // Only match rows carry a stamp, and only while their match can be found; for the others it
  // keeps its default value.
  if (row.kind == K::match && row.matchId)
    if (auto m = lobby::findMatch(context.matches, *row.matchId)) spec.stamp = stampOf(*m, context);
  // These kinds only take up height, so they get no draw callback.
  if (row.kind == K::blank || row.kind == K::adFiller) return spec;
  std::weak_ptr<BaseModule> weak = weak_from_this();
  // The row is captured by value, because rows_ may be replaced before the table draws. The list
  // is held weakly, so the callback does not keep it alive.
  spec.onRender = [weak, row](engine::TableRenderEvent& e) {
    auto self = std::static_pointer_cast<MainMenuScroller>(weak.lock());
    if (self && e.view) self->render(e, row);
  };
  return spec;
}

void MainMenuScroller::generateTableView() {
  App& a = app();
  auto& md = a.matchData();
  const auto& local = a.playerData().localPlayer1();
  // Gives two things: the rows in display order, and the random matches to announce. Only the rows
  // are moved out below, so the flagged matches can still be read.
  auto built = lobby::buildRows(md, *local, local->hasAds);
  rows_ = std::move(built.rows);
  // A new random match is announced once per login, not at every rebuild.
  for (const auto& m : built.flagged)
    if (md.markAnnounced(*m)) a.mainMenuState().pendingRandomMatchesQueue.push_back(m);

  // The table is made on the first call only. Later calls just replace its rows, so pointers to it
  // held elsewhere stay good.
  if (!_tableView) {
    engine::TableView::Options o;
    const auto& screen = a.rt().screen();
    o.left = _left;
    o.top = screen.screenOriginY + _top;
    o.width = _width;
    // The part of the screen beyond the content area is added to the height: a full height of 568
    // against a content height of 480 makes the list 88 units taller.
    o.height = _height + (a.utils().getFullscreenHeight() - engine::ScreenMetrics::contentHeight);
    o.hideBackground = true;
    o.maxVelocity = a.constants().scrollMaxSpeed;
    o.friction = a.constants().scrollFriction;
    o.renderDistance = 250;
    _tableView = engine::TableView::create(a.rt(), o, group_.get());
  }
  std::vector<engine::TableRowSpec> specs;
  specs.reserve(rows_.size());
  // A kind not met before starts at 0, so the count passed to specOf is the number of earlier rows
  // of that kind. This makes the keys of repeated kinds differ.
  std::map<lobby::RowKind, int> seen;
  const StampContext context{md, *local, a.rt().wallSeconds()};
  for (const auto& row : rows_) specs.push_back(specOf(row, seen[row.kind]++, context));
  // Rows that show the same as before keep their drawing.
  _tableView->replaceRows(std::move(specs));
}

void MainMenuScroller::render(engine::TableRenderEvent& e, const lobby::LobbyRow& row) {
  using K = lobby::RowKind;
  switch (row.kind) {
    case K::header: return drawHeader(e, row.section);
    case K::gap: return drawPiece(e, "popupBottom", false);
    case K::strip: return drawPiece(e, "popupBottomExtended", true);
    case K::noMatches: return drawNoMatches(e);
    case K::pending: return drawPending(e);
    case K::newGame: return drawNewGame(e);
    case K::match:
      if (row.matchId) drawMatch(e, *row.matchId);
      return;
    case K::blank:
    case K::adFiller: return;
  }
}

void MainMenuScroller::drawHeader(engine::TableRenderEvent& e, lobby::Section section) {
  App& a = app();
  Fonts& f = a.fonts();
  using S = lobby::Section;
  const double right = engine::ScreenMetrics::contentWidth;
  const char* set = section == S::yourTurn ? "popupHeaderLeft" : section == S::theirTurn ? "popupHeaderRight"
                                                                                         : "popupHeaderNormal";
  // The YOUR TURN art is anchored by its right edge like the others, but stops short of the
  // screen's edge by its own offset.
  sprite(*e.view, set, RP::TopRight, section == S::yourTurn ? right - G::popupHeaderLeftOffset : right, 0);
  // Indexed by the section's number, so the order must follow lobby::Section. A new section needs
  // its key here, or the lookup runs past the end.
  static const char* keys[] = {"MainMenu_NewGame_Label", "MainMenu_YourTurn_Category", "MainMenu_TheirTurn_Category",
                               "MainMenu_GameOver_Category"};
  const bool rightAligned = section == S::theirTurn;
  // The title sits on the band's face, clear of the panel's side border (8 to 12 units in).
  placed(*e.view, a.hal().text(keys[static_cast<int>(section)]), f.universFont, 14, f.brown,
         rightAligned ? RP::CenterRight : RP::CenterLeft, rightAligned ? right - kHeaderTitleX : kHeaderTitleX,
         0.35 * e.height);
  // Headers and panel pieces go behind their siblings, while drawMatch brings its view to the
  // front, so a match row covers them where they overlap.
  e.view->toBack();
}

void MainMenuScroller::drawPiece(engine::TableRenderEvent& e, const char* set, bool strip) {
  sprite(*e.view, set, RP::TopLeft, G::gapOffset, G::gapY);
  if (strip) {
    // Records which drawing the strip is in and what it shows, for refreshStripRow to compare
    // later. Each new drawing of the strip row overwrites the record.
    _discoveryRow.group = e.view;
    _discoveryRow.row = e.target;
    _discoveryRow.shows = stripStamp();
    renderDiscoveryIcons(e.view, e.target);
  }
  e.view->toBack();
}

void MainMenuScroller::drawNoMatches(engine::TableRenderEvent& e) {
  App& a = app();
  sprite(*e.view, "popupTile", RP::TopLeft, G::matchBG, 0);
  placed(*e.view, a.hal().text("MainMenu_YourTurn_NoGames_Message"), a.fonts().hvnFontBold, 18, a.fonts().brown,
         RP::CenterLeft, 0.1 * e.width, 0.48 * e.height);
}

void MainMenuScroller::drawPending(engine::TableRenderEvent& e) {
  App& a = app();
  Fonts& f = a.fonts();
  // A pending row has no match record to read, so its look takes no arguments and its texts are
  // fixed.
  const auto look = lobby::pendingLook();
  sprite(*e.view, look.background, RP::TopLeft, G::matchBG, 0);
  // The texts end a little short of the avatar's frame, which is wider than the picture, and
  // the long line shrinks to stay on the row's face rather than run under its left edge.
  const double x = e.width - G::matchTitleX - 6;
  const double faceLeft = G::matchBG + 16;
  auto title = placed(*e.view, a.hal().text("MainMenu_SearchOpponent_Text1"), f.hvnFontHeavy, 15, f.white,
                      RP::CenterRight, x, 0.25 * e.height, 148);
  auto subtitle = placed(*e.view, a.hal().text("MainMenu_SearchOpponent_Text2"), f.hvnFontBold, 10,
                         colourNamed(f, look.subtitleColour), RP::CenterRight, x, 0.7 * e.height,
                         std::min(225.0, x - faceLeft));
  title->outline = look.rims.title;
  subtitle->outline = look.rims.subtitle;
  auto face = sprite(*e.view, "avatarNoFace", RP::CenterRight, e.width - G::fbIconX, e.height / 2);
  // The avatar is anchored by its right edge, so its centre lies half its shown width to the left:
  // an edge at 300 and a width of 52 put the frame at 274. Without the avatar no frame is drawn.
  if (face) sprite(*e.view, look.frame, RP::Center, e.width - G::fbIconX - shownW(face.get()) / 2, e.height / 2);
}

// Both sprites sit at the same place and only one is visible at a time. The content group is made
// after them, so texts put into it lie on top. The result holds weak pointers only: the parent
// group owns the parts.
MainMenuScroller::Pressable MainMenuScroller::makePressable(engine::Group& parent, const std::string& set, double x,
                                                            double y) {
  Pressable p;
  p.up = sprite(parent, set, RP::TopLeft, x, y);
  auto down = sprite(parent, set + "Pressed", RP::TopLeft, x, y);
  if (down) down->isVisible = false;
  p.down = down;
  p.content = engine::Group::create(&parent);
  return p;
}

void MainMenuScroller::watchTouches(const engine::ButtonWidgetPtr& area, const std::shared_ptr<Pressable>& piece,
                                    std::function<void()> action) {
  std::weak_ptr<BaseModule> weak = weak_from_this();
  piece->tmplButton = area;
  // The area's handler keeps the piece; the piece only points back weakly.
  area->onEvent = [weak, piece, action](const engine::ButtonWidget::Event& ev) {
    auto self = std::static_pointer_cast<MainMenuScroller>(weak.lock());
    auto& p = piece;
    // Once the list is gone the touch is not taken.
    if (!self) return false;
    if (ev.phase == "press") {
      p->press();
      return true;
    }
    if (ev.phase == "moved") {
      // The finger is tested against the pressed sprite, or against the hit area if there is no
      // such sprite. With neither, the touch counts as having left the piece.
      auto down = p->down.lock();
      auto shape = down ? engine::DisplayObjectPtr(down) : engine::DisplayObjectPtr(p->tmplButton.lock());
      if (shape && Utils::withinBounds(ev.x, ev.y, shape->contentBounds())) return true;
      // A drag that leaves the piece scrolls the list instead.
      p->release();
      if (self->_tableView) self->_tableView->takeFocus(ev);
      return false;
    }
    if (ev.phase == "release") {
      app().audio().play("Softkey");
      // The piece is put back up before the action runs, because the action may rebuild the rows
      // or leave the screen.
      p->release();
      if (action) action();
      return true;
    }
    // Any other phase ends the touch without running the action, so the piece does not stay
    // pressed.
    p->release();
    return true;
  };
}

void MainMenuScroller::drawNewGame(engine::TableRenderEvent& e) {
  sprite(*e.view, "popupTile", RP::TopLeft, G::matchBG, 0);
  // The second tile ends the panel just below the row.
  const double panelBottom = e.height + G::bgBottomOffset;
  sprite(*e.view, "popupTile", RP::BottomLeft, G::matchBG, panelBottom);
  App& a = app();
  Fonts& f = a.fonts();
  // The two buttons meet on this line: the friend button ends at it and the random button starts
  // from it.
  const double centre = engine::ScreenMetrics::contentWidth / 2 + G::newGameXoffset;
  const double midY = panelBottom / 2 - G::newGameYoffset;
  auto friendPiece = std::make_shared<Pressable>(makePressable(*e.view, "buttonPlay", 0, 0));
  auto randomPiece = std::make_shared<Pressable>(makePressable(*e.view, "buttonPlayRandom", 0, 0));
  // The pieces are made at 0, 0 and moved here, because each needs its own reference point. The
  // normal and pressed sprites must get the same place, or the button would jump when pressed.
  for (auto* p : {friendPiece.get(), randomPiece.get()})
    for (const auto& weakSprite : {p->up, p->down})
      if (auto s = weakSprite.lock()) {
        const bool isFriend = p == friendPiece.get();
        s->setReferencePoint(isFriend ? RP::CenterRight : RP::CenterLeft);
        s->x = centre;
        s->y = midY;
      }
  const double fw = shownW(friendPiece->up.lock().get()), fh = shownH(friendPiece->up.lock().get());
  const double rw = shownW(randomPiece->up.lock().get()), rh = shownH(randomPiece->up.lock().get());
  // Our play button's glyph runs past 30% of its right edge: the label starts after it.
  placed(*friendPiece->content.lock(), a.hal().text("MainMenu_PlayFriend_Button"), f.universFont, 14, f.white,
         RP::CenterLeft, std::max(0.3 * centre, centre - 0.6 * fw), e.height / 2);
  // The label starts 30% into the button: with the centre at 160 and a shown width of 150, at 205.
  // It is in the piece's content group, so it sinks with the press.
  placed(*randomPiece->content.lock(), a.hal().text("MainMenu_PlayRandom_Button"), f.hvnFontBold, 14, f.white,
         RP::CenterLeft, centre + 0.3 * rw, e.height / 2);
  TemplateButtonOptions round;
  round.cornerRadius = 30;
  round.id = "0";
  auto friendArea = a.utils().createTemplateButton(10, 0, fw, fh, round);
  round.id = "1";
  auto randomArea = a.utils().createTemplateButton(centre, 2, rw, rh, round);
  // The hit areas go in after the pieces, so they lie above the sprites and texts they stand for.
  e.view->insert(friendArea);
  e.view->insert(randomArea);
  watchTouches(friendArea, friendPiece, guarded([](MainMenuScroller& s) { s.friendGame(); }));
  watchTouches(randomArea, randomPiece, guarded([](MainMenuScroller& s) { s.randomGame(); }));
}

void MainMenuScroller::drawMatch(engine::TableRenderEvent& e, const data::Id& id) {
  App& a = app();
  Fonts& f = a.fonts();
  // The row holds just an id, so the record is looked up at each drawing and the row shows the
  // match as it is now.
  auto match = lobby::findMatch(a.matchData(), id);
  // A match that is gone, or not whole, leaves its row empty.
  if (!match || !match->isValid()) return;
  const auto& local = a.playerData().localPlayer1();
  const auto look = lobby::matchLook(*match, *local, a.matchData().isNudged(*match));
  const auto texts = lobby::matchTexts(*match, *local);
  const bool mirrored = look.mirrored;
  const double w = e.width, h = e.height;

  auto body = std::make_shared<Pressable>(makePressable(*e.view, look.background, G::matchBG, 0));
  const double bgW = shownW(body->up.lock().get()), bgH = shownH(body->up.lock().get());
  const double bgRight = G::matchBG + bgW, bgBottom = bgH;
  // The button is made after the body, so it lies over it. Its place depends on its own shown
  // size, so it is set below, once that is known.
  auto button = std::make_shared<Pressable>(makePressable(*e.view, look.button, 0, 0));
  const double btW = shownW(button->up.lock().get()), btH = shownH(button->up.lock().get());
  // A mirrored row has its button on the left; otherwise the button ends one matchBG short of the
  // body's right edge. With a matchBG of 5, a body of 310 and a button of 80, the body ends at 315
  // and the button starts at 230.
  const double btX = mirrored ? G::matchBG + G::viralButtonX : bgRight - G::matchBG - btW;
  // Works back from the bottom: the button's lower edge ends up viralButtonY away from the body's,
  // whatever the button's height.
  const double btY = bgBottom + G::viralButtonY - btH;
  for (const auto& weakSprite : {button->up, button->down})
    if (auto s = weakSprite.lock()) {
      s->x = btX;
      s->y = btY;
    }
  auto bodyContent = body->content.lock();
  auto buttonContent = button->content.lock();

  // Texts and the avatar move with the body.
  const RP side = mirrored ? RP::CenterRight : RP::CenterLeft;
  const double textX = mirrored ? w - G::matchTitleX : G::matchTitleX;
  auto title = placed(*bodyContent, lobby::formatTitle(a.hal(), texts), f.hvnFontHeavy, 15, f.white, side, textX,
                      0.25 * h, G::titleContentMaxWidth);
  auto subtitle = placed(*bodyContent, lobby::formatSubtitle(a.hal(), texts), f.hvnFontBold, 10,
                         colourNamed(f, look.subtitleColour), side, textX, 0.7 * h, G::titleContentMaxWidth);
  title->outline = look.rims.title;
  subtitle->outline = look.rims.subtitle;
  // The label goes into the button's content, not the body's, so it moves only when the button
  // itself is pressed.
  auto label = placed(*buttonContent, a.hal().text(look.label), f.hvnFontHeavy, 15, f.white, RP::Center,
                      btX + btW / 2, btY + btH / 2);
  label->outline = look.rims.label;
  // Our fonts set "REMATCH" wider than the button: the label is set smaller until it fits.
  fitTextWidth(*label, btW - 8);
  // The fit changes the label's size, so the anchor and position are set again to keep it centred
  // on the button.
  label->setReferencePoint(RP::Center);
  label->x = btX + btW / 2;
  label->y = btY + btH / 2;
  const double since = std::max(0.0, a.rt().wallSeconds() - match->lastUpdate.value_or(0));
  // The time is put straight into the row's view, so unlike the title it stays still when the body
  // is pressed.
  auto time = placed(*e.view, a.utils().getTimeString(since), f.hvnFontHeavy, 8, colourNamed(f, look.timeColour),
                     mirrored ? RP::CenterLeft : RP::CenterRight,
                     // On the left it starts clear of the row's dark edge, on the face itself.
                     mirrored ? std::max(0.05 * w, G::matchBG + 15) : 0.95 * w, 0.25 * h);
  time->outline = look.rims.time;

  if (auto opponent = lobby::opponentOf(*match, *local)) {
    const bool picture = opponent->kavoData.fbId && !opponent->kavoData.fbId->empty();
    // An opponent without a Facebook id gets a fixed 52 units. The box is centred in the row's
    // height: 52 in a row of 70 starts at 9.
    const double size = picture ? a.constants().fbImageSize : 52;
    const double ax = mirrored ? w - G::fbIconX - size : G::fbIconX;
    const VaneBounds box{ax, (h - size) / 2, size, size};
    // A picture placed after this drawing flags the row to be drawn again.
    auto drawing = std::make_shared<bool>(true);
    // The callback may come while makeAvatar is still running. The flag is true then and the row
    // is left alone, since the picture is already part of this drawing; flagging it would draw the
    // row again for nothing. The row is held weakly, so a late picture does not keep it alive.
    std::weak_ptr<engine::TableRow> weakRow = e.target;
    makeAvatar(a, *bodyContent, *opponent, box, [drawing, weakRow] {
      if (auto row = weakRow.lock(); row && !*drawing) row->reRender = true;
    });
    *drawing = false;
    // Placed after the avatar so that it lies over the picture, and centred on the same box.
    sprite(*bodyContent, look.frame, RP::Center, box.x + box.w / 2, box.y + box.h / 2);
  }

  // The body opens the match from its title side; the button runs the state's action.
  const double areaW = 0.64 * bgW;
  // The area covers 64% of the body on the side of the title: 192 of 300 units. When mirrored it
  // is measured back from the body's right edge.
  auto bodyArea = a.utils().createTemplateButton(mirrored ? bgRight - areaW : G::matchBG, 0, areaW, bgH);
  auto buttonArea = a.utils().createTemplateButton(btX, btY, btW, btH);
  e.view->insert(bodyArea);
  // Inserted after the body's area, so the button gets the touch where the two overlap.
  e.view->insert(buttonArea);
  // A nudge already sent: the button takes no touch, so a drag on it scrolls the list.
  if (look.buttonDisabled) buttonArea->isHitTestable = false;
  // The state is the one the row was drawn with, so the button does what its label says. The match
  // itself is looked up again at the tap.
  const lobby::MatchState state = look.state;
  std::weak_ptr<BaseModule> weak = weak_from_this();
  auto act = [weak, id, state](bool isBody) {
    return [weak, id, state, isBody] {
      auto self = std::static_pointer_cast<MainMenuScroller>(weak.lock());
      if (!self || !self->_tableView) return;
      App& app = game::app();
      auto m = lobby::findMatch(app.matchData(), id);
      app.utils().log("GAMEDATA", "selected match: ", m ? m->toString() : std::string("none"));
      // A match gone since the drawing ends the tap here. So does openLatch, for the body and the
      // button alike.
      if (!m || app.mainMenuState().openLatch) return;
      if (isBody) return self->openMatch(m);
      switch (state) {
        case lobby::MatchState::finished: return self->rematch(m);
        case lobby::MatchState::yourTurn: return self->playMatch(m);
        case lobby::MatchState::theirTurn: return self->nudge(m);
      }
    };
  };
  watchTouches(bodyArea, body, act(true));
  watchTouches(buttonArea, button, act(false));
  e.view->toFront();
}

namespace {

// One strip icon to place: tried again every second until its image is there, while the
// strip row's drawing lasts.
struct StripIcon {
  // Group and row are weak because a waiting timer holds this record: the retries must not keep a
  // replaced drawing alive.
  std::weak_ptr<engine::Group> group;
  std::weak_ptr<engine::TableRow> row;
  DiscoveryEntry entry;
  // Counted from 1, both for the layout and in the click report.
  int position = 1;
};

void placeStripIcon(const std::shared_ptr<StripIcon>& icon, bool duringRender) {
  App& a = game::app();
  auto g = icon->group.lock();
  DiscoveryStripInterface* strip = a.screenLinks().links().discovery;
  // This check also ends the retries: once the drawing is removed, or there is no strip service,
  // no new timer is started.
  if (!g || g->isRemoved() || !strip) return;
  const std::string name = strip->getName(icon->entry.item);
  auto image = strip->getImage("disc" + name + ".png");
  if (!image) {
    // The retry passes false, because by then the row's drawing is over and the last step must act
    // differently.
    a.rt().performWithDelay(1000, [icon] { placeStripIcon(icon, false); });
    return;
  }
  // The first icon sits at the start position and each next one a step further: with a start of 20
  // and a step of 60, the third is at 140.
  const double x = G::discoveryIconX + G::discoveryIconOffset * (icon->position - 1), y = G::discoveryIconY;
  g->insert(image);
  image->setReferencePoint(RP::TopLeft);
  // Each axis is scaled on its own, so any image fills the same square: 128 units shown at 64 get
  // a scale of 0.5. A zero size is skipped to avoid dividing by it.
  if (image->width() > 0) image->xScale = G::discoveryImgSize / image->width();
  if (image->height() > 0) image->yScale = G::discoveryImgSize / image->height();
  image->x = x;
  image->y = y;
  const DiscoveryEntry entry = icon->entry;
  const int position = icon->position;
  // Entry, name and position are captured by value, so the tap does not depend on the icon record,
  // which may be gone by then.
  image->addTapListener([entry, name, position](engine::TapEvent&) {
    App& app = game::app();
    app.audio().play("Softkey");
    if (TapiInterface* tapi = app.screenLinks().links().tapi) tapi->onDiscoveryStripClick(name, position);
    if (entry.func) entry.func(entry.item);
    return true;
  });
  const auto& item = entry.item;
  if (item.is_object() && item.contains("AppUrl") && strip->canLaunchApp(item["AppUrl"]))
    sprite(*g, "iconResultCheck", RP::Center, x + G::discoveryImgSize, y + 4);
  placed(*g, name, a.fonts().hvnFontBold, 10, a.fonts().brown, RP::TopCenter, x + G::discoveryImgSize / 2, y + G::discoveryLabelTop,
         G::discoveryLabelWidth);
  // An icon placed during the drawing needs no redraw, so the flag is cleared. One that came later
  // sets it, and the row is drawn afresh with the image at hand.
  if (auto r = icon->row.lock()) r->reRender = !duringRender;
}

}  // namespace

// Without a strip service, a group or a list it places nothing, and the row keeps just its panel
// art.
void MainMenuScroller::renderDiscoveryIcons(const engine::GroupPtr& group, const engine::TableRowPtr& row) {
  DiscoveryStripInterface* strip = app().screenLinks().links().discovery;
  if (!strip || !group) return;
  auto info = strip->getIconInfo();
  if (!info) return;
  const int n = std::min(static_cast<int>(info->size()), strip->getMaxIcons());
  for (int i = 1; i <= n; ++i) {
    // Each icon has its own record, so one whose image is missing can wait and retry without
    // holding up the others.
    auto icon = std::make_shared<StripIcon>();
    icon->group = group;
    icon->row = row;
    icon->entry = (*info)[static_cast<std::size_t>(i - 1)];
    icon->position = i;
    placeStripIcon(icon, true);
  }
}

}  // namespace game
