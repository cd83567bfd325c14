/*
 * Adds video to the Zoom audio call. Each state runs the audio base first. Waiting then hides the
 * camera tile and the video. The answer fades them in over the avatar and starts the shared
 * player. Cancel fades them out and stops the player. Only the camera switch is installed on the
 * pad.
 */
#include "call/themes/QBCallZoomVideoVC.h"

#include "call/CameraTile.h"
#include "call/OutletViews.h"
#include "call/QBCameraPadActions.h"
#include "call/QBVideoPlayer.h"
#include "call/QBViewPad.h"
#include "kit/ui/Animation.h"

namespace {

using outlets::required;
using outlets::setAlpha;
using outlets::setAlphas;

constexpr double kCameraCornerRadius = 8;
constexpr double kVideoAppear = 0.2;
// Fading out takes half as long as fading in.
constexpr double kVideoDisappear = 0.1;

}  // namespace

void QBCallZoomVideoVC::declareOutlets(kit::OutletCheck& check) const {
  QBCallZoomAudioVC::declareOutlets(check);
  // Adds the two video outlets to the audio set.
  check.require("viewVideo", viewVideo).require("viewCamera", viewCamera);
}

void QBCallZoomVideoVC::viewDidLoad() {
  QBCallZoomAudioVC::viewDidLoad();
  // The same radius is passed for both corner values of the tile.
  styleCameraTile(required(viewCamera), kCameraCornerRadius, kCameraCornerRadius);
  // Only the switch: the camera button changes its own look and nothing else.
  if (auto pad = viewPad.lock()) installCameraSwitchAction(*pad, weakSelf(), viewCamera);
}

void QBCallZoomVideoVC::updateState() {
  QBCallZoomAudioVC::updateState();
  switch (state()) {
    case QBCallState::waiting:
      // Hidden until applyAnswer() fades them in.
      return setAlphas(0, viewCamera, viewVideo);
    case QBCallState::calling:
    case QBCallState::connecting:
      // Nothing is added to the audio base's work for these two states.
      return;
    case QBCallState::answer:
      return applyAnswer();
    case QBCallState::cancelled:
      return applyCancelled();
  }
}

void QBCallZoomVideoVC::applyAnswer() {
  kit::animate(kVideoAppear, [&] {
    setAlphas(1, viewCamera, viewVideo);
    // The avatar gives way to the video.
    setAlpha(imageViewAvatar, 0);
  });
  auto& player = QBVideoPlayer::shared();
  // Starts outside the animation, so playback begins at once.
  player.play();
  required(viewVideo).addSubview(player.avPlayerLayer);
}

void QBCallZoomVideoVC::applyCancelled() {
  kit::animate(kVideoDisappear, [&] { setAlphas(0, viewCamera, viewVideo); });
  // Stops at once, not at the end of the fade.
  QBVideoPlayer::shared().stop();
}
