#include "kit/ui/Occlusion.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <memory>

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

/// The device pixels `rect` covers completely at `scale`: an edge that ends inside a pixel
/// is antialiased there, so that pixel does not count.
PixelRect pixelsInside(const Rect& rect, double scale) {
  const double left = std::ceil(rect.minX() * scale - 1e-6);
  const double top = std::ceil(rect.minY() * scale - 1e-6);
  const double right = std::floor(rect.maxX() * scale + 1e-6);
  const double bottom = std::floor(rect.maxY() * scale + 1e-6);
  // Far outside any surface: nothing worth hiding there.
  constexpr double kLimit = 1 << 29;
  if (!(right > left && bottom > top) || left < -kLimit || top < -kLimit || right > kLimit ||
      bottom > kLimit) {
    return {};
  }
  return {static_cast<int>(left), static_cast<int>(top), static_cast<int>(right - left),
          static_cast<int>(bottom - top)};
}

/// The same pixels back in points.
Rect wholePixelsInside(const Rect& rect, double scale) {
  const PixelRect pixels = pixelsInside(rect, scale);
  if (pixels.isEmpty()) return {};
  return Rect::make(pixels.x / scale, pixels.y / scale, pixels.width / scale,
                    pixels.height / scale);
}

bool covers(const Rect& cover, const Rect& area) {
  return cover.minX() <= area.minX() && cover.minY() <= area.minY() &&
         cover.maxX() >= area.maxX() && cover.maxY() >= area.maxY();
}

/// What `view` surely paints over, in root coordinates: its bounds on screen (`onScreen`,
/// placed by `own`) cut by its ancestors' clips; with round corners the two rectangles
/// its shape holds whole, its bounds less the corners' height at the top and bottom and
/// less their width at the sides. Nothing for a view that needs what lies under it.
std::vector<Rect> opaqueRects(const View& view, const AffineTransform& own, const Rect& onScreen,
                              const std::optional<Rect>& clip) {
  // The view answers for its own paint, a blur view for whether it reads what lies under
  // it (then it needs that paint) or paints the picture it kept over it.
  if (!view.coversBoundsOpaquely()) return {};
  const double radius = view.presentationCornerRadius();
  std::vector<Rect> rects;
  if (radius > 0) {
    const double across = radius * own.a;
    const double down = radius * own.d;
    rects = {onScreen.inset({down, 0, down, 0}), onScreen.inset({0, across, 0, across})};
  } else {
    rects = {onScreen};
  }
  for (Rect& rect : rects) {
    if (clip) rect = rect.intersection(*clip);
  }
  std::erase_if(rects, [](const Rect& rect) { return rect.isEmpty(); });
  return rects;
}

/// What a clipping view leaves of `clip` for its subviews: its bounds on screen, less
/// its round corners all round (only the part inside them is trusted).
Rect clipInside(const View& view, const AffineTransform& own, const Rect& onScreen,
                const std::optional<Rect>& clip) {
  const double radius = view.presentationCornerRadius() * own.a;
  const Rect kept = radius > 0 ? onScreen.inset(EdgeInsets::all(radius)) : onScreen;
  return clip ? clip->intersection(kept) : kept;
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
    if (onScreen) {
      for (const Rect& cover : opaqueRects(view, own, *onScreen, clip)) {
        if (!covers(wholePixelsInside(cover, scale_), area_)) continue;
        found_.view = &view;
        found_.ancestors = path_;
      }
    }
    std::optional<Rect> inner = clip;
    if (view.clipsToBounds()) {
      // A turned clip is not a rectangle: nothing inside is trusted to cover the area.
      if (!onScreen) return;
      inner = clipInside(view, own, *onScreen, clip);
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

struct RegionDeleter {
  void operator()(cairo_region_t* region) const { cairo_region_destroy(region); }
};

cairo_rectangle_int_t cairoRect(const PixelRect& rect) {
  return {rect.x, rect.y, rect.width, rect.height};
}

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

CoveredPixels::CoveredPixels(const View& root, double scale) : scale_(scale) {
  if (!(scale > 0)) return;
  visit(root, AffineTransform::identity(), std::nullopt, true);
}

void CoveredPixels::visit(const View& view, const AffineTransform& toRoot,
                          const std::optional<Rect>& clip, bool trusted) {
  // Hidden and invisible views paint nothing, and nor does anything inside them.
  if (view.isHidden() || view.presentationAlpha() < kInvisibleAlpha) return;
  const std::size_t order = ++visited_;
  if (view.drawsBackdrop()) lastReader_ = order;
  // A translucent view is drawn in a group (whose picture the window may keep): neither
  // what it holds covers anything nor is anything in it left out.
  trusted = trusted && view.presentationAlpha() >= kOpaqueAlpha;
  const AffineTransform own = boundsToSuperview(view).concat(toRoot);
  const std::optional<Rect> onScreen = mapSquare(own, view.presentationBounds());
  if (trusted && onScreen) {
    painted_[&view] = {order, PixelRect::covering(*onScreen, scale_)};
    for (const Rect& rect : opaqueRects(view, own, *onScreen, clip)) {
      const PixelRect pixels = pixelsInside(rect, scale_);
      if (!pixels.isEmpty()) covers_.push_back({order, lastReader_, pixels});
    }
  }
  std::optional<Rect> inner = clip;
  if (view.clipsToBounds()) {
    // A turned clip is not a rectangle: nothing inside is trusted to cover anything.
    if (onScreen) {
      inner = clipInside(view, own, *onScreen, clip);
    } else {
      trusted = false;
    }
  }
  for (const auto& subview : view.subviews()) visit(*subview, own, inner, trusted);
}

std::optional<std::vector<PixelRect>> CoveredPixels::uncovered(const View& view) const {
  const auto found = painted_.find(&view);
  if (found == painted_.end()) return std::nullopt;
  const Painted& painted = found->second;
  std::unique_ptr<cairo_region_t, RegionDeleter> region;
  // Covers are in painting order: those after the view are at the end.
  for (auto cover = covers_.rbegin(); cover != covers_.rend() && cover->order > painted.order;
       ++cover) {
    // A blur between them reads the view's paint under the cover.
    if (cover->lastReaderBefore > painted.order) continue;
    if (!cover->pixels.intersects(painted.pixels)) continue;
    if (!region) {
      const cairo_rectangle_int_t all = cairoRect(painted.pixels);
      region.reset(cairo_region_create_rectangle(&all));
    }
    const cairo_rectangle_int_t hidden = cairoRect(cover->pixels);
    cairo_region_subtract_rectangle(region.get(), &hidden);
  }
  if (!region) return std::nullopt;
  std::vector<PixelRect> shown(static_cast<std::size_t>(cairo_region_num_rectangles(region.get())));
  for (std::size_t i = 0; i < shown.size(); ++i) {
    cairo_rectangle_int_t rect;
    cairo_region_get_rectangle(region.get(), static_cast<int>(i), &rect);
    shown[i] = {rect.x, rect.y, rect.width, rect.height};
  }
  return shown;
}

}  // namespace kit
