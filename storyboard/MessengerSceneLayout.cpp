/*
 * Turns the default call scene into Messenger's call screen through a QBCallVCScene::Theme.
 * restyle changes fonts, colours and visibility on the base views and swaps the base pad for a
 * four-place tray. addViews builds the screen's own views into a shared Views object, and layOut
 * places base and own views each time the root is laid out. Because each lambda holds the same
 * Views through a shared_ptr, the views added at build time are the ones laid out later and the
 * ones wire copies into QBCallMessengerAudioVC's outlets. Layout runs top-down for the bar,
 * avatar, name and status, and bottom-up for the tray and the answer discs above it.
 */
#include "storyboard/MessengerSceneLayout.h"

#include <algorithm>

#include "kit/graphics/Image.h"
#include "storyboard/CallPadLayout.h"
#include "storyboard/SceneKit.h"

namespace {

using kit::Color;
using kit::Font;
using kit::FontWeight;
using Views = MessengerSceneLayout::Views;
using Base = QBCallVCScene::Views;

// Sizes of Messenger's call screen, in points.
constexpr double kBarTop = 6;  // below the safe area
constexpr double kBarHeight = 36;
constexpr double kBarGlyph = 28;
constexpr double kBarMargin = 14;
constexpr double kAvatarSize = 100;
constexpr double kAvatarTop = 46;  // under the top bar
constexpr double kNameGap = 14;
constexpr double kNameHeight = 34;
constexpr double kStatusHeight = 22;
constexpr double kSideMargin = 24;
constexpr double kTrayMargin = 12;
constexpr double kTrayHeight = 76;
constexpr double kTrayBottom = 10;  // above the safe area
// Used both for the tray's row-pad discs and for the separate hang-up button, so the hang-up disc
// matches its neighbours.
constexpr double kTrayButton = 52;
constexpr double kTrayCornerRadius = 26;
constexpr double kHangUpInset = 14;
constexpr double kAnswerGap = 36;  // between the answer discs' captions and the tray
constexpr double kCaptionGap = 8;
// Size of the caption under each answer or decline disc; the caption sits kCaptionGap below its
// disc.
constexpr kit::Size kCaption{120, 20};

// Shared by the decline disc's handset tint and the hang-up button's background, so both show the
// same red.
Color hangUpRed() {
  return Color::hex(0xF0284A);
}

/// The tray of flat round buttons; its last place is the hang-up button's.
std::shared_ptr<QBViewPad> makeTray(MessengerSceneLayout::Kind kind) {
  // A starting frame only: layOut gives the tray its real frame. With a 390-point-wide root, 390 −
  // 2 × 12 = 366.
  const auto frame = kit::Rect::make(0, 0, 366, kTrayHeight);
  // Both kinds have four places, and the last is left empty for the hang-up button. layOut's width
  // / 4 slot and its 3.5 factor depend on exactly four places.
  auto tray = kind == MessengerSceneLayout::Kind::audio
                  ? CallPadLayout::makeRowPad(frame,
                                              {{"faceTime", "ic_pad_facetime"},
                                               {"mute", "ic_pad_mute"},
                                               {"speaker", "ic_pad_speaker"},
                                               {"", ""}},
                                              kTrayButton)
                  : CallPadLayout::makeRowPad(frame,
                                              {{"switchCamera", "ic_pad_switch_camera"},
                                               {"faceTime", "ic_pad_facetime"},
                                               {"mute", "ic_pad_mute"},
                                               {"", ""}},
                                              kTrayButton);
  tray->setBackgroundColor(Color::hex(0x1C1C1E, 0.72));
  tray->layer().setCornerRadius(kTrayCornerRadius);
  return tray;
}

// Works on the base scene's views, so the base's own labels, buttons and pad become Messenger's.
void restyle(Base& base, MessengerSceneLayout::Kind kind) {
  base.labelCaller->setFont(Font::system(26, FontWeight::bold));
  base.labelStatus->setFont(Font::system(16));
  base.labelStatus->setTextColor(Color::whiteColor().withAlpha(0.85));
  // Messenger's own screen: no service icon, no reminder and message row.
  base.imageViewService->setHidden(true);
  base.viewAdditionalPad->setHidden(true);
  // From here base.viewPad is the tray, so the base layout's pad frame in layOut positions the
  // tray.
  base.viewPad = makeTray(kind);
  // The decline disc is near-white (the screen colours it): its handset is red.
  base.buttonCancel->setImageRendersAsTemplate(true);
  base.buttonCancel->setTintColor(hangUpRed());
  // The video scene's answer disc shows the camera glyph instead of the base image.
  if (kind == MessengerSceneLayout::Kind::video) {
    base.buttonAnswer->setImage(kit::Image::resource("ic_pad_facetime"));
  }
}

// Creates the screen's five own views, stores them in `v` for layOut and wire, and adds them to
// the root.
void addViews(kit::View& root, Views& v) {
  v.imageViewArrow = scene::glyph("imageViewArrow", "ic_chevron_down");
  v.imageViewDots = scene::glyph("imageViewDots", "ic_pad_more");
  v.labelCallerAlt =
      scene::label("labelCallerAlt", Font::system(17, FontWeight::semibold), Color::whiteColor());
  v.imageViewAvatar = scene::named<kit::ImageView>("imageViewAvatar");
  v.buttonCancelAlt = scene::roundButton("buttonCancelAlt", "ic_hang", kTrayButton, kHangUpInset);
  v.buttonCancelAlt->setBackgroundColor(hangUpRed());
  scene::addSubviews(root, {v.imageViewArrow, v.imageViewDots, v.labelCallerAlt, v.imageViewAvatar,
                            v.buttonCancelAlt});
}

/// The minimise arrow, the name and the dots along the top; the anchor spans the bar.
void placeTopBar(kit::View& root, const Base& base, const Views& v, double top) {
  const double width = root.bounds().width();
  // Centres the glyphs in the bar: (36 − 28) / 2 = 4 points below its top.
  const double glyphTop = top + (kBarHeight - kBarGlyph) / 2;
  v.imageViewArrow->setFrame(kit::Rect::make(kBarMargin, glyphTop, kBarGlyph, kBarGlyph));
  v.imageViewDots->setFrame(
      kit::Rect::make(width - kBarMargin - kBarGlyph, glyphTop, kBarGlyph, kBarGlyph));
  // Reserves margin, glyph and 8 points of air on each side: 2 × (14 + 28 + 8) = 100. The name
  // therefore starts at x = 50 and is width − 100 wide, clear of both glyphs.
  const double nameSide = 2 * (kBarMargin + kBarGlyph + 8);
  v.labelCallerAlt->setFrame(kit::Rect::make(nameSide / 2, top, width - nameSide, kBarHeight));
  // Zero-width at the horizontal centre, running from the root's top to the bar's bottom edge.
  base.viewAnchorCenter->setFrame(kit::Rect::make(width / 2, 0, 0, top + kBarHeight));
}

/// Decline at the left and answer at the right, captioned, above the tray.
void placeAnswerButtons(const Base& base, double width, double trayTop) {
  // The disc size comes from the base scene's constraint, not from a constant here. If it were 72,
  // top = trayTop − 36 − 20 − 8 − 72 = trayTop − 136.
  const double side = base.buttonCancelSize->constant();
  const double top = trayTop - kAnswerGap - kCaption.height - kCaptionGap - side;
  const std::pair<kit::View*, kit::View*> buttons[] = {
      {base.buttonCancel.get(), base.labelCancel.get()},
      {base.buttonAnswer.get(), base.labelAccept.get()}};
  for (std::size_t column = 0; column < 2; ++column) {
    // Column 0 (decline) is centred at a quarter of the width and column 1 (answer) at three
    // quarters.
    const double x = width * (column ? 0.75 : 0.25);
    scene::stackCentred(
        x, top, kCaptionGap,
        {{*buttons[column].first, {side, side}}, {*buttons[column].second, kCaption}});
  }
}

void layOut(kit::View& root, const Base& base, const Views& v) {
  const auto size = root.bounds().size;
  const auto safe = scene::safeArea(root);
  const double centreX = size.width / 2;
  const double barTop = safe.top + kBarTop;
  placeTopBar(root, base, v, barTop);

  // The avatar's y is safe.top + 6 + 36 + 46 = safe.top + 88.
  const double avatarTop = barTop + kBarHeight + kAvatarTop;
  v.imageViewAvatar->setFrame(scene::centredAt(centreX, avatarTop, {kAvatarSize, kAvatarSize}));
  const double textWidth = size.width - 2 * kSideMargin;
  const double nameTop = avatarTop + kAvatarSize + kNameGap;
  base.labelCaller->setFrame(kit::Rect::make(kSideMargin, nameTop, textWidth, kNameHeight));
  base.labelStatus->setFrame(
      kit::Rect::make(kSideMargin, nameTop + kNameHeight, textWidth, kStatusHeight));

  // Works up from the bottom: the tray sits 10 points above the safe area, 76 points tall.
  const double trayTop = size.height - safe.bottom - kTrayBottom - kTrayHeight;
  const auto tray =
      kit::Rect::make(kTrayMargin, trayTop, size.width - 2 * kTrayMargin, kTrayHeight);
  base.viewPad->setFrame(tray);
  // The hang-up button takes the tray's free last place.
  const double slot = tray.width() / 4;
  v.buttonCancelAlt->setFrame(
      scene::centred({tray.minX() + slot * 3.5, tray.midY()}, {kTrayButton, kTrayButton}));
  // Runs after the tray is placed because the answer discs are stacked up from trayTop.
  placeAnswerButtons(base, size.width, trayTop);
}

}  // namespace

// `kind` is captured by value for restyle; addViews and layOut share `views`, so both see the
// views built once.
QBCallVCScene::Theme MessengerSceneLayout::theme(Kind kind, const std::shared_ptr<Views>& views) {
  return {
      .controls = QBCallVCScene::Controls::buttons,
      .restyle = [kind](Base& base) { restyle(base, kind); },
      .addViews = [views](kit::View& root, Base&) { addViews(root, *views); },
      .layOut = [views](kit::View& root, const Base& base) { layOut(root, base, *views); },
  };
}

// Copies the shared_ptrs into the screen's outlets; it must run after addViews has filled `views`,
// or the outlets are empty.
void MessengerSceneLayout::wire(QBCallMessengerAudioVC& screen, const Views& views) {
  screen.imageViewDots = views.imageViewDots;
  screen.imageViewAvatar = views.imageViewAvatar;
  screen.imageViewArrow = views.imageViewArrow;
  screen.labelCallerAlt = views.labelCallerAlt;
  screen.buttonCancelAlt = views.buttonCancelAlt;
}
