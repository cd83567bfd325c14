/*
 * Vertical scrolling driven by one pan recognizer. handlePan() routes the pan's states to the drag
 * methods, and dragging past an edge is rubber-banded through rubberBanded() and its inverse
 * unbanded(). On release, a Motion (glide, spring back or animated scroll) is stepped from its
 * start time by a 60 Hz timer through tick() and step(). startMotion() and stopMotion() start and
 * stop the motion, the timer and the frame request together. Every offset change goes through
 * setBounds, so boundsDidChange() calls didScroll() and the scroll handler.
 */
#include "kit/ui/ScrollView.h"

#include <algorithm>
#include <cmath>

#include "kit/foundation/RunLoop.h"
#include "kit/ui/Animation.h"

namespace kit {

namespace {

constexpr double kFrameInterval = 1.0 / 60;
// Below this speed (points per second) a glide or a spring is over.
constexpr double kRestingSpeed = 10;
// A spring closer than this to its edge (points) has arrived.
constexpr double kRestingDistance = 0.5;
// The stiffness of the critically damped spring that pulls a band back (per second):
// a band stretched 100 points settles in about half a second.
constexpr double kSpringFrequency = 13;
// How hard the band resists: the larger, the further the content follows the finger.
constexpr double kRubberBandFactor = 0.55;

}  // namespace

ScrollView::ScrollView() {
  setUp();
}

ScrollView::ScrollView(const Rect& frame) : View(frame) {
  setUp();
}

ScrollView::~ScrollView() = default;

void ScrollView::setUp() {
  setClipsToBounds(true);
  // The recognizer lives in this view's list and dies with it, so `this` cannot dangle.
  pan_ = std::make_shared<PanGestureRecognizer>([this](GestureRecognizer&) { handlePan(); },
                                                PanAxis::vertical);
  // The pan may begin while motion runs even in content that does not scroll, so a finger can
  // catch a spring-back.
  pan_->setShouldBegin([this] { return scrollsVertically() || motion_.has_value(); });
  addGestureRecognizer(pan_);
}

// --- geometry

void ScrollView::setContentSize(Size size) {
  if (size == contentSize_) return;
  contentSize_ = size;
  // While dragging or moving, the drag or motion owns the offset and fixes it up itself.
  if (isScrolling()) return;
  // Content that shrank under a resting view: show its end rather than empty space.
  const double maxY = maxContentOffset().y;
  // E.g. content shrinking from 1000 to 600 in a 400-point view with offset 500 moves the offset
  // to 200.
  if (contentOffset().y > maxY) setOffsetY(std::max(maxY, minContentOffset().y));
}

void ScrollView::setContentInset(EdgeInsets insets) {
  if (insets == contentInset_) return;
  contentInset_ = insets;
  setNeedsLayout();
}

Point ScrollView::minContentOffset() const {
  return {-contentInset_.left, -contentInset_.top};
}

Point ScrollView::maxContentOffset() const {
  const Point min = minContentOffset();
  const Size size = bounds().size;
  // E.g. content 1000 tall, bottom inset 34, view 844 gives maxY 190; shorter content gives min.
  return {std::max(min.x, contentSize_.width + contentInset_.right - size.width),
          std::max(min.y, contentSize_.height + contentInset_.bottom - size.height)};
}

void ScrollView::setContentOffset(Point offset, bool animated) {
  if (!animated) {
    stopMotion();
    setBounds({offset, bounds().size});
    return;
  }
  // Only y is animated; any x change is applied at once.
  if (offset.x != contentOffset().x) setBounds({{offset.x, contentOffset().y}, bounds().size});
  if (offset.y == contentOffset().y) return;
  // Starts from the current y with no velocity and eases to offset.y.
  startMotion({MotionKind::animating, RunLoop::main().now(), contentOffset().y, 0, offset.y});
}

void ScrollView::setScrollEnabled(bool enabled) {
  if (enabled == scrollEnabled_) return;
  scrollEnabled_ = enabled;
  pan_->setEnabled(enabled);
}

void ScrollView::setDecelerationRate(double rate) {
  // Rates outside (0, 1) are ignored, since the glide needs log(rate) < 0 to slow down.
  if (std::isfinite(rate) && rate > 0 && rate < 1) decelerationRate_ = rate;
}

bool ScrollView::isDecelerating() const {
  // An animated setContentOffset moves the content but does not count as decelerating.
  return motion_ && motion_->kind != MotionKind::animating;
}

void ScrollView::setScrollHandler(std::function<void(ScrollView&)> handler) {
  scrollHandler_ = std::move(handler);
}

void ScrollView::boundsDidChange(const Rect& oldBounds) {
  // A change of size alone is not a scroll.
  if (oldBounds.origin == bounds().origin) return;
  didScroll();
  // The handler is copied before the call, so it may replace or clear scrollHandler_ while it
  // runs.
  if (auto handler = scrollHandler_) handler(*this);
}

bool ScrollView::scrollsVertically() const {
  return alwaysBounceVertical_ || maxContentOffset().y > minContentOffset().y;
}

void ScrollView::setOffsetY(double y) {
  setBounds({{contentOffset().x, y}, bounds().size});
}

// --- dragging

void ScrollView::handlePan() {
  switch (pan_->state()) {
    case GestureState::began:
      beginDrag();
      break;
    case GestureState::changed:
      continueDrag();
      break;
    case GestureState::ended:
      // Negated because a finger moving up (negative velocity) carries the offset upwards, i.e.
      // increasing.
      endDrag(-pan_->velocity().y);
      break;
    case GestureState::cancelled:
      endDrag(0);
      break;
    case GestureState::possible:
    case GestureState::failed:
      break;
  }
}

void ScrollView::beginDrag() {
  stopMotion();
  dragging_ = true;
  // The drag resumes from the raw position that yields the current banded offset, so catching a
  // bounce does not jump.
  dragStartRaw_ = unbanded(contentOffset().y);
  willBeginDragging();
}

void ScrollView::continueDrag() {
  if (!dragging_) return;
  // A finger moved 50 points down lowers the raw offset by 50.
  const double raw = dragStartRaw_ - pan_->translation().y;
  if (bounces_) {
    setOffsetY(rubberBanded(raw));
  } else {
    setOffsetY(std::clamp(raw, minContentOffset().y, maxContentOffset().y));
  }
}

void ScrollView::endDrag(double velocity) {
  if (!dragging_) return;
  dragging_ = false;
  // Content that cannot scroll gets no glide, only a spring back if it was banded.
  release(scrollsVertically() ? velocity : 0);
}

void ScrollView::release(double velocity) {
  const double y = contentOffset().y;
  const double minY = minContentOffset().y;
  const double maxY = maxContentOffset().y;
  const double now = RunLoop::main().now();
  if (y < minY || y > maxY) {
    const double edge = y < minY ? minY : maxY;
    // The spring's startOffset holds the overshoot: y = -30 with minY 0 gives u0 = -30 and target
    // 0.
    startMotion({MotionKind::springing, now, y - edge, velocity, edge});
  } else if (std::abs(velocity) >= kRestingSpeed) {
    // Below 10 points per second the content just stays.
    startMotion({MotionKind::gliding, now, y, velocity, 0});
  }
}

double ScrollView::rubberBanded(double raw) const {
  const double minY = minContentOffset().y;
  const double maxY = maxContentOffset().y;
  const double dimension = std::max(1.0, bounds().height());
  auto band = [dimension](double beyond) {
    // E.g. view 800 tall and 100 points beyond: 1 - 1/1.06875 = 0.0643, times 800, shows about
    // 51.5. The shown distance never reaches the view's height.
    return (1 - 1 / (beyond * kRubberBandFactor / dimension + 1)) * dimension;
  };
  if (raw < minY) return minY - band(minY - raw);
  if (raw > maxY) return maxY + band(raw - maxY);
  return raw;
}

double ScrollView::unbanded(double offset) const {
  const double minY = minContentOffset().y;
  const double maxY = maxContentOffset().y;
  const double dimension = std::max(1.0, bounds().height());
  auto unband = [dimension](double beyond) {
    // The share is capped so offsets a view height or more past an edge avoid division by zero.
    // Unbanding 51.5 in an 800-point view gives back about 100.
    const double share = std::min(beyond / dimension, 0.99);
    return (1 / (1 - share) - 1) * dimension / kRubberBandFactor;
  };
  if (offset < minY) return minY - unband(minY - offset);
  if (offset > maxY) return maxY + unband(offset - maxY);
  return offset;
}

// --- motion after a release

void ScrollView::startMotion(Motion motion) {
  motion_ = motion;
  // A touch during motion begins the pan at once, so beginDrag() stops the motion under the
  // finger.
  pan_->setBeginsOnTouchDown(true);
  if (!frames_) frames_.emplace();
  // A running timer is reused when one motion follows another.
  if (!ticker_.isValid()) ticker_ = Timer::repeating(kFrameInterval, [this] { tick(); });
}

void ScrollView::stopMotion() {
  motion_.reset();
  ticker_.invalidate();
  frames_.reset();
  pan_->setBeginsOnTouchDown(false);
}

void ScrollView::tick() {
  if (!motion_) return;
  // Keeps the view alive through setOffsetY(), whose scroll handler may drop the last owner.
  auto protector = weak_from_this().lock();  // a scroll handler may release this view
  double y = contentOffset().y;
  const bool moving = step(*motion_, RunLoop::main().now(), y);
  // Stopping before the last move lets the scroll handler see isScrolling() false at the resting
  // offset.
  if (!moving) stopMotion();
  setOffsetY(y);
}

bool ScrollView::step(Motion& motion, double now, double& offset) {
  const double t = std::max(0.0, now - motion.startTime);
  switch (motion.kind) {
    case MotionKind::animating: {
      const double duration = kScrollAnimationDuration;
      const double progress = easedProgress(AnimationCurve::easeInOut, std::min(1.0, t / duration));
      offset = motion.startOffset + (motion.target - motion.startOffset) * progress;
      // The frame with progress 1 lands exactly on the target and ends the motion.
      return t < duration;
    }
    case MotionKind::gliding: {
      // v(t) = v0 e^(kt) with k from the per-millisecond rate; the offset is its integral.
      const double k = 1000 * std::log(decelerationRate_);
      const double decay = std::exp(k * t);
      const double speed = motion.velocity * decay;
      offset = motion.startOffset + motion.velocity * (decay - 1) / k;
      const double minY = minContentOffset().y;
      const double maxY = maxContentOffset().y;
      if (offset < minY || offset > maxY) {
        const double edge = offset < minY ? minY : maxY;
        if (!bounces_) {
          // Without bounce a glide stops dead at the edge it crossed.
          offset = edge;
          return false;
        }
        // The glide becomes a spring from now, with the current speed and the overshoot past the
        // edge.
        motion = {MotionKind::springing, now, offset - edge, speed, edge};
        return true;
      }
      return std::abs(speed) >= kRestingSpeed;
    }
    case MotionKind::springing: {
      // Critically damped: u(t) = (u0 + (v0 + w u0) t) e^(-wt).
      const double w = kSpringFrequency;
      const double u0 = motion.startOffset;
      // b makes the spring's starting speed equal the release velocity, since u'(0) = b - w u0.
      const double b = motion.velocity + w * u0;
      const double decay = std::exp(-w * t);
      const double u = (u0 + b * t) * decay;
      const double speed = (motion.velocity - w * b * t) * decay;
      // Within half a point and under 10 pt/s, the spring snaps onto the edge and ends.
      if (std::abs(u) < kRestingDistance && std::abs(speed) < kRestingSpeed) {
        offset = motion.target;
        return false;
      }
      offset = motion.target + u;
      return true;
    }
  }
  return false;
}

}  // namespace kit
