#include "kit/ui/Occlusion.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "kit/ui/View.h"

namespace kit {

namespace {

// The renderer's thresholds: below half a step of an 8-bit channel nothing shows, and
// within half a step of full nothing below shows through.
constexpr double kInvisibleAlpha = 0.5 / 255;
constexpr double kOpaqueAlpha = 1 - kInvisibleAlpha;

/// Where a view's bounds coordinates land in the root's, as the renderer places them.
AffineTransform boundsToSuperview(const View& view) {
  const Rect bounds = view.presentationBounds();
  const Point center = view.presentationCenter();
  return AffineTransform::translation(-bounds.midX(), -bounds.midY())
      .concat(view.presentationTransform())
      .concat(AffineTransform::translation(center.x, center.y));
}

/// `rect` under a transform that only scales (positively) and moves; nothing otherwise.
std::optional<Rect> mapSquare(const AffineTransform& t, const Rect& rect) {
  if (t.b != 0 || t.c != 0 || !(t.a > 0) || !(t.d > 0)) return std::nullopt;
  const Point origin = t.apply({rect.minX(), rect.minY()});
  return Rect::make(origin.x, origin.y, rect.width() * t.a, rect.height() * t.d);
}

/// The whole pixels `rect` covers completely at `scale`, back in points: an edge that
/// ends inside a pixel is antialiased there, so that pixel does not count.
Rect wholePixelsInside(const Rect& rect, double scale) {
  const double left = std::ceil(rect.minX() * scale - 1e-6);
  const double top = std::ceil(rect.minY() * scale - 1e-6);
  const double right = std::floor(rect.maxX() * scale + 1e-6);
  const double bottom = std::floor(rect.maxY() * scale + 1e-6);
  if (right <= left || bottom <= top) return {};
  return Rect::make(left / scale, top / scale, (right - left) / scale, (bottom - top) / scale);
}

bool covers(const Rect& cover, const Rect& area) {
  return cover.minX() <= area.minX() && cover.minY() <= area.minY() &&
         cover.maxX() >= area.maxX() && cover.maxY() >= area.maxY();
}

class Search {
 public:
  Search(const Rect& area, double scale) : area_(area), scale_(scale) {}

  /// Visits `view` and its subtree in painting order; `toRoot` places the superview's
  /// bounds coordinates in the root's, and `clip` is what the superviews' clips leave.
  void visit(const View& view, const AffineTransform& toRoot, const std::optional<Rect>& clip) {
    // Hidden and invisible views paint nothing; a translucent one lets what is below show
    // through everything inside it.
    if (view.isHidden() || view.presentationAlpha() < kOpaqueAlpha) return;
    const AffineTransform own = boundsToSuperview(view).concat(toRoot);
    const std::optional<Rect> onScreen = mapSquare(own, view.presentationBounds());
    std::optional<Rect> cover = onScreen;
    if (cover && clip) cover = cover->intersection(*clip);
    // The view answers for its own paint, a blur view for whether it reads what lies under
    // it (then it needs that paint) or paints the picture it kept over it.
    if (cover && view.coversBoundsOpaquely() &&
        covers(wholePixelsInside(*cover, scale_), area_)) {
      found_.view = &view;
      found_.ancestors = path_;
    }
    std::optional<Rect> inner = clip;
    if (view.clipsToBounds()) {
      // A turned clip is not a rectangle: nothing inside is trusted to cover the area.
      if (!onScreen) return;
      // Round corners clip more than the rectangle: only the part inside them is trusted.
      const double radius = view.presentationCornerRadius() * own.a;
      const Rect kept = radius > 0 ? onScreen->inset(EdgeInsets::all(radius)) : *onScreen;
      inner = clip ? clip->intersection(kept) : kept;
    }
    path_.push_back(&view);
    for (const auto& subview : view.subviews()) visit(*subview, own, inner);
    path_.pop_back();
  }

  Occluder take() { return std::move(found_); }

 private:
  Rect area_;
  double scale_;
  std::vector<const View*> path_;
  Occluder found_;
};

}  // namespace

bool Occluder::isAncestor(const View& candidate) const {
  return std::find(ancestors.begin(), ancestors.end(), &candidate) != ancestors.end();
}

Occluder findOccluder(const View& root, const Rect& area, double scale) {
  if (area.isEmpty() || !(scale > 0)) return {};
  Search search(area, scale);
  // The root's superview coordinates are the root's own frame: the window's.
  search.visit(root, AffineTransform::identity(), std::nullopt);
  return search.take();
}

}  // namespace kit
