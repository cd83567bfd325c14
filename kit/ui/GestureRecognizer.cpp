/*
 * Drives the gesture state machine and the two concrete recognizers. The window feeds touches to
 * the touch methods, and every state change goes through transition(), which is the only place
 * that calls the recognized hook and the action. The tap recognizer counts taps across touch
 * sequences using timestamps and positions. The long press recognizer begins from a timer rather
 * than from a touch. reset() puts a finished recognizer back to possible.
 */
#include "kit/ui/GestureRecognizer.h"

#include <cmath>
#include <utility>

#include "kit/ui/View.h"

namespace kit {

namespace {

double distance(Point a, Point b) {
  return std::hypot(a.x - b.x, a.y - b.y);
}

bool isActive(GestureState state) {
  return state == GestureState::began || state == GestureState::changed;
}

}  // namespace

// --- GestureRecognizer

GestureRecognizer::GestureRecognizer(Action action) : action_(std::move(action)) {}

void GestureRecognizer::setEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  if (enabled) {
    // Re-enabling does not call reset() when the recognizer is still possible, so a double tap
    // that was waiting keeps its tap count.
    if (isFinished()) reset();  // a gesture cancelled by disabling starts afresh
    return;
  }
  // Disabling an active gesture reports cancelled, and the state stays cancelled until the
  // recognizer is enabled again or reset. A gesture that is not active is reset quietly, without
  // calling the action.
  if (isActive(state_)) {
    transition(GestureState::cancelled);
    return;  // the action may have dropped the last reference to this recognizer
  }
  reset();
}

Point GestureRecognizer::locationIn(const View& target) const {
  return target.convertFromWindow(windowLocation_);
}

void GestureRecognizer::touchCancelled(const Touch& touch) {
  windowLocation_ = touch.windowLocation;
  // A cancelled touch cancels a gesture already under way, while one still possible fails without
  // reporting. Finished states are left as they are.
  if (isActive(state_)) {
    transition(GestureState::cancelled);
  } else if (state_ == GestureState::possible) {
    transition(GestureState::failed);
  }
}

void GestureRecognizer::reset() {
  state_ = GestureState::possible;
}

bool GestureRecognizer::isFinished() const {
  return state_ == GestureState::ended || state_ == GestureState::failed ||
         state_ == GestureState::cancelled;
}

void GestureRecognizer::transition(GestureState state) {
  // The hook runs only when the gesture leaves possible for began or ended. Later changed, ended
  // or cancelled states call only the action.
  const bool recognized = state_ == GestureState::possible &&
                          (state == GestureState::began || state == GestureState::ended);
  state_ = state;
  // Failing, or returning to possible, reports nothing.
  if (state == GestureState::failed || state == GestureState::possible) return;
  // Copies: the hook or the action may remove this recognizer from its view, which can
  // destroy it; nothing below touches a member.
  auto hook = recognized ? recognizedHook_ : nullptr;
  auto action = action_;
  if (hook) hook(*this);
  if (action) action(*this);
}

// --- TapGestureRecognizer

TapGestureRecognizer::TapGestureRecognizer(int numberOfTapsRequired, Action action)
    : GestureRecognizer(std::move(action)),
      required_(numberOfTapsRequired < 1 ? 1 : numberOfTapsRequired) {}

void TapGestureRecognizer::touchBegan(const Touch& touch) {
  if (state() != GestureState::possible) return;
  windowLocation_ = touch.windowLocation;
  // The distance is measured from the first tap's start, not the previous tap's. For example, with
  // one tap lifted at 1.0, a touch at 1.25 within 40 points continues the series, but one at 1.4
  // (0.4 > 0.3) starts counting again.
  const bool continuesSeries =
      taps_ > 0 && touch.timestamp - lastEnd_ <= kMaximumInterval &&
      distance(touch.windowLocation, firstTapStart_) <= kMaximumTapDistance;
  if (!continuesSeries) {
    taps_ = 0;
    firstTapStart_ = touch.windowLocation;
  }
  start_ = touch.windowLocation;
  downTime_ = touch.timestamp;
}

void TapGestureRecognizer::touchMoved(const Touch& touch) {
  if (state() != GestureState::possible) return;
  windowLocation_ = touch.windowLocation;
  // Moving more than 10 points from where this tap began fails the whole series.
  if (distance(touch.windowLocation, start_) > kAllowableMovement) {
    transition(GestureState::failed);
  }
}

void TapGestureRecognizer::touchEnded(const Touch& touch) {
  if (state() != GestureState::possible) return;
  windowLocation_ = touch.windowLocation;
  // A tap held longer than kMaximumHold, or lifted too far away, fails.
  if (touch.timestamp - downTime_ > kMaximumHold ||
      distance(touch.windowLocation, start_) > kAllowableMovement) {
    transition(GestureState::failed);
    return;
  }
  ++taps_;
  lastEnd_ = touch.timestamp;
  // With fewer taps than required, the state stays possible, so the next touch sequence can
  // continue the series.
  if (taps_ >= required_) transition(GestureState::ended);
}

void TapGestureRecognizer::reset() {
  GestureRecognizer::reset();
  taps_ = 0;
  // With taps_ at 0, the -1 is never compared, because continuesSeries tests taps_ > 0 first.
  lastEnd_ = -1;
}

// --- LongPressGestureRecognizer

LongPressGestureRecognizer::LongPressGestureRecognizer(double minimumPressDuration, Action action)
    : GestureRecognizer(std::move(action)), minimum_(minimumPressDuration) {}

void LongPressGestureRecognizer::touchBegan(const Touch& touch) {
  if (state() != GestureState::possible) return;
  windowLocation_ = touch.windowLocation;
  start_ = touch.windowLocation;
  // The timer is a member: it dies with the recognizer, so `this` cannot dangle.
  pressTimer_ = Timer::once(minimum_, [this] {
    // The press begins only when the recognizer is still possible and enabled when the timer
    // fires.
    if (state() == GestureState::possible && isEnabled()) transition(GestureState::began);
  });
}

void LongPressGestureRecognizer::touchMoved(const Touch& touch) {
  windowLocation_ = touch.windowLocation;
  // Once the press has begun, any move reports changed, however far it goes.
  if (isActive(state())) {
    transition(GestureState::changed);
  } else if (state() == GestureState::possible &&
             distance(touch.windowLocation, start_) > kAllowableMovement) {
    // The timer is stopped before failing so that it cannot begin the press later.
    pressTimer_.invalidate();
    transition(GestureState::failed);
  }
}

void LongPressGestureRecognizer::touchEnded(const Touch& touch) {
  windowLocation_ = touch.windowLocation;
  pressTimer_.invalidate();
  if (isActive(state())) {
    transition(GestureState::ended);
  } else if (state() == GestureState::possible) {
    // Lifting before the timer fires fails the press.
    transition(GestureState::failed);
  }
}

void LongPressGestureRecognizer::touchCancelled(const Touch& touch) {
  pressTimer_.invalidate();
  GestureRecognizer::touchCancelled(touch);
}

void LongPressGestureRecognizer::reset() {
  GestureRecognizer::reset();
  // Stops any pending timer, so a reset press cannot begin afterwards.
  pressTimer_.invalidate();
}

}  // namespace kit
