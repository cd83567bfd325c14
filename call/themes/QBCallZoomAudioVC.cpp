/*
 * Styles the Zoom audio call on top of the shared call screen. While ringing, the top bar and the
 * toolbar pad wait 100 points outside their places and the status text follows the service icon.
 * At connecting, the wallpaper and overlay fade to the black root view, the bar and pad slide in,
 * the caller's labels give way to the avatar, and the hang-up button is hidden. From then on the
 * leave button, wired in viewDidLoad(), ends the call. Cancelled brings the ringing layers and
 * labels back and fades out the meeting parts.
 */
#include "call/themes/QBCallZoomAudioVC.h"

#include "call/OutletViews.h"
#include "call/PadButtonStyle.h"
#include "call/QBViewPad.h"
#include "call/ServiceLabels.h"
#include "kit/foundation/Strings.h"
#include "kit/ui/Animation.h"
#include "kit/ui/Button.h"
#include "kit/ui/VisualEffectView.h"
#include "model/QBBehavior.h"
#include "model/QBContact.h"

namespace {

using outlets::required;
using outlets::setAlpha;
using outlets::setAlphas;
using outlets::setText;

// The leave button's corner radius as a share of its height: a 40-point button gets 8.
constexpr double kLeaveCornerFraction = 0.2;
constexpr double kPadImageInset = 10;
constexpr double kStatusAfterIcon = 6;
/// How far the bar and the toolbar wait outside their places until the answer.
constexpr double kSlideOut = 100;
constexpr double kBackgroundDissolve = 0.2;
constexpr double kAppear = 0.1;
// Applied only when the optional hang-up size constraint is present.
constexpr double kHangUpSize = 68;

}  // namespace

void QBCallZoomAudioVC::declareOutlets(kit::OutletCheck& check) const {
  // constraintButtonCancelSize is not required here, which is why applyConnecting() checks it.
  QBCallVC::declareOutlets(check);
  check.require("buttonCancelAlt", buttonCancelAlt)
      .require("viewNavbar", viewNavbar)
      .require("imageViewAvatar", imageViewAvatar)
      .require("imageViewService", imageViewService)
      .require("constraintLabelStatusLeft", constraintLabelStatusLeft);
}

void QBCallZoomAudioVC::viewDidLoad() {
  QBCallVC::viewDidLoad();
  // Black shows through once the wallpaper and overlay fade to zero at connecting.
  view().setBackgroundColor(kit::Color::black());
  // Rings on the phone's own screen over the call wallpaper, like the other services, even
  // for a caller with a photo: the photo belongs to the meeting view.
  background().setImage(QBBehavior::callWallpaper());
  background().setContentMode(kit::ContentMode::aspectFill);
  auto& leave = required(buttonCancelAlt);
  leave.setTitle(kit::L("b_finish"), kit::ControlState::normal);
  leave.layer().setCornerRadius(kLeaveCornerFraction * leave.bounds().height());
  leave.imageView().setContentMode(kit::ContentMode::aspectFit);
  // Holds the screen weakly, so the button does not keep it alive. A tap calls the same cancel
  // handler as the hang-up button.
  leave.addAction(kit::ControlEvent::touchUpInside, [weak = weakSelf()](kit::Control&) {
    if (auto self = weak.lock()) self->onButtonCancel();
  });
  auto pad = viewPad.lock();
  if (!pad) return;
  // Six pad buttons share the inset and the hidden disc.
  const auto flat = {&QBViewPad::speaker,  &QBViewPad::faceTime,     &QBViewPad::mute,
                     &QBViewPad::contacts, &QBViewPad::switchCamera, &QBViewPad::call};
  setPadImageInsets(*pad, kPadImageInset, flat);
  // Zoom's toolbar buttons are flat glyphs, without the disc.
  for (const auto member : flat) {
    // Each member pointer picks one button outlet from the pad; buttons already gone are skipped.
    if (auto padButton = ((*pad).*member).lock()) setAlpha(padButton->visualEffectView, 0);
  }
}

void QBCallZoomAudioVC::updateState() {
  QBCallVC::updateState();
  switch (state()) {
    case QBCallState::waiting:
      return applyWaiting();
    case QBCallState::calling:
      return applyCalling();
    case QBCallState::connecting:
      return applyConnecting();
    case QBCallState::answer:
      // From now on the call is ended with the leave button.
      return kit::animate(kAppear, [&] { setAlpha(buttonCancel, 0); });
    case QBCallState::cancelled:
      return applyCancelled();
  }
}

void QBCallZoomAudioVC::applyWaiting() {
  // Moves the bar up and the pad down out of view; applyConnecting() slides them back to identity.
  required(viewNavbar).setTransform(kit::AffineTransform::translation(0, -kSlideOut));
  if (auto pad = viewPad.lock()) pad->setTransform(kit::AffineTransform::translation(0, kSlideOut));
  setAlpha(imageViewAvatar, 0);
  required(constraintLabelStatusLeft)
      .setConstant(required(imageViewService).bounds().width() + kStatusAfterIcon);
  required(labelStatus).setTextColor(kit::Color::lightGray());
}

void QBCallZoomAudioVC::applyCalling() {
  setText(labelStatus, serviceCallingStatus("Zoom"));
  // The overlay is shown while ringing and faded out at connecting.
  overlay().setAlpha(1);
}

void QBCallZoomAudioVC::applyConnecting() {
  // The avatar image is set inside the background's transition block; the avatar only becomes
  // visible in the animation below.
  kit::transitionCrossDissolve(background(), kBackgroundDissolve, [&] {
    required(imageViewAvatar)
        .setImage(QBContact::hasPhoto() ? QBContact::photo() : kit::Image::named("im_avatar_zoom"));
  });
  required(constraintLabelStatusLeft).setConstant(0);
  auto& status = required(labelStatus);
  // Unlike the WhatsApp screen, the text keeps its case.
  status.setText(kit::L("t_connecting") + "...");
  status.setTextColor(kit::Color::whiteColor());
  makeLight(required(labelCaller));
  makeLight(status);
  if (auto size = constraintButtonCancelSize.lock()) size->setConstant(kHangUpSize);
  kit::animate(kAppear, [&] {
    overlay().setAlpha(0);
    background().setAlpha(0);
    required(viewNavbar).setTransform(kit::AffineTransform::identity());
    if (auto pad = viewPad.lock()) pad->setTransform(kit::AffineTransform::identity());
    // The caller's name and status are hidden; the avatar takes their place.
    setAlphas(0, buttonCancel, labelCaller, labelStatus);
    setAlpha(imageViewAvatar, 1);
    view().layoutIfNeeded();
  });
}

void QBCallZoomAudioVC::applyCancelled() {
  kit::animate(kAppear, [&] {
    setAlpha(buttonCancel, 0);
    overlay().setAlpha(1);
    background().setAlpha(1);
    setAlphas(1, labelCaller, labelStatus);
    // The transforms stay at identity, so the bar and pad fade out in place rather than sliding
    // away.
    setAlphas(0, viewNavbar, viewPad, imageViewAvatar);
  });
}
