/*
 * The panel at the bottom of a ringing call. A slide control answers the call, then turns into the
 * red hang-up handset resting in the middle of the panel. A cancel button sits on top of it and
 * ends the call. The panel reports both answering and cancelling to its delegate. awakeFromNib
 * builds the look. A completed slide animates the change and then shows the cancel button over the
 * resting thumb.
 */
#include "call/QBViewSlideToAnswer.h"

#include "kit/foundation/Strings.h"
#include "kit/ui/Animation.h"
#include "kit/ui/ImageView.h"
#include "model/QBUglyUI.h"

namespace {

// The length, in seconds, of the animation from answer to hang-up.
constexpr double kAnswerDuration = 0.2;
/// The handset turned from "held to the ear" to "hung up" (136 degrees).
constexpr double kHangUpAngle = 2.3736477827122884;
const kit::Color kAnswerGreen = kit::Color::hex(0x52D85F);
const kit::Color kHangUpRed = kit::Color::hex(0xFF2E3F);

}  // namespace

// Both constructors create the parts, so the outlets used in awakeFromNib always exist.
QBViewSlideToAnswer::QBViewSlideToAnswer() {
  createParts();
}

QBViewSlideToAnswer::QBViewSlideToAnswer(const kit::Rect& frame) : View(frame) {
  createParts();
}

void QBViewSlideToAnswer::createParts() {
  slide2 = kit::make<SlideToControl>(bounds());
  slide2->setName("slide2");
  buttonCancel = kit::make<kit::Button>();
  buttonCancel->setName("buttonCancel");
}

void QBViewSlideToAnswer::awakeFromNib() {
  const double height = bounds().height();
  setBackgroundColor(kit::Color::clear());
  setClipsToBounds(true);
  // With the ugly interface a height of 80 gives a radius of 17.6 (a rounded square); otherwise
  // the radius is 40 (a pill).
  layer().setCornerRadius(QBUglyUI::isActive() ? 0.22 * height : height / 2);

  slide2->setFrame(bounds());
  // Making this panel the slide's delegate is how a completed slide reaches
  // slideToControlDidComplete.
  slide2->delegate = self<QBViewSlideToAnswer>();
  slide2->setLabelText(kit::L("t_slide_to_reply"));
  slide2->setThumbColor(kit::Color::whiteColor());
  if (auto icon = slide2->thumbImageView.lock()) {
    icon->setTintColor(kAnswerGreen);
    icon->setAlpha(1);
  }
  slide2->setAutoresizingMask(kit::AutoresizingMask::fill());
  addSubview(slide2);

  // The cancel button stays invisible until the hang-up animation ends.
  buttonCancel->setAlpha(0);
  buttonCancel->setClipsToBounds(true);
  buttonCancel->setBackgroundImage(kit::onePixelImage(kit::Color::white(0.3, 0.3)),
                                   kit::ControlState::highlighted);
  std::weak_ptr<QBViewSlideToAnswer> weakSelf = self<QBViewSlideToAnswer>();
  // Removing earlier actions first keeps a second awakeFromNib from adding a second onCancel to a
  // single tap.
  buttonCancel->removeActions(kit::ControlEvent::touchUpInside);
  buttonCancel->addAction(kit::ControlEvent::touchUpInside, [weakSelf](kit::Control&) {
    if (auto panel = weakSelf.lock()) panel->onCancel();
  });
  addSubview(buttonCancel);  // above slide2
}

void QBViewSlideToAnswer::slideToControlDidComplete(SlideToControl& control) {
  (void)control;
  auto thumb = slide2->thumbView.lock();
  auto icon = slide2->thumbImageView.lock();
  auto track = slide2->viewBackground.lock();
  // A missing thumb counts as zero wide, so the shift becomes half the slide's width.
  const double thumbWidth = thumb ? thumb->bounds().width() : 0;
  kit::animate(
      kAnswerDuration,
      [&] {
        slide2->setThumbColor(kHangUpRed);
        if (thumb) thumb->setAlpha(1);
        if (icon) {
          icon->setTintColor(kit::Color::whiteColor());
          icon->setTransform(kit::AffineTransform::rotation(kHangUpAngle));
        }
        if (track) track->setAlpha(0);
        // The thumb, held at the end of the track, comes to rest in the middle.
        const double shift = -(slide2->bounds().width() * 0.5 - thumbWidth * 0.5);
        slide2->setTransform(kit::AffineTransform::translation(shift, 0));
      },
      [weakSelf = std::weak_ptr<QBViewSlideToAnswer>(self<QBViewSlideToAnswer>())](bool) {
        if (auto panel = weakSelf.lock()) panel->showHangUpButton();
      });
  // The delegate hears of the answer at once, not when the animation ends.
  if (auto listener = delegate.lock()) listener->slideToAnswerDidAnswer();
}

void QBViewSlideToAnswer::showHangUpButton() {
  auto thumb = slide2->thumbView.lock();
  const kit::Rect thumbBounds = thumb ? thumb->bounds() : kit::Rect();
  // The button takes the thumb's size. With no thumb it gets an empty rect, so at alpha 1 it still
  // shows nothing.
  buttonCancel->setBounds(thumbBounds);
  buttonCancel->setCenter({bounds().width() * 0.5 - 4, bounds().height() * 0.5});
  // The radius is half the thumb's height, which rounds the button's ends.
  buttonCancel->layer().setCornerRadius(thumbBounds.height() / 2);
  buttonCancel->setAlpha(1);
}

void QBViewSlideToAnswer::onCancel() {
  // Dimming the thumb to half shows that the tap registered, before the delegate ends the call.
  if (auto thumb = slide2->thumbView.lock()) thumb->setAlpha(0.5);
  if (auto listener = delegate.lock()) listener->slideToAnswerDidCancel();
}
