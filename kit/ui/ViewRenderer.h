#pragma once
// Draws a view tree into a Canvas with the presentation values (what animations show now).
// For each visible view, in order: its shadow, its backdrop (blur views), then in a group
// when it is translucent: background in the rounded rectangle, clipped to it when the view
// clips, its own content (View::draw), its subviews, a fading cross-dissolve snapshot, and
// its border. Hidden views and views with alpha ~0 cost nothing, and so does the painting
// of a view that lies wholly outside the canvas's clip (a frame that redraws only its
// damaged rectangles). Drawn as a whole tree (drawTree), whatever an opaque view covering
// the clip hides is not drawn at all (Occlusion.h).

#include <optional>

#include "kit/graphics/Canvas.h"
#include "kit/graphics/Image.h"

namespace kit {

class LayerCache;
class View;

class ViewRenderer {
 public:
  /// Draws `view` and its subtree placed by its centre, bounds and transform in the
  /// canvas's current coordinates (those of its superview; the window's for the root).
  /// With a cache (the window's frames), translucent subtrees that did not change are
  /// composited from kept pictures (LayerCache.h): the same pixels, less drawing.
  static void draw(View& view, Canvas& canvas, LayerCache* cache = nullptr);
  /// draw() for the root of a window's tree (placed in the window's coordinates), less
  /// what the top-most view covering the canvas's clip opaquely hides: the paint before
  /// it in the tree, apart from what its ancestors paint above their subviews.
  static void drawTree(View& root, Canvas& canvas, LayerCache* cache = nullptr);
  /// Draws what lies inside `view` (backdrop, background, content, subviews, border) in
  /// its bounds coordinates, without its position, transform, shadow or alpha.
  static void drawContent(View& view, Canvas& canvas);
  /// The view's content drawn into a new image of its bounds size at `scale` pixels per
  /// point; nothing for a view without area.
  static std::optional<Image> snapshot(View& view, double scale);
  /// Where `view` can paint, in its bounds coordinates (`bounds` are its presentation
  /// bounds): its drawing area (the bounds and what draw() reaches past them), and the
  /// shadow.
  static Rect paintedArea(const View& view, const Rect& bounds);
  /// True when `view`, drawn at `alpha`, paints its inside (background, content, subviews)
  /// into an offscreen group that is composited afterwards: until then that paint is not
  /// in the canvas's target, where blur views read what lies below them.
  static bool drawsInGroup(const View& view, double alpha);
  /// True when `view` paints a shadow (onto the target, before its backdrop and group).
  static bool paintsShadow(const View& view, const Rect& bounds);
};

}  // namespace kit
