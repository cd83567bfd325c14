#pragma once
// Gesture recognizers see the touches of the view they are attached to (and of its
// subviews) before the view does. A recognizer that recognizes calls its action; a
// continuous one (long press) calls it on every state change. Recognizing cancels the
// touches in the view unless cancelsTouchesInView is false.
//
// Lifecycle: possible -> (began -> changed* -> ended | cancelled) | ended | failed; the
// window calls reset() once the touch sequence is over and the recognizer has finished
// (a double-tap recognizer waiting for its second tap stays possible between sequences).

#include <functional>
#include <memory>

#include "kit/foundation/Timer.h"
#include "kit/graphics/Geometry.h"
#include "kit/ui/Touch.h"

namespace kit {

class View;

enum class GestureState { possible, began, changed, ended, cancelled, failed };

class GestureRecognizer {
 public:
  using Action = std::function<void(GestureRecognizer&)>;
  explicit GestureRecognizer(Action action);
  virtual ~GestureRecognizer() = default;

  /// How far a finger may move (points) and still be a tap or a press.
  static constexpr double kAllowableMovement = 10;

  GestureState state() const { return state_; }
  View* view() const { return view_; }
  bool isEnabled() const { return enabled_; }
  /// Disabling cancels a gesture in progress.
  void setEnabled(bool enabled);
  bool cancelsTouchesInView() const { return cancelsTouchesInView_; }
  void setCancelsTouchesInView(bool cancels) { cancelsTouchesInView_ = cancels; }
  /// Where the gesture is, in `view`'s coordinates.
  Point locationIn(const View& view) const;

  // fed by the window
  virtual void touchBegan(const Touch& touch) = 0;
  virtual void touchMoved(const Touch& touch) = 0;
  virtual void touchEnded(const Touch& touch) = 0;
  virtual void touchCancelled(const Touch& touch);
  /// Back to possible after a gesture ended, failed or was cancelled.
  virtual void reset();
  /// True once the gesture is over (ended, failed or cancelled) until reset.
  bool isFinished() const;

 protected:
  /// Moves to `state` and calls the action for the states that report.
  void transition(GestureState state);
  Point windowLocation_;

 private:
  friend class View;
  friend class Window;
  View* view_ = nullptr;
  // Set by the window while a touch sequence feeds this recognizer: called when the gesture
  // is recognized, so the window can cancel the view's touches at once (a long press
  // recognizes from a timer, between touch events).
  std::function<void(GestureRecognizer&)> recognizedHook_;
  Action action_;
  GestureState state_ = GestureState::possible;
  bool enabled_ = true;
  bool cancelsTouchesInView_ = true;
};

/// Recognizes N quick taps (1 or 2) without much movement. Each tap is a touch lifted
/// within kMaximumHold; the next one must begin within kMaximumInterval of the last lift.
/// A one-tap recognizer fires on every tap at once (it never waits for a double tap).
class TapGestureRecognizer : public GestureRecognizer {
 public:
  static constexpr double kMaximumHold = 0.5;
  static constexpr double kMaximumInterval = 0.3;
  /// How far apart (points) the taps of a double tap may be.
  static constexpr double kMaximumTapDistance = 40;

  TapGestureRecognizer(int numberOfTapsRequired, Action action);
  void touchBegan(const Touch& touch) override;
  void touchMoved(const Touch& touch) override;
  void touchEnded(const Touch& touch) override;
  void reset() override;

 private:
  int required_;
  int taps_ = 0;
  double lastEnd_ = -1;
  double downTime_ = 0;
  Point start_;
  Point firstTapStart_;
};

/// Recognizes a press held for minimumPressDuration (timed on the main run loop); reports
/// began, changed on moves, ended on lift. Moving too far before it began fails it.
class LongPressGestureRecognizer : public GestureRecognizer {
 public:
  LongPressGestureRecognizer(double minimumPressDuration, Action action);
  void touchBegan(const Touch& touch) override;
  void touchMoved(const Touch& touch) override;
  void touchEnded(const Touch& touch) override;
  void touchCancelled(const Touch& touch) override;
  void reset() override;

 private:
  double minimum_;
  Point start_;
  Timer pressTimer_;
};

}  // namespace kit
