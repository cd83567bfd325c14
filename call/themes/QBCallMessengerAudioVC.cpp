/*
 * Drives the messenger audio call screen. viewDidLoad rounds the hang-up button, the avatar and
 * the answer and decline buttons, orders the decorations behind the rest and hides the pad
 * buttons' blur. updateState runs the base, undoes the direct blur unless the call is connecting
 * or answered, then runs one apply step for the state. On connecting, the picture and its blur
 * shrink into a rounded card between viewAnchorCenter and the pad while the avatar and labels move
 * down, with the blur drawing the picture itself during the shrink. On cancel the card grows back
 * to full screen after a delay.
 */
#include "call/themes/QBCallMessengerAudioVC.h"

#include "call/OutletViews.h"
#include "call/PadButtonStyle.h"
#include "call/QBViewPad.h"
#include "call/TextCase.h"
#include "kit/foundation/Strings.h"
#include "kit/ui/Animation.h"
#include "kit/ui/Screen.h"
#include "kit/ui/VisualEffectView.h"
#include "model/QBContact.h"
#include "model/QBTheme.h"

namespace {

using outlets::required;
using outlets::setAlpha;
using outlets::setAlphas;
using outlets::setText;

constexpr double kPadImageInset = 10;
constexpr double kCardShrink = 0.3;
constexpr double kSlideDown = 50;
constexpr double kEndedDim = 0.1;
constexpr double kEndedAlpha = 0.5;
constexpr double kGrowBackDelay = 0.5;
constexpr double kGrowBack = 0.2;

void makeRound(kit::View& view, double side) {
  // Half the side makes a square view a circle: 64 gives 32.
  view.layer().setCornerRadius(side / 2);
}

}  // namespace

void QBCallMessengerAudioVC::declareOutlets(kit::OutletCheck& check) const {
  QBCallVC::declareOutlets(check);
  check.require("imageViewDots", imageViewDots)
      .require("imageViewAvatar", imageViewAvatar)
      .require("imageViewArrow", imageViewArrow)
      .require("labelCallerAlt", labelCallerAlt)
      .require("buttonCancelAlt", buttonCancelAlt)
      .require("labelCancel", labelCancel)
      .require("viewAnchorCenter", viewAnchorCenter)
      .require("viewPad", viewPad);
}

void QBCallMessengerAudioVC::viewDidLoad() {
  QBCallVC::viewDidLoad();
  view().setBackgroundColor(kit::Color::black());

  auto& hangUp = required(buttonCancelAlt);
  makeRound(hangUp, hangUp.bounds().height());
  hangUp.imageView().setContentMode(kit::ContentMode::aspectFit);
  hangUp.addAction(kit::ControlEvent::touchUpInside, [weak = weakSelf()](kit::Control&) {
    if (auto self = weak.lock()) self->onButtonCancel();
  });

  auto& avatar = required(imageViewAvatar);
  makeRound(avatar, avatar.bounds().height());
  avatar.setClipsToBounds(true);
  avatar.setContentMode(kit::ContentMode::aspectFill);

  outlets::with(buttonCancel, [](kit::Button& button) {
    // These round by width, the hang-up button and avatar above by height.
    makeRound(button, button.bounds().width());
    button.setBackgroundColor(declineColor());
  });
  outlets::with(buttonAnswer, [](kit::Button& button) {
    makeRound(button, button.bounds().width());
    button.setBackgroundColor(answerColor());
  });
  background().setContentMode(kit::ContentMode::aspectFill);
  required(labelCaller).setShadowOffset({0, 0});
  required(labelStatus).setShadowOffset({0, 0});
  sendDecorationsToBack();

  required(labelCallerAlt).setText(QBContact::name());
  required(labelCancel).setText(kit::L("b_decline"));
  auto& pad = required(viewPad);
  setPadImageInsets(pad, kPadImageInset,
                    {&QBViewPad::speaker, &QBViewPad::faceTime, &QBViewPad::mute,
                     &QBViewPad::contacts, &QBViewPad::switchCamera});
  for (const auto member : {&QBViewPad::speaker, &QBViewPad::faceTime, &QBViewPad::mute,
                            &QBViewPad::contacts, &QBViewPad::switchCamera}) {
    // Only the blur behind each listed pad button is hidden; the buttons themselves stay as they
    // are.
    if (auto padButton = (pad.*member).lock()) setAlpha(padButton->visualEffectView, 0);
  }
}

/// The decorations go behind the other views, the last one lowest, but stay above the
/// caller's picture and its blur (the base put those at the back already), which would
/// otherwise cover them.
void QBCallMessengerAudioVC::sendDecorationsToBack() {
  auto& root = view();
  // Each call moves its view to the very back, so the background ends lowest, the overlay above
  // it, then the caller label, arrow, anchor and pad, with the dots highest of the group.
  kit::View* const order[] = {&required(imageViewDots),
                              &required(viewPad),
                              &required(viewAnchorCenter),
                              &required(imageViewArrow),
                              &required(labelCallerAlt),
                              &overlay(),
                              &background()};
  for (kit::View* view : order) root.sendSubviewToBack(*view);
}

void QBCallMessengerAudioVC::updateState() {
  QBCallVC::updateState();
  // The card shrinks for longer than the call connects: the answer comes while it still
  // moves, and the shrink's end shows the picture under the blur again. Any other state
  // (a hang-up grows the card back) shows it at once, for what that state does with either.
  if (state() != QBCallState::connecting && state() != QBCallState::answer) {
    blurPictureDirectly(false);
  }
  switch (state()) {
    case QBCallState::waiting:
      return applyWaiting();
    case QBCallState::calling:
      return applyCalling();
    case QBCallState::connecting:
      return applyConnecting();
    case QBCallState::answer:
      // The answered screen keeps the card that connecting made; nothing else changes.
      return;
    case QBCallState::cancelled:
      return applyCancelled();
  }
}

void QBCallMessengerAudioVC::applyWaiting() {
  const auto picture =
      QBContact::hasPhoto() ? QBContact::photo() : kit::Image::named("im_facebook_avatar");
  required(imageViewAvatar).setImage(picture);
  background().setImage(picture);
  auto& status = required(labelStatus);
  status.setTextColor(kit::Color::whiteColor());
  status.setText("");
  // The decorations stay hidden while waiting; applyCalling shows them.
  setAlphas(0, imageViewAvatar, imageViewDots, labelCallerAlt, imageViewArrow, viewAnchorCenter);
}

void QBCallMessengerAudioVC::applyCalling() {
  setText(labelStatus,
          kit::L(QBTheme::current().isVideo() ? "t_invites_videocall" : "t_invites_audiocall"));
  // The blur is shown fully before the card can shrink.
  overlay().setAlpha(1);
  setAlphas(1, imageViewAvatar, imageViewDots, viewPad, labelCallerAlt, imageViewArrow,
            viewAnchorCenter);
}

std::array<kit::View*, 2> QBCallMessengerAudioVC::pictureViews() {
  return {&background(), &overlay()};
}

kit::Rect QBCallMessengerAudioVC::cardFrame() {
  const double top = required(viewAnchorCenter).frame().maxY() + kCardTopGap;
  const double bottomGap = kCardBottomGap + additionalSafeAreaInsets().bottom;
  const double width = kit::Screen::main().bounds().width() - 2 * kCardSideMargin;
  // With top 220, a pad starting at 600 and a bottom gap of 30, the card is 600 - 220 - 30 = 350
  // high.
  return kit::Rect::make(kCardSideMargin, top, width,
                         required(viewPad).frame().minY() - top - bottomGap);
}

void QBCallMessengerAudioVC::applyConnecting() {
  // For example "Connecting..." becomes "connecting...".
  setText(labelStatus, lowercased(kit::L("t_connecting") + "..."));
  const auto card = cardFrame();
  // Masking to bounds is what lets the corner radius clip the picture and the blur.
  for (kit::View* picture : pictureViews()) picture->layer().setMasksToBounds(true);
  // Switched on before the shrink starts.
  blurPictureDirectly(true);
  kit::animate(
      kCardShrink,
      [&] {
        for (kit::View* picture : pictureViews()) {
          picture->setFrame(card);
          picture->layer().setCornerRadius(kCardCornerRadius);
        }
        const auto down = kit::AffineTransform::translation(0, kSlideDown);
        required(imageViewAvatar).setTransform(down);
        required(labelCaller).setTransform(down);
        required(labelStatus).setTransform(down);
      },
      [weak = weakSelf()](bool) {
        // The weak handle gives the base type, so it is cast back; if the screen is gone nothing
        // happens. The direct blur ends whether or not the shrink finished.
        if (auto self = std::dynamic_pointer_cast<QBCallMessengerAudioVC>(weak.lock())) {
          self->blurPictureDirectly(false);
        }
      });
}

void QBCallMessengerAudioVC::blurPictureDirectly(bool directly) {
  auto& picture = background();
  auto& blur = overlay();
  if (!directly) {
    // Calling it when no backdrop is set does nothing, so updateState may call it for every state.
    if (!blur.hasPictureBackdrop()) return;
    blur.setPictureBackdrop(std::nullopt);
    picture.setHidden(false);
    return;
  }
  // Only where the blur alone shows: the plain picture under an opaque blur, on the
  // root's own colour.
  if (!picture.image() || !picture.subviews().empty() || picture.isHidden() ||
      picture.alpha() < 1 || !blur.effect() || blur.alpha() < 1) {
    return;
  }
  // The blur gets the picture's image, its content mode and the root's background colour, and the
  // picture itself is hidden.
  blur.setPictureBackdrop(kit::VisualEffectView::PictureBackdrop{
      *picture.image(), picture.contentMode(), view().backgroundColor()});
  picture.setHidden(true);
}

void QBCallMessengerAudioVC::applyCancelled() {
  // The decline button disappears at once instead of fading.
  setAlpha(buttonCancel, 0);
  // The caller's parts dim to half over 0.1 s.
  kit::animate(kEndedDim, [&] {
    setAlphas(kEndedAlpha, imageViewDots, imageViewAvatar, labelCaller, labelStatus,
              buttonCancelAlt);
  });
  // After 0.5 s the picture and its blur grow back to the whole screen over 0.2 s with square
  // corners and full alpha; nothing runs when it ends.
  kit::animate(kGrowBack,
               [&] {
                 const auto screen = kit::Screen::main().bounds();
                 for (kit::View* picture : pictureViews()) {
                   picture->setFrame(screen);
                   picture->layer().setCornerRadius(0);
                   picture->setAlpha(1);
                 }
               },
               {}, {.delay = kGrowBackDelay});
}
