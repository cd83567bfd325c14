/*
 * Clips only the picture to the layer's rounded, masked corners, so subviews are not clipped; a
 * non-positive radius draws plainly.
 */
#include "kit/ui/RoundedImageView.h"

namespace kit {

void RoundedImageView::draw(Canvas& canvas, const Rect& bounds) {
  const double radius = presentationCornerRadius();
  if (radius <= 0) return ImageView::draw(canvas, bounds);
  canvas.save();
  canvas.clipRoundedRect(bounds, radius, layer().maskedCorners());
  ImageView::draw(canvas, bounds);
  canvas.restore();
}

}  // namespace kit
