#pragma once
// Gesture recognizers see the touches of the view they are attached to (and of its
// subviews) before the view does. A recognizer that recognizes calls its action; a
// continuous one (long press) calls it on every state change. Recognizing cancels the
// touches in the view unless cancelsTouchesInView is false.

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

 protected:
  /// Moves to `state` and calls the action for the states that report.
  void transition(GestureState state);
  Point windowLocation_;

 private:
  friend class View;
  View* view_ = nullptr;
  Action action_;
  GestureState state_ = GestureState::possible;
  bool enabled_ = true;
  bool cancelsTouchesInView_ = true;
};

/// Recognizes N quick taps (1 or 2) without much movement.
class TapGestureRecognizer : public GestureRecognizer {
 public:
  TapGestureRecognizer(int numberOfTapsRequired, Action action);
  void touchBegan(const Touch& touch) override;
  void touchMoved(const Touch& touch) override;
  void touchEnded(const Touch& touch) override;
  void reset() override;

 private:
  int required_;
  int taps_ = 0;
  double lastEnd_ = -1;
  Point start_;
};

/// Recognizes a press held for minimumPressDuration; reports began, changed, ended.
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
