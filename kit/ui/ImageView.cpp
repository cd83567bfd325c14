/*
 * Draws an optional image with a content mode and a rendering mode. Each setter redraws only on a
 * real change. The view reports the picture's size, reports any overflow past its bounds when the
 * image is centred, and reports whether it paints its bounds opaquely. onePixelImage() and
 * sameImage() are free helpers: the first builds a flat colour image, and the second compares
 * images by their pixels.
 */
#include "kit/ui/ImageView.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace kit {

namespace {

// Multiplies the channel by alpha, clamps the result to 0..1 and scales it to a byte. Red 1.0 at
// alpha 0.5 gives lround(127.5) = 128.
std::uint32_t premultipliedChannel(double value, double alpha) {
  return static_cast<std::uint32_t>(std::lround(std::clamp(value * alpha, 0.0, 1.0) * 255));
}

}  // namespace

ImageView::ImageView() {
  // Image views ignore touches unless user interaction is turned back on.
  setUserInteractionEnabled(false);
}

ImageView::ImageView(const Rect& frame) : View(frame) {
  setUserInteractionEnabled(false);
}

ImageView::ImageView(std::optional<Image> image) : ImageView() {
  image_ = std::move(image);
}

void ImageView::setImage(std::optional<Image> image) {
  // An image with the same surface and scale skips the redraw.
  if (sameImage(image_, image)) return;
  image_ = std::move(image);
  setNeedsDisplay();
}

void ImageView::setContentMode(ContentMode mode) {
  if (contentMode_ == mode) return;
  contentMode_ = mode;
  setNeedsDisplay();
}

void ImageView::setRenderingMode(ImageRenderingMode mode) {
  if (renderingMode_ == mode) return;
  renderingMode_ = mode;
  setNeedsDisplay();
}

std::string ImageView::resourceName() const {
  return image_ ? image_->resourceName() : "";
}

Size ImageView::sizeThatFits(Size size) const {
  (void)size;
  return image_ ? image_->size() : Size{};
}

EdgeInsets ImageView::drawingOutsets() const {
  EdgeInsets outsets = View::drawingOutsets();
  if (!image_ || contentMode_ != ContentMode::center) return outsets;
  Size picture = image_->size();
  // A picture 120 wide in bounds 100 wide overflows by 10 on each side. A smaller picture gives 0.
  double dx = std::max(0.0, (picture.width - bounds().width()) / 2);
  double dy = std::max(0.0, (picture.height - bounds().height()) / 2);
  return {outsets.top + dy, outsets.left + dx, outsets.bottom + dy, outsets.right + dx};
}

void ImageView::draw(Canvas& canvas, const Rect& bounds) {
  if (!image_) return;
  std::optional<Color> tint;
  // Only template rendering tints the image, and it uses the view's tint colour.
  if (renderingMode_ == ImageRenderingMode::alwaysTemplate) tint = tintColor();
  canvas.drawImage(*image_, bounds, contentMode_, tint);
}

bool ImageView::coversBoundsOpaquely() const {
  if (View::coversBoundsOpaquely()) return true;
  // The image counts as opaque cover only when the mode fills the whole bounds and the pixels are
  // drawn untinted.
  const bool fills =
      contentMode_ == ContentMode::scaleToFill || contentMode_ == ContentMode::aspectFill;
  return fills && image_ && image_->isOpaque() &&
         renderingMode_ == ImageRenderingMode::alwaysOriginal;
}

Image onePixelImage(Color color) {
  double alpha = std::clamp(color.a, 0.0, 1.0);
  // Packs the channels as alpha, red, green, blue, high byte first. The alpha byte is alpha times
  // 255, and the colour bytes are premultiplied.
  std::uint32_t argb =
      premultipliedChannel(1.0, alpha) << 24 | premultipliedChannel(color.r, alpha) << 16 |
      premultipliedChannel(color.g, alpha) << 8 | premultipliedChannel(color.b, alpha);
  return Image::filled(1, 1, argb, 1.0);
}

bool sameImage(const std::optional<Image>& a, const std::optional<Image>& b) {
  if (a.has_value() != b.has_value()) return false;
  // Two empty images are the same. Images with values match only when they share a surface and
  // have equal scale.
  return !a || (a->surface() == b->surface() && a->scale() == b->scale());
}

}  // namespace kit
