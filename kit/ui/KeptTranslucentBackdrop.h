#pragma once
// The group of a translucent blur view, kept between frames.
//
// A blur view below full opacity is drawn as a group: its blurred picture is painted into
// an offscreen surface clipped to its rounded bounds (SOURCE through the shape's
// antialiased edge, which Cairo renders one composite call per run of pixels), then
// composited with the view's alpha through the same clip. While the view shows the picture
// it kept, in the same place and shape, the group holds the same pixels on every frame:
// this keeps the group (the pattern Cairo hands back for it, with its placement) from a
// frame that drew it whole, so that later frames only composite it, exactly as the frame
// that drew it did. It is kept from the second frame that draws it alike: a picture shown
// at a new size is resampled on the first frame and copied to that size from then on
// (ScaledImageCache), and the copy is what every later frame would show.
//
// The kept pixels stand for the group only where the frame's clip, apart from the view's
// shape, is whole device pixels (the window's frame, a band, a translucent ancestor's group
// box): an edge of another clip through the view would cut the group's pixels too, so the
// owner draws the group as usual then.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "kit/graphics/Canvas.h"
#include "kit/graphics/Geometry.h"
#include "kit/graphics/Image.h"

typedef struct _cairo_pattern cairo_pattern_t;

namespace kit {

class KeptTranslucentBackdrop {
 public:
  /// Everything that decides the kept pixels.
  struct Key {
    Image picture;              // what the view paints (its surface is the identity)
    AffineTransform toDevice;   // the canvas's transform: place, scale, turn
    Rect bounds;                // the view's bounds, in its own coordinates
    double cornerRadius = 0;
    CornerMask corners;
    bool operator==(const Key& other) const;
  };

  /// Clips to the rounded bounds (the canvas is not clipped to them yet) and composites
  /// with `alpha` the group in which `paintPicture` paints the view's picture, in the view's
  /// coordinates: the group kept for `key`, or one drawn now (and kept when the last one
  /// was drawn for the same key). False, drawing nothing, when the canvas's clip around the
  /// shape is not boxes on whole device pixels.
  bool draw(Canvas& canvas, const Key& key, double alpha,
            const std::function<void(Canvas&)>& paintPicture);
  /// Drops the kept group (the view reads its backdrop again, or forgot it).
  void clear();
  /// True while a group is kept (for tests).
  bool holdsPixels() const { return group_ != nullptr; }
  /// How many groups were kept (for tests and measurements).
  std::uint64_t makeCount() const { return makes_; }

 private:
  std::optional<Key> key_;   // what the kept group was drawn for
  std::optional<Key> seen_;  // what the last group drawn was drawn for
  std::shared_ptr<cairo_pattern_t> group_;  // the group's pixels, placed as drawn
  std::uint64_t makes_ = 0;
};

}  // namespace kit
