#pragma once
// Which view hides everything painted before it in an area of the window. A full-screen
// video over a caller photo over a black layer only needs the video drawn: the renderer
// asks for the top-most view that covers the area opaquely (View::coversBoundsOpaquely,
// square to the screen, at full opacity with its ancestors, inside their clips) and skips
// whatever the tree paints before it, apart from its ancestors' later paint.

#include <vector>

#include "kit/graphics/Geometry.h"

namespace kit {

class View;

struct Occluder {
  /// The view; null when none covers the area.
  const View* view = nullptr;
  /// Its superviews up to the root, which still draw what they paint after it.
  std::vector<const View*> ancestors;

  bool isAncestor(const View& candidate) const;
};

/// The last view in painting order of the tree under `root` that covers `area` (root
/// coordinates, in points) with opaque paint on every whole pixel at `scale`.
Occluder findOccluder(const View& root, const Rect& area, double scale);

}  // namespace kit
