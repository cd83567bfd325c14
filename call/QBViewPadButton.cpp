/*
 * Styles one pad button once its parts have their frames. It builds the circular look, keeps the
 * toggle state in sync with the colours, and rounds the button and the disc by a fraction of each
 * one's own height. The "ugly" interface in the default theme swaps the circle for a rounded
 * square under a dark blur.
 */
#include "call/QBViewPadButton.h"

#include "kit/ui/ImageView.h"
#include "model/QBTheme.h"
#include "model/QBUglyUI.h"

namespace {

/// The icon's distance from each edge of the button.
constexpr double kImageInset = 24;
/// The plain look's rounded squares.
constexpr double kPlainCornerFraction = 0.22;

}  // namespace

void QBViewPadButton::awakeFromNib() {
  auto tappable = button.lock();
  auto disc = visualEffectView.lock();
  if (tappable) {
    // The light gray one-pixel image is what makes a pressed button flash.
    tappable->setBackgroundImage(kit::onePixelImage(kit::Color::lightGray()),
                                 kit::ControlState::highlighted);
    // The icon is inset 24 on each side, so a 72-high button leaves a 24-high icon area.
    tappable->setImageEdgeInsets(kit::EdgeInsets::all(kImageInset));
  }
  // A fraction of 0.5 gives a circle: a height of 72 gives a radius of 36. The radius is taken
  // from the current bounds, so the frames must already be final.
  setCornerRadiusPercengage(0.5);
  if (tappable) tappable->setClipsToBounds(true);
  if (disc) {
    disc->setClipsToBounds(true);
    disc->setAlpha(0.5);
  }
  // Sets the starting look of a toggle that is off: a clear background and a white icon.
  setSelected(false);
  if (auto caption = label.lock()) {
    caption->setNumberOfLines(2);
    caption->setAdjustsFontSizeToFitWidth(true);
  }
  // QBTheme::current() reads a stored value outside the catalogue as the default style.
  if (QBUglyUI::isActive() && QBTheme::current() == QBTheme::default_) {
    // A missing disc skips only the blur.
    if (disc) disc->setEffect(kit::BlurEffectStyle::dark);
    // A fraction of 0.22 on a 72-high part gives a radius of 15.84.
    applyCorners(kPlainCornerFraction);  // the stored fraction stays 0.5
  }
}

void QBViewPadButton::setSelected(bool selected) {
  isSelected_ = selected;
  if (auto tappable = button.lock()) {
    tappable->setBackgroundColor(selected ? kit::Color::whiteColor() : kit::Color::clear());
    tappable->setTintColor(selected ? kit::Color::black() : kit::Color::whiteColor());
  }
}

void QBViewPadButton::setCornerRadiusPercengage(double fraction) {
  cornerRadiusPercengage_ = fraction;
  applyCorners(fraction);
}

// Each part is rounded by its own height, and a missing part is skipped.
void QBViewPadButton::applyCorners(double fraction) {
  if (auto tappable = button.lock()) {
    tappable->layer().setCornerRadius(tappable->bounds().height() * fraction);
  }
  if (auto disc = visualEffectView.lock()) {
    disc->layer().setCornerRadius(disc->bounds().height() * fraction);
  }
}
