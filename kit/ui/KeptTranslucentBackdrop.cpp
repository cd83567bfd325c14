#include "kit/ui/KeptTranslucentBackdrop.h"

#include <cairo.h>

#include <cmath>
#include <optional>

#include "kit/graphics/PixelRect.h"
#include "kit/graphics/TransformedBounds.h"

namespace kit {

namespace {

/// The device pixels the shape can touch; nothing under a transform that is not finite.
std::optional<PixelRect> shapePixels(const KeptTranslucentBackdrop::Key& key) {
  const AffineTransform& m = key.toDevice;
  for (double value : {m.a, m.b, m.c, m.d, m.tx, m.ty}) {
    if (!std::isfinite(value)) return std::nullopt;
  }
  const Rect placed = transformedBounds(key.bounds, m);
  if (placed.isEmpty() || !std::isfinite(placed.width()) || !std::isfinite(placed.height())) {
    return std::nullopt;
  }
  return PixelRect::covering(placed, 1).outset(1);
}

/// True when the canvas's clip, around `shape`, is made of boxes on device pixel edges.
/// Cairo lists a clip as rectangles only when it is such boxes, and not when there is no
/// clip at all: the shape's box, whole pixels itself, is added to tell the two apart.
bool clipIsWholePixels(cairo_t* cr, const PixelRect& shape) {
  cairo_save(cr);
  cairo_identity_matrix(cr);  // device coordinates, for the box and the list
  cairo_rectangle(cr, shape.x, shape.y, shape.width, shape.height);
  cairo_clip(cr);
  cairo_rectangle_list_t* list = cairo_copy_clip_rectangle_list(cr);
  cairo_restore(cr);
  bool whole = list->status == CAIRO_STATUS_SUCCESS;
  for (int i = 0; whole && i < list->num_rectangles; ++i) {
    const cairo_rectangle_t& r = list->rectangles[i];
    whole = r.x == std::round(r.x) && r.y == std::round(r.y) && r.width == std::round(r.width) &&
            r.height == std::round(r.height);
  }
  cairo_rectangle_list_destroy(list);
  return whole;
}

}  // namespace

bool KeptTranslucentBackdrop::Key::operator==(const Key& other) const {
  return picture.surface() == other.picture.surface() && toDevice == other.toDevice &&
         bounds == other.bounds && cornerRadius == other.cornerRadius && corners == other.corners;
}

bool KeptTranslucentBackdrop::draw(Canvas& canvas, const Key& key, double alpha,
                                   const std::function<void(Canvas&)>& paintPicture) {
  cairo_t* cr = canvas.context();
  const std::optional<PixelRect> shape = shapePixels(key);
  if (!shape || !clipIsWholePixels(cr, *shape)) return false;
  const bool reuse = group_ && key_ && *key_ == key;
  // Only a group drawn alike twice in a row, and drawn whole, is kept: one cut by a band's
  // edge lacks the rest of the shape.
  const bool keep = !reuse && seen_ && *seen_ == key &&
                    PixelRect::covering(canvas.deviceClipExtents(), 1).contains(*shape);
  seen_ = key;
  canvas.save();
  canvas.clipRoundedRect(key.bounds, key.cornerRadius, key.corners);
  if (reuse) {
    cairo_set_source(cr, group_.get());
  } else {
    group_.reset();
    key_.reset();
    // As Canvas::beginGroup and endGroup draw it, keeping the pattern.
    cairo_push_group(cr);
    paintPicture(canvas);
    std::shared_ptr<cairo_pattern_t> group(cairo_pop_group(cr), cairo_pattern_destroy);
    cairo_set_source(cr, group.get());
    if (keep) {
      group_ = std::move(group);
      key_ = key;
      ++makes_;
    }
  }
  cairo_paint_with_alpha(cr, alpha);
  canvas.restore();
  return true;
}

void KeptTranslucentBackdrop::clear() {
  group_.reset();
  key_.reset();
  seen_.reset();
}

}  // namespace kit
