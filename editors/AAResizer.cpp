/*
 * Resizes a photo for the image picker: it checks the value and the photo's size, works out the
 * target size in points and the bitmap scale, refuses results under 1 or over 8192 pixels on a
 * side, and draws the photo aspect-fit onto a canvas of that size.
 */
#include "editors/AAResizer.h"

#include <cmath>

#include "kit/foundation/Console.h"
#include "kit/graphics/Canvas.h"

namespace {

// Drawing larger bitmaps is refused, as decoding them is.
constexpr double kLargestSidePx = 8192;

}  // namespace

std::optional<kit::Image> AAResize(const kit::Image& image, AAResizer mode, double value) {
  const kit::Size source = image.size();
  if (!std::isfinite(value) || value <= 0 || source.width <= 0 || source.height <= 0) {
    kit::console::log("AAImagePicker - cannot resize by " + std::to_string(value));
    return std::nullopt;
  }
  kit::Size target;
  double scale = image.scale();
  if (mode == AAResizer::width) {
    // A 1000 x 750 photo at width 300 becomes 300 x ceil(300 / 1000 x 750) = 300 x 225 points.
    target = {value, std::ceil(value / source.width * source.height)};
  } else {
    target = {source.width * value, source.height * value};
    scale = value;
  }
  // Checked in pixels (points times scale), so scaling a 400 x 300 photo by 2 gives 800 x 600
  // points at scale 2, which is 1600 x 1200 pixels.
  if (target.width * scale > kLargestSidePx || target.height * scale > kLargestSidePx ||
      target.width * scale < 1 || target.height * scale < 1) {
    kit::console::log("AAImagePicker - cannot resize to " + std::to_string(target.width) + " x " +
                      std::to_string(target.height) + " points");
    return std::nullopt;
  }
  kit::Canvas canvas(target, scale);
  canvas.drawImage(image, kit::Rect::make(0, 0, target.width, target.height),
                   kit::ContentMode::aspectFit);
  return std::move(canvas).takeImage();
}
