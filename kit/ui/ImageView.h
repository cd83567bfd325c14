#pragma once
// A view that shows an image with a content mode. A template image is drawn as a
// silhouette in the view's tint colour (icons); an original one as it is.

#include <optional>
#include <string>

#include "kit/graphics/Image.h"
#include "kit/ui/View.h"

namespace kit {

/// How an image view or button draws its image.
enum class ImageRenderingMode { alwaysOriginal, alwaysTemplate };

class ImageView : public View {
 public:
  /// An empty image view; like all image views it takes no touches until enabled.
  ImageView();
  explicit ImageView(const Rect& frame);
  explicit ImageView(std::optional<Image> image);
  std::string className() const override { return "ImageView"; }

  const std::optional<Image>& image() const { return image_; }
  void setImage(std::optional<Image> image);
  ContentMode contentMode() const { return contentMode_; }
  void setContentMode(ContentMode mode);
  ImageRenderingMode renderingMode() const { return renderingMode_; }
  void setRenderingMode(ImageRenderingMode mode);
  /// The resource the image came from ("" without an image or for drawn images).
  std::string resourceName() const;

  /// The image's size in points (nothing without an image: zero).
  Size sizeThatFits(Size size) const override;
  void draw(Canvas& canvas, const Rect& bounds) override;
  /// Also true for an opaque picture, as it is, stretched or filling the bounds.
  bool coversBoundsOpaquely() const override;
  /// A centred picture larger than the bounds shows past them.
  EdgeInsets drawingOutsets() const override;

 private:
  std::optional<Image> image_;
  ContentMode contentMode_ = ContentMode::scaleToFill;
  ImageRenderingMode renderingMode_ = ImageRenderingMode::alwaysOriginal;
};

/// A 1 x 1 point image of one colour; stretched, it is a flat fill (pressed-state flashes).
Image onePixelImage(Color color);

/// Two images are the same picture when they share their pixels.
bool sameImage(const std::optional<Image>& a, const std::optional<Image>& b);

}  // namespace kit
