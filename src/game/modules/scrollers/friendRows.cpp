// The rows of the friends list: headers, dividers, footers and the friend buttons with
// their pictures, and the confirmation that creates a match with a friend.
#include <cmath>

#include "app.h"
#include "audio/audio.h"
#include "data/playerData.h"
#include "engine/imageCache.h"
#include "lang/hal.h"
#include "modules/moduleText.h"
#include "modules/scrollers/friendsScroller.h"
#include "network/activityIndicatorManager.h"
#include "network/screenLinks.h"
#include "spriteVane/atlasManager.h"
#include "startup/constants.h"
#include "startup/fonts.h"
#include "startup/settings.h"
#include "startup/utils.h"
#include "storyboard/sceneOptions.h"

namespace game {

namespace {

constexpr const char* kFamily = "content.atlasses.pallixSheet";
constexpr double kNameWidth = 140;
// The longest name a confirmation shows, in characters.
constexpr std::size_t kConfirmNameLength = 64;

// Puts a sprite from the shared sheet into the parent. The reference point is set before x and y
// because they say where that point goes. The result is null when the sheet yields no sprite
// group, so callers that use it must test it.
engine::sprite::SpriteGroupPtr placeSprite(App& a, engine::Group& parent, const std::string& set,
                                           engine::ReferencePoint rp, double x, double y) {
  auto s = a.atlasManager().get(kFamily, true)->newSpriteGroup(set, true, &parent);
  if (!s) return nullptr;
  s->setReferencePoint(rp);
  s->x = x;
  s->y = y;
  return s;
}

// The text counterpart of placeSprite: x and y place the given reference point, so a CenterRight
// text ends at x and a CenterLeft one starts there.
std::shared_ptr<engine::Text> placeText(engine::Group& parent, const std::string& text, const std::string& font,
                                        double size, const ColorList& color, engine::ReferencePoint rp, double x,
                                        double y) {
  auto t = moduleText(parent, text, font, size, color);
  t->setReferencePoint(rp);
  t->x = x;
  t->y = y;
  return t;
}

// What a drawn friend row keeps between its renders: whether a downloaded picture has
// already asked for the row to be drawn again (once is enough; a second time could loop).
struct FriendRowState {
  bool reMarked = false;
};

// The two looks of a friend button. Both sprites stay in place and only their alpha is swapped,
// while the content shifts by embossShift to follow the pressed face. The pointers are weak
// because the button's event handler keeps a copy of this struct, which must not keep the row's
// objects alive.
struct ButtonStates {
  std::weak_ptr<engine::DisplayObject> up, down, content;
  void pressed(bool on) const {
    auto u = up.lock(), d = down.lock(), c = content.lock();
    if (u) u->alpha = on ? 0.0 : 1.0;
    if (d) d->alpha = on ? 1.0 : 0.0;
    if (c) c->y = on ? FriendsScroller::embossShift : 0.0;
  }
};

}  // namespace

// Draws one row into the view the table supplies. It runs from the onRender callback set in
// insertRow, possibly more than once for the same row, so it works only from the stored Row and
// the event.
void FriendsScroller::drawRow(engine::TableRenderEvent& e, const Row& row) {
  App& a = app();
  Fonts& f = a.fonts();
  engine::Group& view = *e.view;
  const double w = engine::ScreenMetrics::contentWidth;
  switch (row.kind) {
    case RowKind::blank:
      return;
    case RowKind::header: {
      if (row.rightJustify) placeSprite(a, view, "popupHeaderRight", engine::ReferencePoint::TopRight, w, 0);
      else placeSprite(a, view, "popupHeaderLeft", engine::ReferencePoint::TopLeft, bgHeaderLeftPosition, 0);
      const double y = 0.45 * e.height;
      if (row.rightJustify)
        placeText(view, row.title, f.universFont, 14, f.brown, engine::ReferencePoint::CenterRight,
                  w - headerTxtPosition, y);
      else
        placeText(view, row.title, f.universFont, 14, f.brown, engine::ReferencePoint::CenterLeft, headerTxtPosition,
                  y);
      // Sends the header's view behind its sibling views, so where they overlap the neighbours are
      // drawn on top.
      view.toBack();
      return;
    }
    case RowKind::divider: {
      if (auto tile = placeSprite(a, view, "popupTile", engine::ReferencePoint::TopLeft, matchBG, 0))
        tile->yScale = tile->yScale * 0.7;
      if (row.rightJustify)
        placeText(view, row.title, f.universFont, 14, f.brown, engine::ReferencePoint::CenterRight, w - headerTextX,
                  e.height / 2);
      else
        placeText(view, row.title, f.universFont, 14, f.brown, engine::ReferencePoint::CenterLeft, headerTextX,
                  e.height / 2);
      return;
    }
    case RowKind::footer:
      placeSprite(a, view, "popupBottom", engine::ReferencePoint::TopLeft, footerX, 0);
      return;
    case RowKind::friendRow:
      drawFriendRow(e, row);
      return;
  }
}

// Builds a friend row in layers: touch area, normal sprite, pressed sprite, then a content group
// with name, caption and picture. Friends who play are laid out from the left, friends to invite
// are mirrored to the right. The picture may arrive long after this method has returned.
void FriendsScroller::drawFriendRow(engine::TableRenderEvent& e, const Row& row) {
  App& a = app();
  Fonts& f = a.fonts();
  engine::Group& view = *e.view;
  const double w = e.width > 0 ? e.width : engine::ScreenMetrics::contentWidth;
  const double h = e.height;
  const auto& fr = row.friendRecord;
  const bool usable = isUsableId(fr.id);
  // The player record is looked up only for a usable id. It can still be null when no record is
  // known, so later uses test it.
  auto reg = usable ? a.playerData().getRegPlayerByFbId(fr.id) : nullptr;

  // Hit area, up sprite, pressed sprite, then the content on top.
  auto probe = a.atlasManager().get(kFamily, true);
  const std::string upSet = row.playing ? "popupTurnButton" : "popupWaitButton";
  // Made without a parent because its size is needed for the touch area, which has to be inserted
  // first to lie underneath.
  auto up = probe->newSpriteGroup(upSet, true, nullptr);
  // The touch area is half the sprite group's reported size, so a group 600 wide gives an area 300
  // wide. Without the sprite the area spans the row less a matchBG margin on both sides.
  const double upW = up ? up->width() * 0.5 : w - 2 * matchBG, upH = up ? up->height() * 0.5 : h;
  auto area = a.utils().createTemplateButton(matchBG, 0, upW, upH);
  view.insert(area);
  if (up) {
    up->setReferencePoint(engine::ReferencePoint::TopLeft);
    up->x = matchBG;
    up->y = 0;
    view.insert(up);
  }
  auto down = placeSprite(a, view, upSet + "Pressed", engine::ReferencePoint::TopLeft, matchBG, 0);
  if (down) down->alpha = 0;
  // Everything that moves on a press goes into this group, so ButtonStates shifts it with a single
  // y.
  auto content = engine::Group::create(&view);

  const bool left = row.playing;
  // The two sides mirror each other: in a row 320 wide the text starts at 73.6 for a playing
  // friend and ends at 246.4 for one to invite.
  const double textX = left ? 0.23 * w : 0.77 * w;
  const auto rp = left ? engine::ReferencePoint::CenterLeft : engine::ReferencePoint::CenterRight;
  auto name = placeText(*content, Utils::sanitizeDisplayText(fr.name), f.hvnFontBold, 15, f.white, rp, textX, 0.25 * h);
  // White over the pale button reads only with a dark ring around the letters.
  name->outline = engine::TextOutline{{0.33, 0.16, 0.0, 0.9}, 1.2};
  fitTextToSlot(*name, kNameWidth);
  // Anchor and position are set again after the fitting, so the name sits at textX whatever the
  // fitting did to it.
  name->setReferencePoint(rp);
  name->x = textX;
  name->y = 0.25 * h;
  std::string caption;
  if (row.playing) {
    // The caption stays empty without a record or a last update. The elapsed time is held at 0 or
    // above, so a last update of 1000 read at a local clock of 990 counts as 0 seconds, not -10.
    if (reg && reg->kavoData.lastUpdate)
      caption = a.hal()
                    .format("Friends_LastPlayed_Caption",
                            a.utils().getTimeString(std::max(0.0, a.rt().wallSeconds() - *reg->kavoData.lastUpdate)))
                    .value_or("");
    auto c = placeText(*content, caption, f.hvnFontBold, 10, f.lightGreen, rp, textX, 0.7 * h);
    c->outline = engine::TextOutline{{0.15, 0.35, 0.0, 0.9}, 1};
  } else {
    placeText(*content, a.hal().text("Friend_Invite_Subtitle"), f.hvnFontBold, 10, f.brown, rp, textX, 0.7 * h);
  }

  // The picture: asked for now, placed only while this row's view lives.
  std::weak_ptr<engine::Group> weakContent = content;
  std::weak_ptr<engine::TableRow> weakRow = e.target;
  const std::string frameSet = row.playing ? "avatarFrameGreen" : "avatarFrameYellow";
  // Anchors the picture on the row's text side and centres the frame over it; the frame is added
  // later and so lies on top. For a right-hand row 320 wide and a picture of 50, the frame's
  // centre is 320 - imageOffset - 25. The lambda is copied into the picture callback and holds the
  // App by reference, so it may run there only after the alive check.
  auto place = [&a, left, w, h, frameSet](engine::Group& into, const engine::DisplayObjectPtr& pic, double size) {
    pic->setReferencePoint(left ? engine::ReferencePoint::CenterLeft : engine::ReferencePoint::CenterRight);
    pic->x = left ? imageOffset : w - imageOffset;
    pic->y = h / 2;
    const double cx = left ? imageOffset + size / 2 : w - imageOffset - size / 2;
    placeSprite(a, into, frameSet, engine::ReferencePoint::Center, cx, h / 2);
  };
  SocialInterface* social = a.screenLinks().links().social;
  // No picture can be requested for an unusable id, so the faceless avatar stands in, its size
  // taken as half the group's width like the button's.
  if (!usable) {
    if (auto face = a.atlasManager().get(kFamily, true)->newSpriteGroup("avatarNoFace", true, content.get())) {
      const double size = face->width() * 0.5;
      place(*content, face, size);
    }
  } else if (social) {
    // Tells an immediate answer from a late one. The flag is true while getFriendPicture is being
    // called and turned false right after, so a callback that finds it false comes from a later
    // moment. It is shared because the callback can outlive this method.
    auto drawing = std::make_shared<bool>(true);
    auto alive = a.aliveToken();
    App* app = &a;
    social->getFriendPicture(fr.id, [app, alive, weakContent, weakRow, drawing, place](const std::string& file) {
      // The App may be gone when a late answer comes, so this test precedes any use of app.
      if (!alive.lock()) return;
      auto into = weakContent.lock();
      // The row may have been scrolled away or deleted in the meantime; its picture is then
      // dropped.
      if (!into || into->isRemoved() || !into->parent()) return;
      const std::string path = app->rt().files().path(file, engine::BaseDir::temporary);
      // A picture that is not there, does not decode or is oversized never arrived.
      int pw = 0, ph = 0;
      // Reads the dimensions first, so that an oversized file is turned down before an image is
      // created from it.
      if (!engine::ImageCache::peekSize(path, pw, ph) || pw <= 0 || ph <= 0 || pw > maxPictureSide ||
          ph > maxPictureSide)
        return;
      auto img = engine::Image::create(into.get(), app->rt().images(), path);
      if (!img) return;
      // The created image is measured again, which also keeps zero out of the divisions below.
      if (img->width() <= 0 || img->height() <= 0 || img->width() > maxPictureSide || img->height() > maxPictureSide) {
        img->removeSelf();
        return;
      }
      const double size = app->constants().fbImageSize;
      // Width and height are scaled separately to fbImageSize, so a picture that is not square is
      // stretched to a square. With a size of 50, an image of 200 by 100 gets scales of 0.25 and
      // 0.5.
      img->xScale = size / img->width();
      img->yScale = size / img->height();
      engine::Mask m;
      m.path = app->rt().files().path("content/masks/avatarMask.png", engine::BaseDir::resource);
      // The mask is scaled along with the image, so dividing by the image's scale cancels it: at
      // an xScale of 0.25 the mask scale is 2, and 2 * 0.25 gives 0.5 for a picture of any size.
      m.maskScaleX = 0.5 / img->xScale;
      m.maskScaleY = 0.5 / img->yScale;
      m.maskX = m.maskY = app->constants().fbMaskPos;
      img->mask = m;
      place(*into, img, size);
      // A picture from a download asks for the row to be drawn again, once; a cached one
      // is part of this drawing.
      auto r = weakRow.lock();
      if (!r) return;
      // The state lives in the table row, not in the view, so it is still there when the row is
      // drawn again. The pointer form of any_cast gives null if the row holds another type.
      if (!r->data().has_value()) r->data() = FriendRowState{};
      auto* st = std::any_cast<FriendRowState>(&r->data());
      if (*drawing) {
        r->reRender = false;
      } else if (st && !st->reMarked) {
        st->reMarked = true;
        r->reRender = true;
      }
    });
    *drawing = false;
  }

  // The button's touch.
  ButtonStates states{up, down, content};
  std::weak_ptr<BaseModule> weak = weak_from_this();
  std::weak_ptr<engine::DisplayObject> weakDown = down;
  // The handler owns a copy of the row, because the drawing call's reference does not last until
  // the touch. It returns true for a touch it keeps and false once the touch is passed to the
  // table.
  area->onEvent = [weak, states, row, usable, weakDown](const engine::ButtonWidget::Event& ev) {
    auto self = std::static_pointer_cast<FriendsScroller>(weak.lock());
    if (!self) return true;
    if (ev.phase == "press") {
      states.pressed(true);
      return true;
    }
    if (ev.phase == "release") {
      app().audio().play("Softkey");
      states.pressed(false);
      // With an unusable id the button still clicks and springs back, but no confirmation opens.
      if (usable) self->confirm(row);
      return true;
    }
    if (ev.phase == "cancelled") {
      states.pressed(false);
      return true;
    }
    // What remains are the phases between press and release. While the finger stays within the
    // pressed sprite the button keeps the touch; once outside, the button springs back and the
    // table takes the focus, so the drag can scroll the list. A vanished sprite counts as outside.
    auto d = weakDown.lock();
    const bool inside = d ? Utils::withinBounds(ev.x, ev.y, d->contentBounds()) : false;
    if (!inside) {
      states.pressed(false);
      if (self->_tableView) self->_tableView->takeFocus(ev);
      return false;
    }
    return true;
  };
}

// Asks before a match is created, then sends one of two requests and moves on to the next scene.
// The player record is looked up anew, since it may have arrived after the row was drawn.
void FriendsScroller::confirm(const Row& row) {
  App& a = app();
  const auto& fr = row.friendRecord;
  if (!isUsableId(fr.id)) return;
  auto reg = a.playerData().getRegPlayerByFbId(fr.id);
  // The registered name is preferred to the friend list's. It is cleaned before it is cut, so the
  // limit applies to the text shown.
  const std::string name = Utils::trimString(Utils::sanitizeDisplayText(reg ? reg->getName() : fr.name),
                                             kConfirmNameLength);
  // The plain match request needs a player record with a last update and a friend from the playing
  // list. In every other case the request goes by Facebook id, so reg is never null in
  // newMatchAutoJoin.
  const bool facebookMatch = !row.playing || !reg || !reg->kavoData.lastUpdate;
  a.utils().log("GAMESTATE", "Creating game with: " + name + " " + fr.id);
  const std::string id = fr.id;
  auto alive = a.aliveToken();
  a.utils().showAlert(
      "", a.hal().format("ConfirmGameCreation_AreYouSure_Caption", name).value_or(""),
      {a.hal().text("PopUp_No_Button"), a.hal().text("PopUp_Yes_Button")},
      [&a, alive, id, reg, facebookMatch](const engine::AlertResult& r) {
        // Button indexes start at 1, so 2 is Yes; No or a dismissed alert ends here.
        if (!alive.lock() || r.action != "clicked" || r.index != 2) return;
        RequestsInterface* requests = a.screenLinks().links().requests;
        if (!requests) {
          a.utils().log("GAMESTATE", "No game server to create the match on");
          return;
        }
        a.activityIndicatorManager().show(ActivityCategory::network);
        // Runs when the request reports back, possibly after the App has gone, hence its own alive
        // check.
        Command after = [&a, alive] {
          if (!alive.lock()) return;
          a.activityIndicatorManager().hide(ActivityCategory::network);
          SceneOptions go;
          go.immediate = true;
          // A player who has not yet played the tutorial gets it first, with a command that leads
          // on to the summary when the tutorial is left.
          if (!a.settings().isOn(Settings::tutorialPlayedKey)) {
            SceneParams p;
            p.exitSceneCmd = a.utils().gotoScene("scenes.summary");
            go.params = p;
            a.utils().gotoScene("scenes.tutorial", go);
          } else {
            a.utils().gotoScene("scenes.summary", go);
          }
        };
        auto local = a.playerData().localPlayer1();
        if (facebookMatch) requests->newFacebookMatchAutoJoin(local, id, after);
        else requests->newMatchAutoJoin(local, reg, after);
      },
      true);
}

}  // namespace game
