/*
 * Builds the switch from a track view and a knob view and keeps two values apart: on_ is the value
 * the switch reports, and shownOn_ is the side the knob shows. Touch tracking moves only the shown
 * side until endTracking settles on_ and sends valueChanged. showState is where the track is
 * recoloured and the knob moved, relative to the track's laid-out origin.
 */
#include "kit/ui/Switch.h"

#include <cmath>

#include "kit/ui/Animation.h"

namespace kit {

namespace {

constexpr double kKnobInset = 2;
constexpr double kKnobDiameter = 27;
// How much wider the knob grows while the finger is on the switch.
constexpr double kPressedStretch = 7;
// A finger that moves this far sideways drags the knob instead of tapping.
constexpr double kDragThreshold = 4;

}  // namespace

Switch::Switch() : Control(Rect{{0, 0}, kSize}) {
  setUp();
}

Switch::Switch(Point origin) : Control(Rect{origin, kSize}) {
  setUp();
}

void Switch::setUp() {
  track_ = make<View>(bounds());
  track_->setUserInteractionEnabled(false);
  track_->layer().setCornerRadius(kSize.height / 2);
  track_->setBackgroundColor(offTrackColor());
  addSubview(track_);
  knob_ = make<View>(knobFrame(false, false));
  knob_->setUserInteractionEnabled(false);
  knob_->setBackgroundColor(Color::whiteColor());
  knob_->layer().setCornerRadius(kKnobDiameter / 2);
  knob_->layer().setShadowColor(Color::black());
  knob_->layer().setShadowOpacity(0.22);
  knob_->layer().setShadowOffset({0, 3});
  knob_->layer().setShadowRadius(4);
  knob_->layer().setBorderWidth(0.5);
  knob_->layer().setBorderColor(Color::black().withAlpha(0.04));
  addSubview(knob_);
}

void Switch::setOn(bool on, bool animated) {
  // Returns early only when both the value and the knob already match, so a knob showing the other
  // side is still brought back.
  if (on == on_ && on == shownOn_) return;
  on_ = on;
  showState(on, pressed_, animated);
}

void Switch::setOnTintColor(Color color) {
  if (color == onTint_) return;
  onTint_ = color;
  if (shownOn_) performWithoutAnimation([&] { track_->setBackgroundColor(onTint_); });
}

Size Switch::sizeThatFits(Size size) const {
  (void)size;
  return kSize;
}

Rect Switch::knobFrame(bool on, bool pressed) const {
  // When off, the knob sits 2 in from the left; when on, its right edge stays 2 from the right.
  // That puts x at 22 unpressed and at 15 when pressing stretches it to 34, so it grows towards
  // the middle.
  const double width = kKnobDiameter + (pressed ? kPressedStretch : 0);
  const double x = on ? kSize.width - kKnobInset - width : kKnobInset;
  return Rect::make(x, kKnobInset, width, kKnobDiameter);
}

void Switch::layoutSubviews() {
  Control::layoutSubviews();
  // The look has one size: a larger frame centres it.
  const Rect area = bounds();
  // A 61 x 41 frame puts the track at (5, 5), rounded to whole points.
  const Point origin{std::round((area.width() - kSize.width) / 2),
                     std::round((area.height() - kSize.height) / 2)};
  performWithoutAnimation([&] {
    track_->setFrame({origin, kSize});
    knob_->setFrame(knobFrame(shownOn_, pressed_).offset(origin.x, origin.y));
  });
}

void Switch::showState(bool on, bool pressed, bool animated) {
  shownOn_ = on;
  pressed_ = pressed;
  // The knob is offset by the track's origin, so it follows the centring done in layout.
  const Point origin = track_->frame().origin;
  auto changes = [&] {
    track_->setBackgroundColor(on ? onTint_ : offTrackColor());
    knob_->setFrame(knobFrame(on, pressed).offset(origin.x, origin.y));
  };
  if (animated) {
    animate(kToggleDuration, changes);
  } else {
    performWithoutAnimation(changes);
  }
}

bool Switch::beginTracking(const Touch& touch) {
  dragged_ = false;
  trackingStartX_ = touch.locationIn(*this).x;
  showState(on_, true, true);
  return true;
}

bool Switch::continueTracking(const Touch& touch) {
  const double x = touch.locationIn(*this).x;
  // Until the finger has moved 4 points sideways the touch still counts as a tap; once dragged, it
  // stays dragged. In a 51-wide switch, x 30 shows on and x 20 shows off.
  if (!dragged_ && std::abs(x - trackingStartX_) < kDragThreshold) return true;
  dragged_ = true;
  const bool side = x > bounds().midX();
  if (side != shownOn_) showState(side, true, true);
  return true;
}

void Switch::endTracking(const Touch& touch) {
  (void)touch;
  // A tap flips the value and a drag keeps the side shown. on_ is set before sending, so handlers
  // read the new value, and a drag back to the starting side sends nothing.
  const bool value = dragged_ ? shownOn_ : !on_;
  const bool changed = value != on_;
  on_ = value;
  showState(value, false, true);
  if (changed) sendActions(ControlEvent::valueChanged);
}

void Switch::cancelTracking(const Touch& touch) {
  (void)touch;
  showState(on_, false, true);
}

}  // namespace kit
