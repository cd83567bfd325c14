#pragma once
// The two ways the image picker resizes a picked photo, and the resize itself.
//   width: the photo becomes w points wide and ceil(w / width x height) points high, at
//          the photo's own scale;
//   scale: the photo becomes (width x f) by (height x f) points, drawn at scale f.
// The photo is drawn aspect-fit into the new size, on a transparent bitmap.

#include <optional>

#include "kit/graphics/Image.h"

enum class AAResizer { width, scale };

/// The resized photo; nothing for a value that is not a positive finite number, an empty
/// photo, or a result too large to draw (over 8192 pixels on a side).
std::optional<kit::Image> AAResize(const kit::Image& image, AAResizer mode, double value);
