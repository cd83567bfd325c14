#pragma once
// Recognizes a finger dragged across a view: it begins once the finger has moved
// kMinimumDistance points (along the allowed axis), then reports changed on every move and
// ended on lift, with the translation since it began and the finger's velocity.
//
// With an axis, a movement that goes the other way first fails the gesture, so a vertical
// scroll view lets a horizontal drag reach a switch inside it. Translation and velocity are
// in window points: a scroll view moves its own content, so its coordinates would drift.

#include <deque>
#include <functional>

#include "kit/ui/GestureRecognizer.h"

namespace kit {

enum class PanAxis { any, vertical, horizontal };

class PanGestureRecognizer : public GestureRecognizer {
 public:
  /// How far a finger moves (points) before the pan begins.
  static constexpr double kMinimumDistance = 10;
  /// The span of recent moves (seconds) the release velocity is measured over.
  static constexpr double kVelocityWindow = 0.1;

  explicit PanGestureRecognizer(Action action, PanAxis axis = PanAxis::any);

  PanAxis axis() const { return axis_; }
  void setAxis(PanAxis axis) { axis_ = axis; }
  /// Begins at the first touch, without waiting for movement (a scroll view in motion
  /// catches the finger this way, so the touch never reaches its content).
  bool beginsOnTouchDown() const { return beginsOnTouchDown_; }
  void setBeginsOnTouchDown(bool begins) { beginsOnTouchDown_ = begins; }

  /// Asked when the pan would begin; false fails it instead, leaving the touch to the view
  /// (a scroll view with nothing to scroll).
  void setShouldBegin(std::function<bool()> shouldBegin) { shouldBegin_ = std::move(shouldBegin); }

  /// The finger's movement since the pan began, in window points.
  Point translation() const;
  /// Makes the current finger position the start of the translation.
  void resetTranslation();
  /// The finger's velocity over the last kVelocityWindow seconds (points per second);
  /// zero when the finger rested before the last event.
  Point velocity() const;

  void touchBegan(const Touch& touch) override;
  void touchMoved(const Touch& touch) override;
  void touchEnded(const Touch& touch) override;
  void reset() override;

 private:
  struct Sample {
    Point location;
    double time = 0;
  };
  void record(const Touch& touch);
  /// Begins, or fails when shouldBegin says no.
  void beginOrFail();
  /// True when the movement from the start is enough, along the axis, to begin.
  bool movedEnough(Point delta) const;
  /// True when the movement went the wrong way first.
  bool movedAcross(Point delta) const;

  PanAxis axis_;
  bool beginsOnTouchDown_ = false;
  Point start_;
  Point translationOrigin_;
  std::deque<Sample> samples_;
  std::function<bool()> shouldBegin_;
};

}  // namespace kit
