/*
 * Draws the meter as a rounded track and then a tint fill from the left whose width follows
 * level_. Both setters request a redraw.
 */
#include "kit/ui/LevelMeterView.h"

#include <algorithm>

#include "kit/graphics/Canvas.h"

namespace kit {

namespace {
const Color kTrack = Color::rgb(229, 229, 234);
}  // namespace

void LevelMeterView::setLevel(float level) {
  level = std::clamp(level, 0.0f, 1.0f);
  // Compared after clamping, so setting 1.3 when the level is already 1 triggers no redraw.
  if (level == level_) return;
  level_ = level;
  setNeedsDisplay();
}

void LevelMeterView::setTintColor(const Color& color) {
  tint_ = color;
  setNeedsDisplay();
}

void LevelMeterView::draw(Canvas& canvas, const Rect& bounds) {
  const double radius = bounds.height() / 2;
  canvas.fillRoundedRect(bounds, radius, kTrack);
  if (level_ <= 0) return;
  // The fill is never narrower than it is tall, so its rounded ends stay whole: in 200 by 10
  // bounds, level 0.02 gives 4, which is widened to 10.
  const double width = std::max(bounds.height(), bounds.width() * level_);
  canvas.fillRoundedRect(Rect::make(bounds.minX(), bounds.minY(), width, bounds.height()), radius,
                         tint_);
}

}  // namespace kit
