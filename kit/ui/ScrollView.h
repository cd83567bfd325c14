#pragma once
// A view whose content is larger than itself and moves under the finger. The content
// offset is the bounds origin: subviews stay where they are and the window onto them moves.
//
// Scrolling is vertical. A pan recognizer on the scroll view begins after 10 points of
// vertical movement and then cancels the touches of the view under the finger (a cell's
// highlight, a button's press), so taps inside the content still work; content that fits
// (without alwaysBounceVertical) leaves every drag to the views inside. Past the edges the
// content follows the finger with growing resistance (rubber band). On release it keeps
// moving with the finger's speed and slows at the phone's normal deceleration rate, and a
// band stretched past an edge springs back. Motion runs in run-loop time (a 60 Hz timer on
// RunLoop::main()), asking for frames while it moves; a finger put down stops it.

#include <functional>
#include <memory>
#include <optional>

#include "kit/foundation/Timer.h"
#include "kit/ui/FrameRequest.h"
#include "kit/ui/PanGestureRecognizer.h"
#include "kit/ui/View.h"

namespace kit {

class ScrollView : public View {
 public:
  /// The share of the speed kept after each millisecond (the phone's normal rate).
  static constexpr double kNormalDecelerationRate = 0.998;
  /// The duration of an animated setContentOffset.
  static constexpr double kScrollAnimationDuration = 0.3;

  ScrollView();
  explicit ScrollView(const Rect& frame);
  ~ScrollView() override;
  std::string className() const override { return "ScrollView"; }

  /// The size of the scrolled content in points.
  Size contentSize() const { return contentSize_; }
  void setContentSize(Size size);
  /// The content point shown at the top-left corner (the bounds origin).
  Point contentOffset() const { return bounds().origin; }
  /// Moves the content now, or over kScrollAnimationDuration when animated.
  void setContentOffset(Point offset, bool animated = false);
  /// Extra scrollable space around the content (for bars drawn over it).
  EdgeInsets contentInset() const { return contentInset_; }
  void setContentInset(EdgeInsets insets);
  /// The smallest and largest offsets at rest (top edge, bottom edge).
  Point minContentOffset() const;
  Point maxContentOffset() const;

  bool isScrollEnabled() const { return scrollEnabled_; }
  void setScrollEnabled(bool enabled);
  /// Rubber band past the edges (on by default).
  bool bounces() const { return bounces_; }
  void setBounces(bool bounces) { bounces_ = bounces; }
  /// Bounce even when the content is shorter than the view.
  bool alwaysBounceVertical() const { return alwaysBounceVertical_; }
  void setAlwaysBounceVertical(bool bounces) { alwaysBounceVertical_ = bounces; }
  double decelerationRate() const { return decelerationRate_; }
  void setDecelerationRate(double rate);

  /// True while a finger drags the content.
  bool isDragging() const { return dragging_; }
  /// True while the content moves on its own after a release (gliding or springing back).
  bool isDecelerating() const;
  /// True while the content moves in any way (dragged, gliding, springing, animating).
  bool isScrolling() const { return dragging_ || motion_.has_value(); }

  /// Runs after every change of the content offset.
  void setScrollHandler(std::function<void(ScrollView&)> handler);
  PanGestureRecognizer& panGestureRecognizer() { return *pan_; }

 protected:
  /// Called after the content offset changed (subclasses lay out what came into view).
  virtual void didScroll() {}
  /// Called when a drag begins, before the content moves.
  virtual void willBeginDragging() {}
  void boundsDidChange(const Rect& oldBounds) override;

 private:
  enum class MotionKind { gliding, springing, animating };
  // One phase of motion after a release, computed from the time it started.
  struct Motion {
    MotionKind kind = MotionKind::gliding;
    double startTime = 0;
    double startOffset = 0;  // gliding and animating: the offset; springing: the overshoot
    double velocity = 0;     // at the start, points per second
    double target = 0;       // springing: the edge; animating: the destination
  };

  void setUp();
  void handlePan();
  void beginDrag();
  void continueDrag();
  void endDrag(double velocity);
  /// Starts gliding, or springing back when beyond an edge, with `velocity`.
  void release(double velocity);
  void startMotion(Motion motion);
  void stopMotion();
  void tick();
  /// The offset at `now`; false when the motion is over.
  bool step(Motion& motion, double now, double& offset);
  void setOffsetY(double y);
  /// True when the content can move vertically at all.
  bool scrollsVertically() const;
  /// The offset the finger's raw movement shows, with resistance past the edges.
  double rubberBanded(double raw) const;
  /// The raw movement that rubberBanded() turns into `offset`.
  double unbanded(double offset) const;

  Size contentSize_;
  EdgeInsets contentInset_;
  bool scrollEnabled_ = true;
  bool bounces_ = true;
  bool alwaysBounceVertical_ = false;
  double decelerationRate_ = kNormalDecelerationRate;
  bool dragging_ = false;
  double dragStartRaw_ = 0;
  std::optional<Motion> motion_;
  Timer ticker_;
  std::optional<FrameRequest> frames_;
  std::shared_ptr<PanGestureRecognizer> pan_;
  std::function<void(ScrollView&)> scrollHandler_;
};

}  // namespace kit
