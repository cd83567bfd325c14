/*
 * Drives the pan's states from raw touches. Every touch event first records the finger's window
 * position into a short, time-trimmed sample queue that velocity() reads. While the state is
 * possible, the movement since touchBegan either fails the pan (wrong axis first) or begins it
 * (threshold reached, if shouldBegin agrees). Once begun, each move reports changed and the lift
 * reports ended; a lift before beginning fails.
 */
#include "kit/ui/PanGestureRecognizer.h"

#include <cmath>
#include <utility>

namespace kit {

PanGestureRecognizer::PanGestureRecognizer(Action action, PanAxis axis)
    : GestureRecognizer(std::move(action)), axis_(axis) {}

Point PanGestureRecognizer::translation() const {
  // Example: a pan that starts at (0,0) begins at (0,12), so a later move to (0,20) reports (0,8).
  return windowLocation_ - translationOrigin_;
}

void PanGestureRecognizer::resetTranslation() {
  translationOrigin_ = windowLocation_;
}

Point PanGestureRecognizer::velocity() const {
  // Rates the span from the oldest to the newest kept sample: (0,0) at 1.00 s and (20,0) at 1.08 s
  // give 250 points per second along x.
  if (samples_.size() < 2) return {};
  const Sample& first = samples_.front();
  const Sample& last = samples_.back();
  const double elapsed = last.time - first.time;
  if (elapsed <= 0) return {};
  return {(last.location.x - first.location.x) / elapsed,
          (last.location.y - first.location.y) / elapsed};
}

// The newest sample is never trimmed, since its age is zero, so the queue holds at least one entry
// after every call.
void PanGestureRecognizer::record(const Touch& touch) {
  windowLocation_ = touch.windowLocation;
  samples_.push_back({touch.windowLocation, touch.timestamp});
  // Only recent moves count: a finger that rested before lifting leaves at no speed.
  while (touch.timestamp - samples_.front().time > kVelocityWindow) samples_.pop_front();
}

bool PanGestureRecognizer::movedEnough(Point delta) const {
  switch (axis_) {
    case PanAxis::vertical:
      return std::abs(delta.y) >= kMinimumDistance;
    case PanAxis::horizontal:
      return std::abs(delta.x) >= kMinimumDistance;
    case PanAxis::any:
      break;
  }
  // With any axis the straight-line distance counts: (6, 8) is 10 points and begins the pan.
  return std::hypot(delta.x, delta.y) >= kMinimumDistance;
}

bool PanGestureRecognizer::movedAcross(Point delta) const {
  switch (axis_) {
    case PanAxis::vertical:
      // touchMoved checks this before movedEnough, so on a vertical axis (12, 5) fails the pan
      // while (8, 15) begins it.
      return std::abs(delta.x) >= kMinimumDistance && std::abs(delta.x) > std::abs(delta.y);
    case PanAxis::horizontal:
      return std::abs(delta.y) >= kMinimumDistance && std::abs(delta.y) > std::abs(delta.x);
    case PanAxis::any:
      break;
  }
  return false;
}

void PanGestureRecognizer::touchBegan(const Touch& touch) {
  if (state() != GestureState::possible) return;
  samples_.clear();
  record(touch);
  start_ = touch.windowLocation;
  translationOrigin_ = start_;
  if (beginsOnTouchDown_) beginOrFail();
}

void PanGestureRecognizer::touchMoved(const Touch& touch) {
  record(touch);
  const GestureState current = state();
  if (current == GestureState::began || current == GestureState::changed) {
    transition(GestureState::changed);
    return;
  }
  if (current != GestureState::possible) return;
  const Point delta = touch.windowLocation - start_;
  if (movedAcross(delta)) {
    transition(GestureState::failed);
  } else if (movedEnough(delta)) {
    // The content starts following from here, so it does not jump by the threshold.
    translationOrigin_ = touch.windowLocation;
    beginOrFail();
  }
}

void PanGestureRecognizer::touchEnded(const Touch& touch) {
  record(touch);
  const GestureState current = state();
  if (current == GestureState::began || current == GestureState::changed) {
    transition(GestureState::ended);
  } else if (current == GestureState::possible) {
    transition(GestureState::failed);
  }
}

void PanGestureRecognizer::beginOrFail() {
  if (shouldBegin_ && !shouldBegin_()) {
    transition(GestureState::failed);
    return;
  }
  transition(GestureState::began);
}

void PanGestureRecognizer::reset() {
  GestureRecognizer::reset();
  samples_.clear();
}

}  // namespace kit
