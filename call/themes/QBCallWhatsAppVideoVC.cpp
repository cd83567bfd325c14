/*
 * Adds video to the WhatsApp audio call. The audio base runs first for each state. This class then
 * hides the camera tile and the video while waiting. On the answer it shows them over the caller's
 * details and starts the shared player. On cancel it fades them out and stops the player.
 * viewDidLoad() styles the camera tile, the answer button and the encryption panel, and connects
 * the pad's camera buttons.
 */
#include "call/themes/QBCallWhatsAppVideoVC.h"

#include "call/AddShadow.h"
#include "call/CameraTile.h"
#include "call/OutletViews.h"
#include "call/QBCameraPadActions.h"
#include "call/QBVideoPlayer.h"
#include "call/QBViewPad.h"
#include "call/SafeArea.h"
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

void QBCallWhatsAppVideoVC::declareOutlets(kit::OutletCheck& check) const {
  QBCallWhatsAppAudioVC::declareOutlets(check);
  check.require("viewVideo", viewVideo)
      .require("constraintViewVideoTop", constraintViewVideoTop)
      .require("viewCamera", viewCamera);
}

void QBCallWhatsAppVideoVC::viewDidLoad() {
  QBCallWhatsAppAudioVC::viewDidLoad();
  styleCameraTile(required(viewCamera), kCameraCornerRadius, kCameraCornerRadius);
  // Only runs if the answer button outlet is still alive.
  outlets::with(buttonAnswer,
                [](kit::Button& button) { button.setBackgroundColor(answerColor()); });
  // The shadow goes on the label's container, not on the label itself.
  if (auto* panel = required(labelEncryption).superview()) addShadow(*panel);
  required(viewVideo).setBackgroundColor(kit::Color::black());
  // The video runs under the status bar, up to the screen's top edge.
  required(constraintViewVideoTop).setConstant(-safeAreaInsets(view()).top);
  if (auto pad = viewPad.lock()) installCameraPadActions(*pad, weakSelf(), viewCamera);
  // White text stands out on the dark video.
  required(labelEncryption).setTextColor(kit::Color::whiteColor());
}

void QBCallWhatsAppVideoVC::updateState() {
  QBCallWhatsAppAudioVC::updateState();
  switch (state()) {
    case QBCallState::waiting:
      // Both stay hidden until applyAnswer() fades them in.
      return setAlphas(0, viewCamera, viewVideo);
    case QBCallState::calling:
    case QBCallState::connecting:
      // The audio base handles both states; video adds nothing to them.
      return;
    case QBCallState::answer:
      return applyAnswer();
    case QBCallState::cancelled:
      return applyCancelled();
  }
}

void QBCallWhatsAppVideoVC::applyAnswer() {
  kit::animate(kVideoAppear, [&] {
    setAlphas(1, viewCamera, viewVideo);
    // The overlay is cleared so the video is not darkened.
    overlay().setAlpha(0);
    // The caller's name and avatar make way for the video, together with the status line below.
    setAlphas(0, imageViewAvatar, labelCaller);
    if (auto* statusLine = required(labelStatus).superview()) statusLine->setAlpha(0);
  });
  auto& player = QBVideoPlayer::shared();
  // Starts outside the animation, so playback begins immediately.
  player.play();
  required(viewVideo).addSubview(player.avPlayerLayer);
}

void QBCallWhatsAppVideoVC::applyCancelled() {
  kit::animate(kVideoDisappear, [&] {
    setAlphas(0, viewCamera, viewVideo);
    // The base brings the name back with the call-ended text; the text's line, hidden
    // since the answer, comes back with it, or the name would stand there alone.
    if (auto* statusLine = required(labelStatus).superview()) statusLine->setAlpha(1);
  });
  // Stops at once, not at the end of the fade.
  QBVideoPlayer::shared().stop();
}
