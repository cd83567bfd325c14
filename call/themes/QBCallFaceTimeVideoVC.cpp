/*
 * Drives the FaceTime video call screen through its call states. viewDidLoad pins the video area
 * to the safe area, styles the top bar and its end button, makes the camera tile and fills the
 * name, status and pad. updateState runs the base first, then one apply step for the new state.
 * The camera tile is made at screen size and put above the video on connecting. On answer it
 * shrinks into tileFrame() while the bar drops in and the shared player starts; on cancel it fades
 * out with the video while the bar goes back up.
 */
#include "call/themes/QBCallFaceTimeVideoVC.h"

#include "call/CameraTile.h"
#include "call/OutletViews.h"
#include "call/PadButtonStyle.h"
#include "call/QBCameraPadActions.h"
#include "call/QBVideoPlayer.h"
#include "call/QBViewPad.h"
#include "call/SafeArea.h"
#include "call/ServiceLabels.h"
#include "kit/foundation/Strings.h"
#include "kit/ui/Animation.h"
#include "kit/ui/Screen.h"
#include "model/QBContact.h"

namespace {

using outlets::required;
using outlets::setAlpha;
using outlets::setAlphas;
using outlets::setText;

// The panel's corner radius is this fraction of the bar's height: a bar 90 high gets 19.8.
constexpr double kPanelCornerFraction = 0.22;
constexpr double kBarShadowRadius = 8;
constexpr double kBarShadowOpacity = 0.6;
constexpr double kCameraCornerRadius = 8;
constexpr double kFullScreenPreviewRadius = 10;
constexpr double kTilePreviewRadius = 8;
constexpr double kPadImageInset = 8;
constexpr double kNameAfterAvatar = 63;
constexpr double kNameWithoutAvatar = 15;
constexpr double kLabelsFade = 0.1;
constexpr double kShrink = 0.4;
constexpr double kEndFade = 0.2;

kit::AffineTransform barHidden() {
  // Pushes the bar 200 points above its laid-out place, off the top of the screen.
  return kit::AffineTransform::translation(0, QBCallFaceTimeVideoVC::kTopBarHiddenOffset);
}

}  // namespace

void QBCallFaceTimeVideoVC::declareOutlets(kit::OutletCheck& check) const {
  QBCallVC::declareOutlets(check);
  // Each outlet listed here is checked as the screen loads, which is what lets the code below use
  // required() on it.
  check.require("viewTopBar", viewTopBar)
      .require("viewVisualEffect", viewVisualEffect)
      .require("buttonCancelAlt", buttonCancelAlt)
      .require("imageViewAvatar", imageViewAvatar)
      .require("labelCallerAlt", labelCallerAlt)
      .require("labelVideoFaceTime", labelVideoFaceTime)
      .require("viewVideo", viewVideo)
      .require("constraintLabelCallerAltLeft", constraintLabelCallerAltLeft)
      .require("constraintViewVideoTop", constraintViewVideoTop)
      .require("constraintViewVideoBottom", constraintViewVideoBottom)
      .require("viewAnchorCenter", viewAnchorCenter);
}

void QBCallFaceTimeVideoVC::viewDidLoad() {
  QBCallVC::viewDidLoad();
  const auto safe = safeAreaInsets(view());
  // The top inset goes in as it is and the bottom one negated (34 becomes -34).
  required(constraintViewVideoTop).setConstant(safe.top);
  required(constraintViewVideoBottom).setConstant(-safe.bottom);
  setUpTopBar();
  setUpCamera();
  required(labelCallerAlt).setText(QBContact::name());
  required(labelVideoFaceTime).setText(kit::L("t_video") + " FaceTime");
  if (auto pad = viewPad.lock()) {
    installCameraOnOffAction(*pad, weakSelf(), viewCamera);
    // The same image inset of 8 on each of the six pad buttons listed.
    setPadImageInsets(*pad, kPadImageInset,
                      {&QBViewPad::mute, &QBViewPad::keypad, &QBViewPad::speaker,
                       &QBViewPad::faceTime, &QBViewPad::contacts, &QBViewPad::call});
  }
}

void QBCallFaceTimeVideoVC::setUpTopBar() {
  auto& bar = required(viewTopBar);
  auto& panel = required(viewVisualEffect);
  panel.layer().setCornerRadius(kPanelCornerFraction * bar.bounds().height());
  panel.setClipsToBounds(true);
  bar.layer().setShadowColor(kit::Color::darkGray());
  bar.layer().setShadowOffset({0, 0});
  bar.layer().setShadowRadius(kBarShadowRadius);
  bar.layer().setShadowOpacity(kBarShadowOpacity);

  auto& end = required(buttonCancelAlt);
  // Half the height rounds the ends into a pill: 44 high gives 22.
  end.layer().setCornerRadius(end.bounds().height() / 2);
  end.setTitle(kit::L("b_end"), kit::ControlState::normal);
  end.titleLabel().setAdjustsFontSizeToFitWidth(true);
  // The screen is captured weakly; once it is gone a tap does nothing.
  end.addAction(kit::ControlEvent::touchUpInside, [weak = weakSelf()](kit::Control&) {
    if (auto self = weak.lock()) self->onButtonCancel();
  });
}

void QBCallFaceTimeVideoVC::setUpCamera() {
  // The tile starts at the screen's size, since connecting shows it full-screen before the answer
  // shrinks it.
  viewCamera = kit::make<FLCameraView>(kit::Screen::main().bounds());
  viewCamera->setName("viewCamera");
  styleCameraTile(*viewCamera, kCameraCornerRadius, kFullScreenPreviewRadius);
}

void QBCallFaceTimeVideoVC::updateState() {
  QBCallVC::updateState();
  switch (state()) {
    case QBCallState::waiting:
      return applyWaiting();
    case QBCallState::calling:
      // The ringing status reads the current style's call kind, then " FaceTime...".
      return setText(labelStatus, serviceCallingStatus("FaceTime"));
    case QBCallState::connecting:
      return applyConnecting();
    case QBCallState::answer:
      return applyAnswer();
    case QBCallState::cancelled:
      return applyCancelled();
  }
}

void QBCallFaceTimeVideoVC::applyWaiting() {
  setAlpha(viewVideo, 0);
  required(viewTopBar).setTransform(barHidden());
  // The bar shows a caller's own photo; without one the name moves to the bar's edge.
  const bool hasPhoto = QBContact::hasPhoto();
  // Without a photo the image is cleared rather than left from before.
  required(imageViewAvatar).setImage(hasPhoto ? std::optional(QBContact::photo()) : std::nullopt);
  required(constraintLabelCallerAltLeft)
      .setConstant(hasPhoto ? kNameAfterAvatar : kNameWithoutAvatar);
}

void QBCallFaceTimeVideoVC::applyConnecting() {
  auto& video = required(viewVideo);
  video.setAlpha(1);
  // The camera picture now fills the screen, right above the (still empty) video.
  view().insertSubviewAbove(viewCamera, video);
  kit::animate(kLabelsFade, [&] {
    setAlphas(0, labelCaller, labelStatus);
    auto button = buttonCancel.lock();
    auto anchor = viewAnchorCenter.lock();
    if (button && anchor) {
      // Only a horizontal shift: an anchor centred at 187.5 and a button at 300 move the button by
      // -112.5.
      button->setTransform(
          kit::AffineTransform::translation(anchor->center().x - button->center().x, 0));
    }
  });
}

kit::Rect QBCallFaceTimeVideoVC::tileFrame() {
  const auto screen = kit::Screen::main().bounds().size;
  const double bottomInset = safeAreaInsets(view()).bottom;
  // On a 375 by 812 screen with a bottom inset of 34: x = 375 - 100 - 10 = 265 and y = 812 - 160 -
  // 10 - 34 = 608.
  return kit::Rect::make(screen.width - kTileSize.width - kTileMargin,
                         screen.height - kTileSize.height - kTileMargin - bottomInset,
                         kTileSize.width, kTileSize.height);
}

void QBCallFaceTimeVideoVC::applyAnswer() {
  // The look of a call with camera and loudspeaker on; the audio route is left alone.
  if (auto pad = viewPad.lock()) {
    for (const auto& button : {pad->faceTime, pad->speaker}) {
      if (auto padButton = button.lock()) padButton->setSelected(true);
    }
  }
  // Worked out before the animation block so the block only moves views.
  const kit::Rect tile = tileFrame();
  kit::animate(kShrink, [&] {
    required(viewTopBar).setTransform(kit::AffineTransform::identity());
    // Without a preview layer only the tile's frame changes.
    if (viewCamera->videoPreviewLayer) {
      viewCamera->videoPreviewLayer->layer().setCornerRadius(kTilePreviewRadius);
    }
    viewCamera->setFrame(tile);
    // The picture follows the tile through the animation.
    viewCamera->layoutIfNeeded();
  });
  auto& player = QBVideoPlayer::shared();
  player.play();
  // The player's layer goes into the video view after playback has started.
  required(viewVideo).addSubview(player.avPlayerLayer);
}

void QBCallFaceTimeVideoVC::applyCancelled() {
  kit::animate(kEndFade, [&] {
    required(viewTopBar).setTransform(barHidden());
    setAlphas(1, labelCaller, labelStatus);
    viewCamera->setAlpha(0);
    setAlpha(viewVideo, 0);
  });
  // Playback stops at once, while the fade runs.
  QBVideoPlayer::shared().stop();
}
