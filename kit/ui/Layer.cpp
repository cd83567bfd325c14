/*
 * Implements the layer's setters. Most properties live in the layer and go through assign, which
 * requests a display frame only when the value changed. The corner radius is stored on the owning
 * view and passes through the AnimationEngine. masksToBounds and opacity forward to the view's
 * clipsToBounds and alpha.
 */
#include "kit/ui/Layer.h"

#include <algorithm>
#include <cmath>

#include "kit/ui/AnimationEngine.h"
#include "kit/ui/Display.h"
#include "kit/ui/View.h"

namespace kit {

namespace {

/// Sets `field` to `value` and asks for a frame when it changed.
template <class T>
void assign(T& field, const T& value) {
  if (field == value) return;
  field = value;
  Display::requestFrame();
}

/// Radii, widths and opacities are never negative (NaN counts as 0).
double nonNegative(double value) {
  // -2 and NaN both become 0.
  return std::isnan(value) ? 0 : std::max(0.0, value);
}

}  // namespace

double Layer::cornerRadius() const {
  return owner_.cornerRadius_;
}

void Layer::setCornerRadius(double radius) {
  radius = nonNegative(radius);
  // An unchanged radius still goes through when the engine reports that an unchanged value
  // restarts the animation.
  if (radius == owner_.cornerRadius_ &&
      !AnimationEngine::restartsUnchanged(owner_, AnimatedProperty::cornerRadius)) {
    return;
  }
  // willChange runs while owner_ still holds the old radius.
  AnimationEngine::willChange(owner_, AnimatedProperty::cornerRadius);
  owner_.cornerRadius_ = radius;
  Display::requestFrame();
}

void Layer::setMaskedCorners(CornerMask corners) {
  assign(maskedCorners_, corners);
}

void Layer::setBorderWidth(double width) {
  assign(borderWidth_, nonNegative(width));
}

void Layer::setBorderColor(Color color) {
  assign(borderColor_, color);
}

void Layer::setShadowColor(Color color) {
  assign(shadowColor_, color);
}

void Layer::setShadowOffset(Size offset) {
  assign(shadowOffset_, offset);
}

void Layer::setShadowRadius(double radius) {
  assign(shadowRadius_, nonNegative(radius));
}

void Layer::setShadowOpacity(double opacity) {
  // Clamped to 0..1: 1.4 becomes 1 and -0.2 becomes 0.
  assign(shadowOpacity_, std::min(1.0, nonNegative(opacity)));
}

bool Layer::masksToBounds() const {
  return owner_.clipsToBounds();
}

void Layer::setMasksToBounds(bool masks) {
  owner_.setClipsToBounds(masks);
}

double Layer::opacity() const {
  return owner_.alpha();
}

void Layer::setOpacity(double opacity) {
  // No clamping here; the view's setAlpha handles the value.
  owner_.setAlpha(opacity);
}

}  // namespace kit
