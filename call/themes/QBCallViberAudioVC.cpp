/*
 * Gives the Viber audio call its look on top of the base call screen: viewDidLoad relabels and
 * reshapes the pad, rounds and outlines the top panel and adds a second dark overlay, and
 * updateState, after the base, runs one step per state. While ringing, the grey status sits after
 * the service icon. Connecting swaps the wallpaper for the contact's photo, fades the base overlay
 * out and the darker one in, moves the grown hang-up button under the centre anchor and shows the
 * quality as bad. A second after the answer the quality turns excellent, and a hang-up hides the
 * panel and dims the quality lines.
 */
#include "call/themes/QBCallViberAudioVC.h"

#include <utility>

#include "call/OutletViews.h"
#include "call/PadButtonStyle.h"
#include "call/QBViewPad.h"
#include "call/ServiceLabels.h"
#include "kit/foundation/RunLoop.h"
#include "kit/foundation/Strings.h"
#include "kit/ui/Animation.h"
#include "kit/ui/Screen.h"
#include "kit/ui/VisualEffectView.h"
#include "model/QBBehavior.h"
#include "model/QBContact.h"

namespace {

using outlets::required;
using outlets::setAlpha;
using outlets::setAlphas;
using outlets::setText;

// The panel's corner radius as a fraction of its height.
constexpr double kPanelCornerFraction = 0.4;
constexpr double kPanelBorderWidth = 1.5;
constexpr double kOverlayAltAlpha = 0.75;
constexpr double kQualityFontSize = 12;
constexpr double kPadCornerFraction = 0.35;
constexpr double kPadDiscAlpha = 0.7;
constexpr double kStatusAfterIcon = 6;
constexpr double kBackgroundDissolve = 0.2;
constexpr double kAppear = 0.1;
constexpr double kHangUpSize = 68;
constexpr double kHangUpConnectingAlpha = 0.5;
constexpr double kEndedAlpha = 0.5;
/// After the answer the connection settles: the quality turns from poor to excellent.
constexpr double kQualitySettles = 1.0;

/// Viber's own captions of the pad's buttons.
const std::pair<PadButtonMember, const char*> kPadLabels[] = {
    {&QBViewPad::mute, "t_p_sound"},        {&QBViewPad::keypad, "t_p_view_chat"},
    {&QBViewPad::speaker, "t_p_speaker"},   {&QBViewPad::faceTime, "t_p_videocall"},
    {&QBViewPad::contacts, "t_p_transfer"}, {&QBViewPad::call, "t_p_add_to_call"}};

}  // namespace

// overlayAlt exists from construction with an empty frame; viewDidLoad sizes it to the screen and
// inserts it into the root.
QBCallViberAudioVC::QBCallViberAudioVC() : overlayAlt(kit::make<kit::View>(kit::Rect{})) {}

void QBCallViberAudioVC::declareOutlets(kit::OutletCheck& check) const {
  QBCallVC::declareOutlets(check);
  // Adds Viber's outlet names to those the base requires.
  check.require("viewViber", viewViber)
      .require("labelConectionQuality", labelConectionQuality)
      .require("labelConectionQualityValue", labelConectionQualityValue)
      .require("imageViewService", imageViewService)
      .require("constraintLabelStatusLeft", constraintLabelStatusLeft)
      .require("viewAnchorCenter", viewAnchorCenter);
}

void QBCallViberAudioVC::viewDidLoad() {
  QBCallVC::viewDidLoad();
  background().setImage(QBBehavior::callWallpaper());
  background().setContentMode(kit::ContentMode::aspectFill);
  if (auto pad = viewPad.lock()) {
    // Each listed pad button gets its localised caption; a button the pad lacks is skipped.
    for (const auto& [member, key] : kPadLabels) {
      auto padButton = ((*pad).*member).lock();
      if (!padButton) continue;
      outlets::setText(padButton->label, kit::L(key));
    }
  }
  auto& panel = required(viewViber);
  // Uses the panel's height at load, so a 30-point panel gets a radius of 12.
  panel.layer().setCornerRadius(kPanelCornerFraction * panel.bounds().height());
  panel.layer().setBorderWidth(kPanelBorderWidth);
  panel.layer().setBorderColor(kit::Color::whiteColor());

  overlayAlt->setBackgroundColor(kit::Color::black().withAlpha(kOverlayAltAlpha));
  // Covers the screen and resizes with the root; it starts hidden and fades in on connecting.
  overlayAlt->setFrame(kit::Screen::main().bounds());
  overlayAlt->setAutoresizingMask(kit::AutoresizingMask::fill());
  overlayAlt->setAlpha(0);
  const auto& subviews = view().subviews();
  std::size_t above = 0;
  while (above < subviews.size() && subviews[above].get() != &overlay()) ++above;
  view().insertSubview(overlayAlt, std::min(above + 1, subviews.size()));

  auto& caption = required(labelConectionQuality);
  caption.setText(kit::L("t_connection_quality"));
  caption.setFont(kit::Font::system(kQualityFontSize, kit::FontWeight::light));
  required(labelConectionQualityValue)
      .setFont(kit::Font::system(kQualityFontSize, kit::FontWeight::semibold));
  styleViberPadButtons();
}

void QBCallViberAudioVC::styleViberPadButtons() {
  auto pad = viewPad.lock();
  if (!pad) return;
  for (const auto member : {&QBViewPad::mute, &QBViewPad::keypad, &QBViewPad::speaker,
                            &QBViewPad::faceTime, &QBViewPad::contacts, &QBViewPad::call}) {
    auto padButton = ((*pad).*member).lock();
    if (!padButton) continue;
    // Viber's buttons are rounded squares; the corners follow the heights they have now.
    padButton->setCornerRadiusPercengage(kPadCornerFraction);
    // The blur discs behind the buttons show at 0.7 alpha.
    setAlpha(padButton->visualEffectView, kPadDiscAlpha);
  }
}

void QBCallViberAudioVC::updateState() {
  QBCallVC::updateState();
  switch (state()) {
    case QBCallState::waiting:
      return applyWaiting();
    case QBCallState::calling:
      return applyCalling();
    case QBCallState::connecting:
      return applyConnecting();
    case QBCallState::answer:
      return applyAnswer();
    case QBCallState::cancelled:
      // A hang-up hides the panel and leaves the quality lines at half alpha.
      return kit::animate(kAppear, [&] {
        setAlpha(viewViber, 0);
        setAlphas(kEndedAlpha, labelConectionQuality, labelConectionQualityValue);
      });
  }
}

void QBCallViberAudioVC::applyWaiting() {
  // The status starts right after the icon: a 20-point icon gives 26.
  required(constraintLabelStatusLeft)
      .setConstant(required(imageViewService).bounds().width() + kStatusAfterIcon);
  // The panel and the quality lines stay hidden until connecting fades them in.
  setAlphas(0, viewViber, labelConectionQuality, labelConectionQualityValue);
  required(labelStatus).setTextColor(kit::Color::lightGray());
}

void QBCallViberAudioVC::applyCalling() {
  setText(labelStatus, serviceCallingStatus("Viber"));
  overlay().setAlpha(1);
}

void QBCallViberAudioVC::applyConnecting() {
  kit::transitionCrossDissolve(background(), kBackgroundDissolve, [&] {
    // The contact's photo when there is one, otherwise Viber's default background.
    background().setImage(QBContact::hasPhoto() ? QBContact::photo()
                                                : kit::Image::named("im_viber_bg"));
  });
  // The status line moves back to the leading edge.
  required(constraintLabelStatusLeft).setConstant(0);
  auto& status = required(labelStatus);
  status.setText(kit::L("t_connecting") + "...");
  status.setTextColor(kit::Color::whiteColor());
  makeLight(required(labelCaller));
  makeLight(status);

  auto& hangUp = required(buttonCancel);
  auto& size = required(constraintButtonCancelSize);
  const double oldSize = size.constant();
  size.setConstant(kHangUpSize);
  // Read before the new size is laid out: the button grows from its leading edge, so its
  // centre moves by half the growth, which the shift takes back.
  const double anchorX = required(viewAnchorCenter).convert({0, 0}, view()).x;
  const double hangUpX = hangUp.convert(hangUp.bounds().center(), view()).x;
  const double shift = anchorX - hangUpX + (oldSize - kHangUpSize) * 0.5;
  // The quality reads bad in red until applyAnswer's delayed step turns it excellent.
  setText(labelConectionQualityValue, kit::L("t_cq_bad"));
  required(labelConectionQualityValue).setTextColor(kit::Color::systemRed());
  kit::animate(kAppear, [&] {
    overlay().setAlpha(0);
    setAlpha(viewViber, 1);
    overlayAlt->setAlpha(1);
    hangUp.setAlpha(kHangUpConnectingAlpha);
    hangUp.setTransform(kit::AffineTransform::translation(shift, 0));
    // 68 × 0.35 = 23.8, the same rounded-square shape as the pad buttons.
    hangUp.layer().setCornerRadius(kHangUpSize * kPadCornerFraction);
    setAlphas(1, labelConectionQuality, labelConectionQualityValue);
    view().layoutIfNeeded();
  });
  hangUp.setImage(kit::Image::named("ic_hang"), kit::ControlState::normal);
}

void QBCallViberAudioVC::applyAnswer() {
  // Brings the hang-up button back from the 0.5 alpha it got on connecting.
  kit::animate(kAppear, [&] { setAlpha(buttonCancel, 1); });
  // Not cancelled by a hang-up: the line turns excellent even on the ended screen.
  kit::RunLoop::main().after(kQualitySettles, [weak = weakSelf()] {
    // The weak capture lets a screen already closed skip the update.
    auto self = std::static_pointer_cast<QBCallViberAudioVC>(weak.lock());
    if (!self) return;
    setText(self->labelConectionQualityValue, kit::L("t_cq_excellent"));
    outlets::with(self->labelConectionQualityValue,
                  [](kit::Label& value) { value.setTextColor(kit::Color::systemGreen()); });
  });
}
