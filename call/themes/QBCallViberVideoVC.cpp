/*
 * Styles the Viber video call on top of the Viber audio screen: it adds its own outlets, gives the
 * pad and the two top bars a shared dark tint, and wires the camera tile to the pad. Its
 * updateState() lets the audio base run first and then adds the video step for the same state.
 * Waiting hides every video element. Calling moves the camera tile into place. Answer restyles the
 * caller's name into the bar, brings the hang-up button into the pad, fades everything in and
 * starts the shared video player. Cancelled fades the video out, dims the bars and stops the
 * player.
 */
#include "call/themes/QBCallViberVideoVC.h"

#include "call/CameraTile.h"
#include "call/OutletViews.h"
#include "call/PadButtonStyle.h"
#include "call/QBCameraPadActions.h"
#include "call/QBVideoPlayer.h"
#include "call/QBViewPad.h"
#include "call/SafeArea.h"
#include "kit/ui/Animation.h"
#include "kit/ui/VisualEffectView.h"

namespace {

using outlets::required;
using outlets::setAlpha;
using outlets::setAlphas;

// Applied to the pad pane and both top bars, so all three get the same 80 % black.
constexpr double kBarAlpha = 0.8;
constexpr double kCameraCornerRadius = 8;
constexpr double kPadImageInset = 16;
// The hang-up button's corner radius as a share of its size: a 60-point button gets a radius of
// 21.
constexpr double kHangUpCornerFraction = 0.35;
constexpr double kCallerFontSize = 19;
constexpr double kStatusFontSize = 15;
// Leading offset of the caller's name once it sits in the top bar after the answer.
constexpr double kCallerBarLeft = 68;
constexpr double kAppear = 0.1;
constexpr double kEndFade = 0.2;
constexpr double kEndedAlpha = 0.5;

}  // namespace

void QBCallViberVideoVC::declareOutlets(kit::OutletCheck& check) const {
  QBCallViberAudioVC::declareOutlets(check);
  // These outlets come on top of the audio screen's set, which the base checks first.
  check.require("viewPreNavBar", viewPreNavBar)
      .require("viewNavBar", viewNavBar)
      .require("constraintLabelCallerTop", constraintLabelCallerTop)
      .require("constraintLabelCallerLeft", constraintLabelCallerLeft)
      .require("viewPadPane", viewPadPane)
      .require("viewVideo", viewVideo)
      .require("viewCamera", viewCamera)
      .require("constraintViewVideoTop", constraintViewVideoTop)
      .require("constraintViewVideoBottom", constraintViewVideoBottom);
}

void QBCallViberVideoVC::viewDidLoad() {
  QBCallViberAudioVC::viewDidLoad();
  // One loop covers the three bars, so changing kBarAlpha retints all of them.
  for (const auto& bar : {viewPadPane, viewNavBar, viewPreNavBar}) {
    required(bar).setBackgroundColor(kit::Color::black().withAlpha(kBarAlpha));
  }
  // The video runs under the status bar and the home indicator, edge to edge.
  const auto insets = safeAreaInsets(view());
  required(constraintViewVideoTop).setConstant(insets.top);
  required(constraintViewVideoBottom).setConstant(-insets.bottom);
  styleCameraTile(required(viewCamera), kCameraCornerRadius, kCameraCornerRadius);
  // The pad is held weakly; if it is already gone, the camera actions and the image insets are
  // both skipped.
  if (auto pad = viewPad.lock()) {
    installCameraPadActions(*pad, weakSelf(), viewCamera);
    // Only these three pad buttons get the 16-point image inset; the pad's other buttons keep
    // theirs.
    setPadImageInsets(*pad, kPadImageInset,
                      {&QBViewPad::speaker, &QBViewPad::faceTime, &QBViewPad::mute});
  }
}

void QBCallViberVideoVC::updateState() {
  QBCallViberAudioVC::updateState();
  // The audio base has already handled this state; each branch below only adds the video step.
  switch (state()) {
    case QBCallState::waiting:
      return applyWaiting();
    case QBCallState::calling:
      return applyCalling();
    case QBCallState::connecting:
      // Connecting needs nothing beyond what the audio base does for it.
      return;
    case QBCallState::answer:
      return applyAnswer();
    case QBCallState::cancelled:
      return applyCancelled();
  }
}

void QBCallViberVideoVC::applyWaiting() {
  // All six start invisible and are faded in together by applyAnswer().
  setAlphas(0, viewVideo, viewCamera, viewPad, viewPadPane, viewNavBar, viewPreNavBar);
}

void QBCallViberVideoVC::applyCalling() {
  // Right above the video, under everything else; transparent until the answer.
  auto camera = viewCamera.lock();
  auto video = viewVideo.lock();
  // The tile is moved only while it is a direct child of the root view. Running this again just
  // puts it back in the same slot.
  if (!camera || !video || camera->superview() != &view()) return;
  camera->removeFromSuperview();
  const auto& subviews = view().subviews();
  std::size_t index = 0;
  while (index < subviews.size() && subviews[index] != video) ++index;
  // The index is taken after the tile's removal. For subviews [background, video, labels], video
  // is at 1 and the tile goes to 2. If video is not found, index equals size and the tile goes on
  // top.
  view().insertSubview(camera, std::min(index + 1, subviews.size()));
}

void QBCallViberVideoVC::applyAnswer() {
  auto& caller = required(labelCaller);
  caller.setFont(kit::Font::system(kCallerFontSize, kit::FontWeight::regular));
  required(labelStatus).setFont(kit::Font::system(kStatusFontSize, kit::FontWeight::light));
  if (auto pad = viewPad.lock()) {
    // Selecting the camera button shows the camera as on for the answered call.
    outlets::with(pad->faceTime, [](QBViewPadButton& camera) { camera.setSelected(true); });
  }
  // The name moves up to the bar's top edge; the change is animated by the layoutIfNeeded() below.
  required(constraintLabelCallerTop).setConstant(0);
  required(constraintLabelCallerLeft).setConstant(kCallerBarLeft);
  // Runs before the animation so the hang-up button's new size and place are part of the same
  // layout pass.
  moveHangUpIntoPad();
  kit::animate(kAppear, [&] {
    setAlphas(1, viewVideo, viewPad, viewCamera, viewPadPane, viewNavBar, viewPreNavBar);
    view().layoutIfNeeded();
  });
  auto& player = QBVideoPlayer::shared();
  // The player starts outside the animation, so it plays at once while the views are still fading
  // in.
  player.play();
  required(viewVideo).addSubview(player.avPlayerLayer);
}

void QBCallViberVideoVC::moveHangUpIntoPad() {
  auto hangUp = buttonCancel.lock();
  auto pad = viewPad.lock();
  if (!hangUp || !pad) return;
  auto speaker = pad->speaker.lock();
  auto disc = speaker ? speaker->visualEffectView.lock() : nullptr;
  // The hang-up button takes the size of a pad button.
  auto& size = required(constraintButtonCancelSize);
  // Matches the disc of the speaker button. With no disc, the constraint keeps its current
  // constant and the radius is taken from that.
  if (disc) size.setConstant(disc->bounds().width());
  hangUp->layer().setCornerRadius(kHangUpCornerFraction * size.constant());
  hangUp->setImageEdgeInsets(kit::EdgeInsets::all(kPadImageInset));
  hangUp->setTransform(kit::AffineTransform::identity());
  // Taken out first so the button belongs only to the centre anchor afterwards.
  hangUp->removeFromSuperview();
  required(viewAnchorCenter).addSubview(hangUp);
}

void QBCallViberVideoVC::applyCancelled() {
  if (auto pad = viewPad.lock()) {
    // Clears the camera selection that applyAnswer() set.
    outlets::with(pad->faceTime, [](QBViewPadButton& camera) { camera.setSelected(false); });
  }
  kit::animate(kEndFade, [&] {
    if (auto* statusLine = required(labelStatus).superview()) statusLine->setAlpha(1);
    setAlphas(0, viewCamera, viewVideo);
    // The pad and the bars stay visible at half strength rather than disappearing.
    setAlphas(kEndedAlpha, viewPad, viewNavBar, viewPreNavBar);
  });
  // Stops at once, not at the end of the fade.
  QBVideoPlayer::shared().stop();
}
