/*
 * Sets up the slide control from an installed interface loader and runs its drag gesture. Setup
 * loads the content through the loader, stops the app if an outlet is missing, gives the shimmer
 * view its caption and lays out once. layoutSubviews derives the corner radii and endXPoint_ from
 * the content's size. The tracking overrides move the thumb through its leading constraint.
 * endTracking either animates the thumb back or, after a completed slide or a drag past the start,
 * leaves it where it is, then resets the flag for the next gesture.
 */
#include "call/SlideToControl.h"

#include <algorithm>
#include <utility>

#include "kit/foundation/Console.h"
#include "kit/ui/Animation.h"
#include "model/QBUglyUI.h"

namespace {

/// How long the thumb takes to slide back to the start.
constexpr double kReturnDuration = 0.2;
/// The corner radius of every part in the plain look.
constexpr double kPlainCornerRadius = 8;

// A function-local static exists on first use, so setInterfaceLoader may run before any control is
// made.
SlideToControl::InterfaceLoader& interfaceLoader() {
  static SlideToControl::InterfaceLoader loader;
  return loader;
}

}  // namespace

void SlideToControl::setInterfaceLoader(InterfaceLoader loader) {
  interfaceLoader() = std::move(loader);
}

SlideToControl::SlideToControl() {
  setupView();
}

SlideToControl::SlideToControl(const kit::Rect& frame) : Control(frame) {
  setupView();
}

void SlideToControl::setupView() {
  const auto& loader = interfaceLoader();
  // setInterfaceLoader must have run before the first control is constructed, or the app stops
  // here.
  if (!loader) kit::console::fatal("missing interface file SlideToControl");
  view_ = loader(*this);
  auto shimmer = viewShimmering.lock();
  auto thumb = thumbView.lock();
  if (!view_ || viewBackground.expired() || !shimmer || !thumb || thumbImageView.expired() ||
      leadingThumbConstraint.expired()) {
    kit::console::fatal("interface file SlideToControl lacks its content or an outlet");
  }
  view_->setFrame(bounds());
  view_->setAutoresizingMask(kit::AutoresizingMask::fill());
  view_->setUserInteractionEnabled(false);  // the control tracks the touches itself
  thumb->setUserInteractionEnabled(false);
  // A flexible left margin keeps the shimmer view's distance to the right edge and its width when
  // the control resizes; only its height stretches.
  kit::AutoresizingMask keepRightEdge;
  keepRightEdge.flexibleLeftMargin = true;
  keepRightEdge.flexibleHeight = true;
  shimmer->setAutoresizingMask(keepRightEdge);

  textLabel_ = kit::make<kit::Label>(shimmer->bounds());
  textLabel_->setName("textLabel");
  textLabel_->setFont(kit::Font::system(17));
  textLabel_->setTextAlignment(kit::TextAlignment::center);
  // White in both looks: the plain look's dark blur asks for it, and the normal track is
  // a dark translucent pill as well.
  textLabel_->setTextColor(kit::Color::whiteColor());
  textLabel_->setAutoresizingMask(kit::AutoresizingMask::fill());
  shimmer->setContentView(textLabel_);
  shimmer->setShimmeringOpacity(0.1);
  shimmer->setEndFadeDuration(0.5);
  shimmer->setShimmering(true);

  if (QBUglyUI::isActive()) {
    auto background = viewBackground.lock();
    background->setEffect(kit::BlurEffectStyle::dark);
    background->layer().setCornerRadius(kPlainCornerRadius);
  }
  // Laying out here, before the first layout pass, sets endXPoint_ so a drag that comes early
  // still has its end point.
  layoutSubviews();
  addSubview(view_);
}

kit::Color SlideToControl::thumbColor() const {
  auto thumb = thumbView.lock();
  return thumb ? thumb->backgroundColor() : kit::Color::clear();
}

void SlideToControl::setThumbColor(kit::Color color) {
  if (auto thumb = thumbView.lock()) thumb->setBackgroundColor(color);
}

void SlideToControl::layoutSubviews() {
  Control::layoutSubviews();
  if (!view_) return;
  const double height = view_->frame().height();
  const double width = view_->frame().width();
  const bool plain = QBUglyUI::isActive();
  if (auto thumb = thumbView.lock()) {
    // With a content height of 60 and padding 4 the thumb is 52 high, so a radius of 26 makes it a
    // circle.
    thumb->layer().setCornerRadius(plain ? kPlainCornerRadius : (height - 2 * thumbPadding) * 0.5);
    thumb->setClipsToBounds(true);
  }
  view_->layer().setCornerRadius(plain ? kPlainCornerRadius : height * 0.5);
  view_->setClipsToBounds(true);
  if (auto background = viewBackground.lock()) {
    background->layer().setCornerRadius(plain ? kPlainCornerRadius : bounds().height() * 0.5);
    background->setClipsToBounds(true);
  }
  // Where the thumb touches the right end with the same gap as at the left.
  endXPoint_ = width - (height - 2 * thumbPadding) - thumbPadding;
}

bool SlideToControl::isTouchInsideThumb(kit::Point point) const {
  auto thumb = thumbView.lock();
  if (!thumb) return false;
  const kit::Rect frame = thumb->frame();
  // Strict comparisons, so a touch exactly on the thumb's edge counts as outside.
  return point.x > frame.minX() && point.y > frame.minY() && point.x < frame.maxX() &&
         point.y < frame.maxY();
}

void SlideToControl::placeThumb(double x) {
  if (auto leading = leadingThumbConstraint.lock()) leading->setConstant(x);
  // Applying the constraint at once lets a call inside an animation block animate the move.
  view_->layoutIfNeeded();
}

bool SlideToControl::beginTracking(const kit::Touch& touch) {
  Control::beginTracking(touch);
  auto thumb = thumbView.lock();
  if (!thumb) return false;
  // The finger's offset inside the thumb: a touch 20 points into a thumb at leading 4 keeps the
  // thumb at 4 instead of jumping its edge under the finger.
  locationInThumb_ = touch.locationIn(*thumb).x;
  const kit::Point location = touch.locationIn(*view_);
  // A touch that starts off the thumb returns false, so the control does not track it.
  if (!isTouchInsideThumb(location)) return false;
  placeThumb(location.x - locationInThumb_);
  return true;
}

bool SlideToControl::continueTracking(const kit::Touch& touch) {
  Control::continueTracking(touch);
  const kit::Point location = touch.locationIn(*view_);
  const double x = location.x - locationInThumb_;
  // The end is checked first, then the start, then leaving the track vertically; only a drag
  // inside all three moves the thumb.
  if (x >= endXPoint_) {
    // Turned off so endTracking leaves the thumb at the end instead of sliding it back.
    isAnimaionEnabled_ = false;
    textLabel_->setAlpha(0);
    placeThumb(endXPoint_);
    // The delegate may restyle or release what holds this control: keep it alive.
    auto protector = weak_from_this().lock();
    if (auto listener = delegate.lock()) listener->slideToControlDidComplete(*this);
    return finishTracking(touch);
  }
  if (x < thumbPadding) {
    isAnimaionEnabled_ = false;
    textLabel_->setAlpha(1);
    placeThumb(thumbPadding);
    return finishTracking(touch);
  }
  // Leaving above or below keeps the animation on, so the thumb slides back to the start.
  if (location.y < 0 || location.y > view_->frame().height()) {
    isAnimaionEnabled_ = true;
    return finishTracking(touch);
  }
  // The caption is gone by the time the thumb is half way.
  textLabel_->setAlpha(1 - std::min(2 * x / endXPoint_, 1.0));
  placeThumb(x);
  return true;
}

bool SlideToControl::finishTracking(const kit::Touch& touch) {
  endTracking(touch);
  return false;
}

void SlideToControl::endTracking(const kit::Touch& touch) {
  Control::endTracking(touch);
  if (isAnimaionEnabled_) {
    kit::animate(kReturnDuration, [this] {
      placeThumb(thumbPadding);
      textLabel_->setAlpha(1);
    });
  }
  // Reset after every ending, so the next gesture slides back unless continueTracking turns it off
  // again.
  isAnimaionEnabled_ = true;
}

void SlideToControl::cancelTracking(const kit::Touch& touch) {
  Control::cancelTracking(touch);
  // A touch the system took away must not leave the thumb stuck half way.
  endTracking(touch);
}
