#include "call/themes/QBCallMessengerVideoVC.h"

#include "call/OutletViews.h"
#include "call/QBVideoPlayer.h"
#include "call/QBViewPad.h"
#include "kit/ui/Animation.h"

namespace {

using outlets::required;
using outlets::setAlphas;

constexpr double kDisabledAlpha = 0.4;
constexpr double kVideoAppear = 0.2;
/// As long as the audio screen's dimming of the details at a hang-up.
constexpr double kEndedBlur = 0.1;

}  // namespace

void QBCallMessengerVideoVC::viewDidLoad() {
  QBCallMessengerAudioVC::viewDidLoad();
  auto& pad = required(viewPad);
  for (const auto& padButton : {pad.switchCamera.lock(), pad.faceTime.lock()}) {
    if (!padButton) continue;
    padButton->setAlpha(kDisabledAlpha);
    padButton->setUserInteractionEnabled(false);
  }
}

void QBCallMessengerVideoVC::updateState() {
  QBCallMessengerAudioVC::updateState();
  switch (state()) {
    case QBCallState::waiting:
    case QBCallState::calling:
    case QBCallState::connecting:
      return;
    case QBCallState::answer:
      return applyAnswer();
    case QBCallState::cancelled:
      return applyCancelled();
  }
}

void QBCallMessengerVideoVC::applyAnswer() {
  kit::animate(kVideoAppear, [&] {
    overlay().setAlpha(0);
    setAlphas(0, imageViewAvatar, labelCaller, labelStatus);
  });
  auto& player = QBVideoPlayer::shared();
  player.play();
  // Inside the picture's view, so the card clips the video to its rounded corners; the
  // picture view shows from now on, and the blur reads it again.
  blurPictureDirectly(false);
  background().addSubview(player.avPlayerLayer);
}

void QBCallMessengerVideoVC::applyCancelled() {
  QBVideoPlayer::shared().stop();
  // With the video gone the card would show the bare picture (the default avatar drawn
  // card-sized) under the dimmed name: the blur comes back with the avatar and the lines,
  // so the call ends on the audio screen's ended look.
  kit::animate(kEndedBlur, [&] { overlay().setAlpha(1); });
}
