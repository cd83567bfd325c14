#pragma once
// An image view whose picture keeps to its rounded corners while its subviews may still
// show past its bounds: a picture with a caption under it that fades with it (the caption
// is a subview, so the view's alpha covers both). A plain image view rounds its picture
// only by clipping everything to its bounds.

#include "kit/ui/ImageView.h"

namespace kit {

class RoundedImageView : public ImageView {
 public:
  using ImageView::ImageView;
  std::string className() const override { return "RoundedImageView"; }

  /// Draws the picture inside the layer's rounded corners (its corner radius and mask).
  void draw(Canvas& canvas, const Rect& bounds) override;
};

}  // namespace kit
