/*
 * Adds a full-screen camera and the video message to the Telegram audio call; each override calls
 * the audio screen first and then adds its own step. The audio screen's private applyCalling is
 * joined rather than replaced, because its updateState calls its own, so on calling both the grey
 * status line and the camera insertion run. setUpCamera makes viewCamera at load. On calling it
 * goes into the root's subviews, on answer it shrinks to a tile, and on hang-up it fades out along
 * with the video.
 */
#include "call/themes/QBCallTelegramVideoVC.h"

#include "call/CameraTile.h"
#include "call/OutletViews.h"
#include "call/QBCameraPadActions.h"
#include "call/QBVideoPlayer.h"
#include "call/QBViewPad.h"
#include "call/SafeArea.h"
#include "kit/ui/Animation.h"
#include "kit/ui/Screen.h"

namespace {

using outlets::required;
using outlets::setAlpha;
using outlets::setAlphas;

constexpr double kCameraCornerRadius = 8;
constexpr double kTileMargin = 10;
constexpr double kTileBelowEmoji = 32;
constexpr double kInactivePadAlpha = 0.5;
constexpr double kAppear = 0.1;
constexpr double kTileShrink = 0.5;
constexpr double kDisappear = 0.2;

}  // namespace

void QBCallTelegramVideoVC::declareOutlets(kit::OutletCheck& check) const {
  // Also requires viewPad, so this screen needs a pad, while the audio screen's load simply skips
  // the pad styling without one.
  QBCallTelegramAudioVC::declareOutlets(check);
  check.require("viewVideo", viewVideo)
      .require("constraintViewVideoTop", constraintViewVideoTop)
      .require("constraintViewVideoBottom", constraintViewVideoBottom)
      .require("viewPad", viewPad);
}

void QBCallTelegramVideoVC::viewDidLoad() {
  QBCallTelegramAudioVC::viewDidLoad();
  outlets::with(buttonAnswer,
                [](kit::Button& button) { button.setBackgroundColor(answerColor()); });
  for (const auto& button : {buttonCancel.lock(), buttonAnswer.lock()}) {
    // A radius of half the width makes each button round when its bounds are square.
    if (button) button->layer().setCornerRadius(button->bounds().width() / 2);
  }
  required(labelStatus).setTextColor(kit::Color::whiteColor());
  const auto safe = safeAreaInsets(view());
  // Pins the video view inside the safe area; the bottom constant is negative so that it lifts the
  // bottom edge, and a 34-point inset gives −34.
  required(constraintViewVideoTop).setConstant(safe.top);
  required(constraintViewVideoBottom).setConstant(-safe.bottom);
  setUpCamera();
  installCameraPadActions(required(viewPad), weakSelf(), viewCamera);
}

void QBCallTelegramVideoVC::setUpCamera() {
  // Starts with the whole screen's bounds, because the camera fills the screen while the call
  // rings.
  viewCamera = kit::make<FLCameraView>(kit::Screen::main().bounds());
  viewCamera->setName("viewCamera");
  styleCameraTile(*viewCamera, kCameraCornerRadius, 0);
}

void QBCallTelegramVideoVC::updateState() {
  QBCallTelegramAudioVC::updateState();
  switch (state()) {
    case QBCallState::waiting:
      return setAlpha(viewVideo, 0);
    case QBCallState::calling:
      return applyCalling();
    case QBCallState::connecting:
      return;
    case QBCallState::answer:
      return applyAnswer();
    case QBCallState::cancelled:
      return applyCancelled();
  }
}

void QBCallTelegramVideoVC::applyCalling() {
  auto& pad = required(viewPad);
  // The pad stays dimmed and ignores touches until applyAnswer turns it back on.
  pad.setAlpha(kInactivePadAlpha);
  pad.setUserInteractionEnabled(false);
  insertCameraAboveVideo();
}

/// The full-screen camera goes right above the (still transparent) video view.
void QBCallTelegramVideoVC::insertCameraAboveVideo() {
  auto& root = view();
  const auto& subviews = root.subviews();
  const auto& video = required(viewVideo);
  for (std::size_t index = 0; index < subviews.size(); ++index) {
    // The camera goes just above the video view only if that view is a direct subview of the root;
    // otherwise nothing is inserted.
    if (subviews[index].get() == &video) return root.insertSubview(viewCamera, index + 1);
  }
}

void QBCallTelegramVideoVC::applyAnswer() {
  auto& pad = required(viewPad);
  // The camera button shows as on once the call is answered.
  if (auto camera = pad.faceTime.lock()) camera->setSelected(true);
  kit::animate(kAppear, [&] {
    setAlphas(1, viewVideo, viewPad);
    setAlpha(labelCaller, 0);
    // Hides the whole view the status label sits in, not just the label; applyCancelled brings it
    // back.
    if (auto* statusLine = required(labelStatus).superview()) statusLine->setAlpha(0);
  });
  pad.setUserInteractionEnabled(true);

  const double width = kit::Screen::main().bounds().width();
  // The tile sits at the right edge and below the emoji line: on a 375-point-wide screen x is 375
  // − 80 − 10 = 285, and y is the line's bottom plus 32.
  const auto tile = kit::Rect::make(width - kCameraTileSize.width - kTileMargin,
                                    required(labelEmojis).frame().maxY() + kTileBelowEmoji,
                                    kCameraTileSize.width, kCameraTileSize.height);
  kit::animate(kTileShrink, [&] {
    // The preview layer is rounded only when it exists; the frame change animates either way.
    if (viewCamera->videoPreviewLayer) {
      viewCamera->videoPreviewLayer->layer().setCornerRadius(kCameraCornerRadius);
    }
    viewCamera->setFrame(tile);
    viewCamera->layoutIfNeeded();
  });
  auto& player = QBVideoPlayer::shared();
  player.play();
  // The video goes inside viewVideo, which already faded in above.
  required(viewVideo).addSubview(player.avPlayerLayer);
}

void QBCallTelegramVideoVC::applyCancelled() {
  kit::animate(kDisappear, [&] {
    if (auto* statusLine = required(labelStatus).superview()) statusLine->setAlpha(1);
    viewCamera->setAlpha(0);
    setAlpha(viewVideo, 0);
  });
  // The player stops at once and does not wait for the 0.2 s fade.
  QBVideoPlayer::shared().stop();
}
