#pragma once
// What views painted later hide of the paint before them, so the renderer can leave it out.
// A view covers what View::coversBoundsOpaquely says (its bounds, rounded by its corner
// radius), counted only where that is certain: square to the screen, at full opacity with
// its ancestors, inside their clips, not painting what lies under it (blur), and only the
// whole pixels of its shape less its corners (a pixel an edge or a curve crosses is
// antialiased, so what is below shows through a little).
//
// Two questions are asked of a tree for each frame:
// - findOccluder: a full-screen video over a caller photo over a black layer only needs the
//   video drawn. The top-most view covering the drawn area hides whatever the tree paints
//   before it, apart from its ancestors' later paint.
// - CoveredPixels: a grid of opaque cards on a page has no such view, but the page's fill
//   under the cards and each card's fill under its picture are painted over all the same.
//   It tells which pixels of a view's own fill later views cover.

#include <cstddef>
#include <optional>
#include <unordered_map>
#include <vector>

#include "kit/graphics/Geometry.h"
#include "kit/graphics/PixelRect.h"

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

/// The covers of the tree under `root` in painting order, for a frame drawn with the root
/// in device pixels at `scale` (root coordinates times the scale).
class CoveredPixels {
 public:
  CoveredPixels(const View& root, double scale);

  /// The device pixels where `view`'s own paint below its subviews (its background) may
  /// show: the pixels its bounds touch, less those a view painted after it (one of its
  /// subviews or a view after its subtree) covers, unless a view in between reads what
  /// lies below it. Nothing (not an empty list) when no pixel of it is covered, and for
  /// a view drawn inside a translucent ancestor's group, whose picture may be kept and
  /// shown where the covers have gone.
  std::optional<std::vector<PixelRect>> uncovered(const View& view) const;

 private:
  struct Painted {
    std::size_t order = 0;  // in painting order, from 1
    PixelRect pixels;       // what its bounds touch (an antialiased fill goes no further)
  };
  struct Cover {
    std::size_t order = 0;
    std::size_t lastReaderBefore = 0;  // the last view before it that reads what is below
    PixelRect pixels;
  };

  void visit(const View& view, const AffineTransform& toRoot, const std::optional<Rect>& clip,
             bool trusted);

  double scale_;
  std::size_t visited_ = 0;
  std::size_t lastReader_ = 0;
  std::unordered_map<const View*, Painted> painted_;
  std::vector<Cover> covers_;
};

}  // namespace kit
