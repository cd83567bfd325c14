/*
 * Styles the WhatsApp audio call on top of the shared call screen. viewDidLoad() rounds the pad
 * pane, the avatar and four pad buttons. updateState() first lets the base act and then applies
 * this theme's step for the current state. Waiting sets the ringing look and hides the WhatsApp
 * parts. Connecting swaps the wallpaper, lightens the labels, moves the hang-up button to the
 * centre and fades the WhatsApp parts in. Answer and cancelled only change transparencies.
 */
#include "call/themes/QBCallWhatsAppAudioVC.h"

#include "call/OutletViews.h"
#include "call/PadButtonStyle.h"
#include "call/QBViewPad.h"
#include "call/ServiceLabels.h"
#include "call/TextCase.h"
#include "kit/foundation/Strings.h"
#include "kit/ui/Animation.h"
#include "model/QBBehavior.h"
#include "model/QBContact.h"

namespace {

using outlets::required;
using outlets::setAlpha;
using outlets::setAlphas;
using outlets::setText;

constexpr double kPadPaneCornerRadius = 20;
constexpr double kPadImageInset = 16;
constexpr double kStatusAfterIcon = 6;
constexpr double kBackgroundDissolve = 0.2;
constexpr double kAppear = 0.1;
constexpr double kHangUpSize = 56;
constexpr double kHangUpImageInset = 16;
// Half-transparent while connecting; the answer raises it to full.
constexpr double kAvatarConnectingAlpha = 0.5;
constexpr double kEndedAlpha = 0.5;

}  // namespace

void QBCallWhatsAppAudioVC::declareOutlets(kit::OutletCheck& check) const {
  // Requires the shared outlets first, then this theme's own ones.
  QBCallVC::declareOutlets(check);
  check.require("viewEncryption", viewEncryption)
      .require("labelEncryption", labelEncryption)
      .require("imageViewAddUser", imageViewAddUser)
      .require("imageViewAvatar", imageViewAvatar)
      .require("viewPadPane", viewPadPane)
      .require("imageViewService", imageViewService)
      .require("constraintLabelStatusLeft", constraintLabelStatusLeft)
      .require("viewAnchorCenter", viewAnchorCenter)
      .require("buttonCancel", buttonCancel)
      .require("constraintButtonCancelSize", constraintButtonCancelSize);
}

void QBCallWhatsAppAudioVC::viewDidLoad() {
  QBCallVC::viewDidLoad();
  required(viewPadPane).layer().setCornerRadius(kPadPaneCornerRadius);
  required(labelEncryption).setText(kit::L("t_whatsapp_encyption"));
  auto& avatar = required(imageViewAvatar);
  avatar.setContentMode(kit::ContentMode::aspectFill);
  // Half the width at load time turns the avatar into a circle: a 120-point avatar gets a radius
  // of 60.
  avatar.layer().setCornerRadius(avatar.bounds().width() / 2);
  avatar.setClipsToBounds(true);
  // Skipped if the weakly held pad is already gone.
  if (auto pad = viewPad.lock()) {
    makePadButtonsCircular(
        *pad, kPadImageInset,
        {&QBViewPad::speaker, &QBViewPad::faceTime, &QBViewPad::mute, &QBViewPad::switchCamera});
  }
}

void QBCallWhatsAppAudioVC::updateState() {
  QBCallVC::updateState();
  switch (state()) {
    case QBCallState::waiting:
      return applyWaiting();
    case QBCallState::calling:
      return applyCalling();
    case QBCallState::connecting:
      return applyConnecting();
    case QBCallState::answer:
      // The hang-up button and the avatar, shown at 0.5 while connecting, come up to full.
      return kit::animate(kAppear, [&] {
        setAlpha(buttonCancel, 1);
        setAlpha(imageViewAvatar, 1);
      });
    case QBCallState::cancelled:
      return kit::animate(kAppear, [&] {
        // The encryption notice, avatar and add-user icon stay visible at half strength after the
        // call.
        setAlphas(kEndedAlpha, viewEncryption, imageViewAvatar, imageViewAddUser);
      });
  }
}

void QBCallWhatsAppAudioVC::applyWaiting() {
  // Uses the contact's photo when there is one, otherwise the bundled WhatsApp avatar.
  required(imageViewAvatar)
      .setImage(QBContact::hasPhoto() ? QBContact::photo()
                                      : kit::Image::named("im_avatar_whatsapp"));
  background().setImage(QBBehavior::callWallpaper());
  background().setContentMode(kit::ContentMode::aspectFill);
  required(constraintLabelStatusLeft)
      .setConstant(required(imageViewService).bounds().width() + kStatusAfterIcon);
  required(labelStatus).setTextColor(kit::Color::lightGray());
  // Hidden until applyConnecting() fades them in.
  setAlphas(0, viewEncryption, imageViewAddUser, imageViewAvatar, viewPadPane);
}

void QBCallWhatsAppAudioVC::applyCalling() {
  setText(labelStatus, serviceCallingStatus("WhatsApp"));
  // The overlay is shown while ringing and cleared again in applyConnecting().
  overlay().setAlpha(1);
}

void QBCallWhatsAppAudioVC::applyConnecting() {
  // The wallpaper image is swapped inside the transition, so the old image dissolves into the new
  // one over 0.2 s.
  kit::transitionCrossDissolve(background(), kBackgroundDissolve,
                               [&] { background().setImage(kit::Image::named("im_bg_whatsapp")); });
  // The service icon is no longer beside the status, so the text starts at the left edge.
  required(constraintLabelStatusLeft).setConstant(0);
  setText(labelStatus, lowercased(kit::L("t_connecting") + "..."));
  makeLight(required(labelCaller));
  makeLight(required(labelStatus));
  // Done before the animation so the new 56-point size is laid out by the layoutIfNeeded() inside
  // it.
  moveHangUpToAnchor();
  kit::animate(kAppear, [&] {
    setAlphas(1, viewEncryption, imageViewAddUser, viewPadPane);
    setAlpha(imageViewAvatar, kAvatarConnectingAlpha);
    overlay().setAlpha(0);
    // Half of the 56-point size gives a radius of 28, a full circle.
    required(buttonCancel)
        .layer()
        .setCornerRadius(required(constraintButtonCancelSize).constant() / 2);
    view().layoutIfNeeded();
  });
  // Set outside the animation, so the image changes at once.
  required(buttonCancel).setImage(kit::Image::named("ic_hang"), kit::ControlState::normal);
}

void QBCallWhatsAppAudioVC::moveHangUpToAnchor() {
  auto button = buttonCancel.lock();
  // Removed first so it can be re-parented to the centre anchor.
  button->removeFromSuperview();
  required(viewAnchorCenter).addSubview(button);
  button->setImageEdgeInsets(kit::EdgeInsets::all(kHangUpImageInset));
  required(constraintButtonCancelSize).setConstant(kHangUpSize);
}
