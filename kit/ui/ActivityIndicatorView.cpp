/*
 * Draws a spinner of kSpokeCount rounded spokes around the view's centre, one spoke bright and the
 * rest fading behind it. startAnimating records the main run loop's time and holds a FrameRequest
 * so frames keep coming, and stopAnimating drops it. leadingSpoke turns the time since the start
 * into a spoke index. contentStamp mixes that index into the base stamp, so the view only counts
 * as changed when the index moves on. draw reads the same index to choose each spoke's alpha.
 */
#include "kit/ui/ActivityIndicatorView.h"

#include <cmath>
#include <numbers>

#include "kit/foundation/RunLoop.h"
#include "kit/ui/DrawingHash.h"

namespace kit {

namespace {

// The faintest spoke, just behind the leading one, is still visible.
constexpr double kTrailingAlpha = 0.25;

}  // namespace

ActivityIndicatorView::ActivityIndicatorView(ActivityIndicatorStyle style)
    : diameter_(style == ActivityIndicatorStyle::large ? 37 : 20) {
  // The frame is a square of the style's diameter at the origin; sizeThatFits returns that same
  // square whatever size it is offered.
  setFrame(Rect::make(0, 0, diameter_, diameter_));
  setUserInteractionEnabled(false);
  setHidden(true);
}

void ActivityIndicatorView::startAnimating() {
  if (animating_) return;
  animating_ = true;
  // The spin phase is measured from this moment, so each start begins with spoke 0 leading.
  startTime_ = RunLoop::main().now();
  frames_.emplace();
  setHidden(false);
  setNeedsDisplay();
}

void ActivityIndicatorView::stopAnimating() {
  if (!animating_) return;
  animating_ = false;
  frames_.reset();
  if (hidesWhenStopped_) setHidden(true);
  setNeedsDisplay();
}

void ActivityIndicatorView::setHidesWhenStopped(bool hides) {
  if (hidesWhenStopped_ == hides) return;
  hidesWhenStopped_ = hides;
  // Only a stopped spinner is shown or hidden here; a running one stays visible and the new
  // setting applies at the next stop.
  if (!animating_) setHidden(hides);
}

void ActivityIndicatorView::setColor(Color color) {
  if (color_ == color) return;
  color_ = color;
  setNeedsDisplay();
}

int ActivityIndicatorView::leadingSpoke() const {
  if (!animating_) return 0;
  double elapsed = RunLoop::main().now() - startTime_;
  // The count of steps taken since the start, reduced modulo the spoke count. With one turn per
  // second and 12 spokes, 0.5 s elapsed gives floor(0.5 × 1 × 12) = 6, so spoke 6 leads.
  auto steps = static_cast<long long>(std::floor(elapsed * kTurnsPerSecond * kSpokeCount));
  return static_cast<int>(steps % kSpokeCount);
}

std::uint64_t ActivityIndicatorView::contentStamp() const {
  return DrawingHash(View::contentStamp()).add(static_cast<std::uint64_t>(leadingSpoke())).value();
}

Size ActivityIndicatorView::sizeThatFits(Size size) const {
  (void)size;
  return {diameter_, diameter_};
}

void ActivityIndicatorView::draw(Canvas& canvas, const Rect& bounds) {
  double radius = std::min(bounds.width(), bounds.height()) / 2;
  if (radius <= 0) return;
  // Spoke sizes scale with the radius. For a medium spinner the radius is 10, so spokes are 1.8
  // wide and run from radius 4.5 out to 10, which is 5.5 long.
  double spokeWidth = radius * 0.18;
  double innerRadius = radius * 0.45;
  // The spoke rectangle is built pointing straight up from the origin. Each pass moves the origin
  // to the centre and rotates by index × 30°.
  Rect spoke = Rect::make(-spokeWidth / 2, -radius, spokeWidth, radius - innerRadius);
  int leading = leadingSpoke();
  for (int index = 0; index < kSpokeCount; ++index) {
    int behind = (leading - index + kSpokeCount) % kSpokeCount;  // 0 = the leading spoke
    // Alpha falls linearly from 1 for the leading spoke to kTrailingAlpha for the one furthest
    // behind. For example, behind = 4 gives 1 − 0.75 × 4/11 ≈ 0.73, and behind = 11 gives 0.25.
    double alpha = 1.0 - (1.0 - kTrailingAlpha) * behind / (kSpokeCount - 1);
    canvas.save();
    canvas.translate(bounds.midX(), bounds.midY());
    canvas.concat(AffineTransform::rotation(2 * std::numbers::pi * index / kSpokeCount));
    canvas.fillRoundedRect(spoke, spokeWidth / 2, color_.withAlpha(color_.a * alpha));
    canvas.restore();
  }
}

}  // namespace kit
