/*
 * Draws a waveform's peaks as bars across a track inset by one handle width on each side, shades
 * the selected time span and draws a handle on each side of it. The selection lives in start_ and
 * end_ (seconds within duration_) and maps to x through xFor and secondsAt. A touch picks the
 * nearer handle into dragging_, and moves hand it to moveHandle, which goes through setSelection's
 * clamping and change callback. setWaveform resets the selection to the whole duration.
 */
#include "kit/ui/WaveformView.h"

#include <algorithm>
#include <cmath>

#include "kit/graphics/Canvas.h"
#include "kit/ui/Touch.h"

namespace kit {

namespace {

const Color kOutside = Color::rgb(199, 199, 204);
const Color kShade = Color::rgb(0, 0, 0).withAlpha(0.06);
constexpr double kBarGap = 1;
constexpr double kHandleRadius = 3;

}  // namespace

void WaveformView::setWaveform(std::vector<float> peaks, double duration) {
  peaks_ = std::move(peaks);
  // A negative duration becomes 0, which makes setSelection, drawing of the selection and touches
  // do nothing.
  duration_ = std::max(0.0, duration);
  start_ = 0;
  end_ = duration_;
  setNeedsDisplay();
}

void WaveformView::setSelection(double start, double end) {
  if (duration_ <= 0) return;
  const double shortest = std::min(kMinimumSelection, duration_);
  // Start is clamped first so that end's lower bound start + shortest never exceeds duration_;
  // with a duration shorter than kMinimumSelection, shortest is the duration and the selection is
  // the whole clip.
  start = std::clamp(start, 0.0, duration_ - shortest);
  end = std::clamp(end, start + shortest, duration_);
  // Unchanged values neither redraw nor call onSelectionChange.
  if (start == start_ && end == end_) return;
  start_ = start;
  end_ = end;
  setNeedsDisplay();
  if (onSelectionChange) onSelectionChange();
}

void WaveformView::setTintColor(const Color& color) {
  tint_ = color;
  setNeedsDisplay();
}

Rect WaveformView::track() const {
  const Rect b = bounds();
  // Width is 0 when the bounds are narrower than two handles.
  return Rect::make(b.minX() + kHandleWidth, b.minY(), std::max(0.0, b.width() - 2 * kHandleWidth),
                    b.height());
}

double WaveformView::xFor(double seconds) const {
  const Rect t = track();
  if (duration_ <= 0) return t.minX();
  // Example: track minX 10, width 200, duration 20: 5 seconds gives 10 + 200 * 5 / 20 = 60.
  return t.minX() + t.width() * seconds / duration_;
}

double WaveformView::secondsAt(double x) const {
  const Rect t = track();
  if (t.width() <= 0) return 0;
  return std::clamp((x - t.minX()) / t.width(), 0.0, 1.0) * duration_;
}

Rect WaveformView::startHandleFrame() const {
  // The start handle lies left of its time and the end handle right of its, so their inner edges
  // bound the selection.
  return Rect::make(xFor(start_) - kHandleWidth, bounds().minY(), kHandleWidth, bounds().height());
}

Rect WaveformView::endHandleFrame() const {
  return Rect::make(xFor(end_), bounds().minY(), kHandleWidth, bounds().height());
}

void WaveformView::draw(Canvas& canvas, const Rect& bounds) {
  const Rect t = track();
  const double middle = bounds.midY();
  const std::size_t columns = peaks_.size();
  if (columns > 0 && t.width() > 0) {
    const double step = t.width() / static_cast<double>(columns);
    const double barWidth = std::max(1.0, step - kBarGap);
    for (std::size_t i = 0; i < columns; ++i) {
      const double x = t.minX() + step * static_cast<double>(i);
      // A peak of 1 reaches 4 points short of the track's edge; silent columns still show a line
      // of 1 point.
      const double half = std::max(0.5, peaks_[i] * (t.height() / 2 - 4));
      // A bar counts as selected by the time at its centre: with 4 columns over 8 seconds, column
      // 1 stands for 3 seconds.
      const double seconds =
          duration_ * (static_cast<double>(i) + 0.5) / static_cast<double>(columns);
      const bool selected = seconds >= start_ && seconds <= end_;
      canvas.fillRect(Rect::make(x, middle - half, barWidth, 2 * half),
                      selected ? tint_ : kOutside);
    }
  }
  if (duration_ <= 0) return;
  const Rect selection =
      Rect::make(xFor(start_), bounds.minY(), xFor(end_) - xFor(start_), bounds.height());
  canvas.fillRect(selection, kShade);
  canvas.fillRoundedRect(startHandleFrame(), kHandleRadius, tint_);
  canvas.fillRoundedRect(endHandleFrame(), kHandleRadius, tint_);
}

void WaveformView::touchesBegan(const Touch& touch) {
  if (duration_ <= 0) return;
  const double x = touch.locationIn(*this).x;
  // The nearer handle, measured to its inner edge.
  dragging_ = std::abs(x - xFor(start_)) <= std::abs(x - xFor(end_)) ? Handle::start : Handle::end;
  moveHandle(x);
}

void WaveformView::touchesMoved(const Touch& touch) {
  if (dragging_ != Handle::none) moveHandle(touch.locationIn(*this).x);
}

void WaveformView::touchesEnded(const Touch&) {
  dragging_ = Handle::none;
}

void WaveformView::touchesCancelled(const Touch&) {
  dragging_ = Handle::none;
}

void WaveformView::moveHandle(double x) {
  const double seconds = secondsAt(x);
  if (dragging_ == Handle::start) {
    setSelection(std::min(seconds, end_ - std::min(kMinimumSelection, duration_)), end_);
  } else {
    setSelection(start_, std::max(seconds, start_ + std::min(kMinimumSelection, duration_)));
  }
}

}  // namespace kit
