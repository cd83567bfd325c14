/*
 * Builds the theme that turns the default call scene into WhatsApp's audio or video call. The
 * restyle functions replace the phone's pad with one row of round buttons. addViews creates the
 * encryption pill, the add-user glyph, the avatar and the pad's pane, plus the video view and
 * camera tile for video. layOut places them on each pass. All three share one Views through the
 * shared pointer the theme's lambdas capture, and wire copies its pointers into the screen's
 * outlets, so it needs addViews to have run first.
 */
#include "storyboard/WhatsAppSceneLayout.h"

#include <algorithm>
#include <cmath>

#include "kit/graphics/Image.h"
#include "storyboard/CallPadLayout.h"
#include "storyboard/SceneKit.h"
#include "storyboard/ServiceStatusLine.h"

namespace {

using kit::Color;
using kit::Font;
using kit::FontWeight;
using Views = WhatsAppSceneLayout::Views;
using Base = QBCallVCScene::Views;

// Sizes of WhatsApp's call screen, in points.
constexpr double kEncryptionTop = 10;
constexpr double kEncryptionHeight = 22;
constexpr double kEncryptionPadding = 9;
constexpr double kLockSize = 12;
constexpr double kLockGap = 5;
constexpr double kAddUserSize = 26;
constexpr double kAddUserMargin = 20;
constexpr double kCallerTop = 64;  // below the safe area: under the encryption line
constexpr double kStatusGap = 2;
constexpr double kAvatarSize = 132;
// For example, on a screen 844 points high the centre sits at 371.36 unless the status line pushes
// it lower.
constexpr double kAvatarCentreFraction = 0.44;  // of the screen's height, at the least
constexpr double kAvatarGap = 36;               // under the status line, at the least
constexpr double kPaneMargin = 12;
constexpr double kPaneHeight = 88;
constexpr double kPaneBottom = 8;  // above the safe area
constexpr double kPadButtonSide = 56;
constexpr double kCameraGap = 12;  // between the camera tile, the pane and the edge

// The alpha of 0.92 leaves the pane nearly opaque.
Color paneColor() {
  return Color::hex(0x1F2C34, 0.92);
}

/// The width the encryption pill needs for its lock and its text.
double encryptionWidth(const Views& v, double available) {
  // For example, text 200 wide needs 9 + 12 + 5 + 200 + 9 = 235; with only 220 available the pill
  // is capped at 220.
  const double text = v.labelEncryption->sizeThatFits({available, kEncryptionHeight}).width;
  return std::min(available, kEncryptionPadding + kLockSize + kLockGap + text + kEncryptionPadding);
}

/// The encryption notice: a small translucent pill with the lock before the text.
std::shared_ptr<kit::View> makeEncryptionPanel(Views& v) {
  auto panel = scene::named("viewEncryption");
  panel->setBackgroundColor(Color::black().withAlpha(0.28));
  panel->layer().setCornerRadius(kEncryptionHeight / 2);
  v.imageViewLock = scene::glyph("imageViewLock", "ic_lock");
  v.imageViewLock->setAlpha(0.8);
  v.labelEncryption = scene::label("labelEncryption", Font::system(13),
                                   Color::whiteColor().withAlpha(0.8), kit::TextAlignment::left);
  scene::addSubviews(*panel, {v.imageViewLock, v.labelEncryption});
  // Laid out again when the screen sets the text; the root sizes the pill to it.
  panel->setLayoutHandler([lock = std::weak_ptr<kit::View>(v.imageViewLock),
                           text = std::weak_ptr<kit::Label>(v.labelEncryption)](kit::View& view) {
    auto icon = lock.lock();
    auto label = text.lock();
    if (!icon || !label) return;
    const auto bounds = view.bounds();
    const double textLeft = kEncryptionPadding + kLockSize + kLockGap;
    const double fitted = label->sizeThatFits({bounds.width(), bounds.height()}).width;
    // When the pill's width is more than half a point off what its text needs, the root is asked
    // to lay out again so that layOut resizes the pill through encryptionWidth.
    if (view.superview() &&
        std::abs(textLeft + fitted + kEncryptionPadding - bounds.width()) > 0.5) {
      view.superview()->setNeedsLayout();
    }
    icon->setFrame(kit::Rect::make(kEncryptionPadding, (bounds.height() - kLockSize) / 2, kLockSize,
                                   kLockSize));
    // The max keeps the label's width from going negative when the pill is narrower than its
    // padding and lock.
    label->setFrame(kit::Rect::make(textLeft, 0,
                                    std::max(0.0, bounds.width() - textLeft - kEncryptionPadding),
                                    bounds.height()));
  });
  return panel;
}

/// The ringing look of the phone's own screen, in WhatsApp's type sizes.
void restyle(Base& base) {
  base.labelCaller->setFont(Font::system(30));
  base.labelStatus->setFont(Font::system(17));
  for (const auto& label : {base.labelCaller, base.labelStatus}) {
    label->setShadowColor(Color::black().withAlpha(0.35));
    label->setShadowOffset({0, 1});
  }
  base.callerTop->setConstant(kCallerTop);
  // The row pad: more and speaker, the hang-up button in the middle, camera and mute.
  base.viewPad = CallPadLayout::makeRowPad(kit::Rect::make(0, 0, 390, kPaneHeight),
                                           {{"keypad", "ic_pad_more"},
                                            {"speaker", "ic_pad_speaker"},
                                            {"", ""},
                                            {"faceTime", "ic_pad_facetime"},
                                            {"mute", "ic_pad_mute"}},
                                           kPadButtonSide);
  // The hang-up button lives in the anchor once answered, so the anchor passes touches.
  base.viewAnchorCenter->setUserInteractionEnabled(true);
}

// Runs the audio restyle first, then replaces its pad with the video row.
void restyleVideo(Base& base) {
  restyle(base);
  base.viewPad = CallPadLayout::makeRowPad(kit::Rect::make(0, 0, 390, kPaneHeight),
                                           {{"switchCamera", "ic_pad_switch_camera"},
                                            {"faceTime", "ic_pad_facetime"},
                                            {"", ""},
                                            {"mute", "ic_pad_mute"},
                                            {"speaker", "ic_pad_speaker"}},
                                           kPadButtonSide);
  base.buttonAnswer->setImage(kit::Image::resource("ic_pad_facetime"));
}

void addViews(kit::View& root, Base& base, Views& v, WhatsAppSceneLayout::Kind kind) {
  v.viewStatusLine =
      ServiceStatusLine::install(root, base, "ic_message", WhatsAppSceneLayout::serviceColor());
  v.viewEncryption = makeEncryptionPanel(v);
  v.imageViewAddUser = scene::glyph("imageViewAddUser", "ic_add_user");
  v.imageViewAvatar = scene::named<kit::ImageView>("imageViewAvatar");
  v.viewPadPane = scene::named("viewPadPane");
  v.viewPadPane->setBackgroundColor(paneColor());
  scene::addSubviews(root, {v.viewEncryption, v.imageViewAddUser, v.imageViewAvatar});
  // Below the pad, so the pane's background is drawn behind the buttons.
  root.insertSubviewBelow(v.viewPadPane, *base.viewPad);
  // For audio, viewVideo stays null; layOut uses that to tell the kinds apart.
  if (kind == WhatsAppSceneLayout::Kind::audio) return;

  v.viewVideo = scene::named("viewVideo");
  v.viewVideo->setClipsToBounds(true);
  // Its constant is read in layOut as the video's offset below the safe area's top, so the screen
  // moves the video by changing it.
  v.constraintViewVideoTop = std::make_shared<kit::LayoutConstraint>(root.self<kit::View>(), 0);
  v.viewCamera = scene::named<FLCameraView>("viewCamera");
  // Under everything the scene shows (the screen puts its picture and blur below them).
  root.insertSubview(v.viewVideo, 0);
  root.insertSubview(v.viewCamera, 1);
}

/// The avatar's centre: a little above the middle, and always under the status line.
double avatarCentreY(const kit::View& root, const Views& v) {
  // For example, a status line ending at 150 gives 150 + 36 + 66 = 252, which loses to 371.36 on
  // an 844-point screen.
  const double below = v.viewStatusLine->frame().maxY() + kAvatarGap + kAvatarSize / 2;
  return std::max(root.bounds().height() * kAvatarCentreFraction, below);
}

void layOut(kit::View& root, const Base& base, const Views& v) {
  const auto size = root.bounds().size;
  const auto safe = scene::safeArea(root);
  const double centreX = size.width / 2;

  // The available width keeps clear of the add-user icon's width and margin on both sides: 390 − 2
  // × 46 = 298 on a 390-wide screen.
  v.viewEncryption->setFrame(scene::centredAt(
      centreX, safe.top + kEncryptionTop,
      {encryptionWidth(v, size.width - 2 * (kAddUserMargin + kAddUserSize)), kEncryptionHeight}));
  v.imageViewAddUser->setFrame(kit::Rect::make(size.width - kAddUserMargin - kAddUserSize,
                                               safe.top + kEncryptionTop - 3, kAddUserSize,
                                               kAddUserSize));
  // This must come before the avatar, whose centre is read from the status line's frame.
  ServiceStatusLine::place(*v.viewStatusLine, base.labelCaller->frame().maxY() + kStatusGap,
                           size.width);
  v.imageViewAvatar->setFrame(
      scene::centred({centreX, avatarCentreY(root, v)}, {kAvatarSize, kAvatarSize}));

  // For example, 844 high with a 34-point bottom inset gives 844 − 34 − 8 − 88 = 714.
  const double paneTop = size.height - safe.bottom - kPaneBottom - kPaneHeight;
  const kit::Rect pane =
      kit::Rect::make(kPaneMargin, paneTop, size.width - 2 * kPaneMargin, kPaneHeight);
  v.viewPadPane->setFrame(pane);
  // The pad takes the pane's frame, so its row lines up with the pane.
  base.viewPad->setFrame(pane);
  // Answered, the hang-up button sits in the anchor, in the middle of the pane's row.
  if (base.buttonCancel->superview() == base.viewAnchorCenter.get()) {
    // With a 72-point side and the pane at 714, the frame is (−36, 722, 72, 72): centred on the
    // anchor's x origin and at the pane's mid height.
    const double side = base.buttonCancelSize->constant();
    base.buttonCancel->setFrame(kit::Rect::make(-side / 2, pane.midY() - side / 2, side, side));
  }
  if (!v.viewVideo) return;
  const double videoTop = safe.top + v.constraintViewVideoTop->constant();
  // The video runs to the screen's bottom edge, so it also fills the space under the pane.
  v.viewVideo->setFrame(kit::Rect::make(0, videoTop, size.width, size.height - videoTop));
  const auto tile = WhatsAppSceneLayout::kCameraTileSize;
  // For example, on a 390-wide screen with the pane at 714, the tile's frame is (278, 552, 100,
  // 150).
  v.viewCamera->setFrame(kit::Rect::make(size.width - kCameraGap - tile.width,
                                         paneTop - kCameraGap - tile.height, tile.width,
                                         tile.height));
}

}  // namespace

QBCallVCScene::Theme WhatsAppSceneLayout::theme(Kind kind, const std::shared_ptr<Views>& views) {
  return {
      .controls = QBCallVCScene::Controls::buttons,
      .restyle = kind == Kind::audio ? QBCallVCScene::Restyle(restyle) : restyleVideo,
      .addViews = [views, kind](kit::View& root,
                                Base& base) { addViews(root, base, *views, kind); },
      .layOut = [views](kit::View& root, const Base& base) { layOut(root, base, *views); },
  };
}

// These are shared pointers, so every outlet stays null if this runs before addViews has filled
// the views.
void WhatsAppSceneLayout::wire(QBCallWhatsAppAudioVC& screen, const Views& views) {
  screen.viewEncryption = views.viewEncryption;
  screen.labelEncryption = views.labelEncryption;
  screen.imageViewAddUser = views.imageViewAddUser;
  screen.imageViewAvatar = views.imageViewAvatar;
  screen.viewPadPane = views.viewPadPane;
}

void WhatsAppSceneLayout::wire(QBCallWhatsAppVideoVC& screen, const Views& views) {
  // The cast makes the video screen reuse the audio wiring before it adds its own outlets.
  wire(static_cast<QBCallWhatsAppAudioVC&>(screen), views);
  screen.viewVideo = views.viewVideo;
  screen.constraintViewVideoTop = views.constraintViewVideoTop;
  screen.viewCamera = views.viewCamera;
}
