#include "kit/ui/ViewRenderer.h"

#include <cairo.h>

#include <cmath>
#include <typeinfo>
#include <utility>

#include "kit/graphics/ShadowRing.h"
#include "kit/ui/AnimationEngine.h"
#include "kit/ui/LayerCache.h"
#include "kit/ui/Occlusion.h"
#include "kit/ui/View.h"
#include "kit/ui/VisualEffectView.h"

namespace kit {

namespace {

// Below half a step of an 8-bit channel nothing shows.
constexpr double kInvisibleAlpha = 0.5 / 255;
constexpr double kOpaqueAlpha = 1 - kInvisibleAlpha;

/// Undoes the canvas state changes of one scope, whatever path leaves it.
class CanvasState {
 public:
  explicit CanvasState(Canvas& canvas) : canvas_(canvas) { canvas_.save(); }
  ~CanvasState() { canvas_.restore(); }
  CanvasState(const CanvasState&) = delete;
  CanvasState& operator=(const CanvasState&) = delete;

 private:
  Canvas& canvas_;
};

/// The view that hides what is painted before it in the tree being drawn, until the
/// renderer reaches it (drawTree).
thread_local const Occluder* pendingOccluder = nullptr;
/// What views painted later cover of each view's background, in the tree being drawn
/// (drawTree).
thread_local const CoveredPixels* pendingCovers = nullptr;

/// Sets one of the above for a scope and puts back what it was.
template <typename T>
class Pending {
 public:
  Pending(const T*& slot, const T* value) : slot_(slot), previous_(slot) { slot_ = value; }
  ~Pending() { slot_ = previous_; }
  Pending(const Pending&) = delete;
  Pending& operator=(const Pending&) = delete;

 private:
  const T*& slot_;
  const T* previous_;
};

/// True when the canvas maps points to device pixels by its scale alone, as a window's
/// frame does: the device pixels the covers were found in.
bool drawsAtPlainScale(const Canvas& canvas) {
  cairo_matrix_t m;
  cairo_get_matrix(canvas.context(), &m);
  return m.xx == canvas.scale() && m.yy == canvas.scale() && m.xy == 0 && m.yx == 0 &&
         m.x0 == 0 && m.y0 == 0;
}

enum class Coverage { none, belowOccluder, hidden };

/// Whether the pending occluder hides `view` (met before it in painting order), hides
/// only what `view` paints below its subviews (an ancestor), or is `view` itself.
Coverage coverageOf(const View& view) {
  if (!pendingOccluder) return Coverage::none;
  if (&view == pendingOccluder->view) {
    pendingOccluder = nullptr;
    return Coverage::none;
  }
  return pendingOccluder->isAncestor(view) ? Coverage::belowOccluder : Coverage::hidden;
}

/// Tells the blur views of a subtree the renderer skips that their kept backdrop is
/// stale: what lies under them may change while they are covered, and the window's
/// notes only say whether it changed since the last frame.
void forgetBackdrops(View& view) {
  if (view.drawsBackdrop()) view.forgetBackdrop();
  for (const auto& subview : view.subviews()) forgetBackdrops(*subview);
}

/// What of its own a view paints: everything, nothing (only its subviews), or only what
/// lands above its subviews (dissolve snapshot and border).
enum class OwnPaint { all, none, aboveSubviews };

/// Everything about a view's surface the renderer needs, read once per frame.
struct Surface {
  Rect bounds;
  double cornerRadius = 0;
  CornerMask corners;
};

Surface surfaceOf(const View& view) {
  return {view.presentationBounds(), view.presentationCornerRadius(), view.layer().maskedCorners()};
}

/// A plain View without subviews or a dissolve paints only its own rectangle, so its alpha
/// can go into the colours; anything else needs an offscreen group to fade as one piece.
bool needsGroup(const View& view) {
  return typeid(view) != typeid(View) || !view.subviews().empty() ||
         AnimationEngine::dissolveOverlay(view).image != nullptr;
}

void drawShadow(const View& view, const Surface& surface, double alpha, Canvas& canvas) {
  if (!ViewRenderer::paintsShadow(view, surface.bounds)) return;
  const Layer& layer = view.layer();
  Color color = layer.shadowColor();
  color.a *= layer.shadowOpacity() * alpha;
  // An opaque background fills the shape next and hides the shadow's middle: only the
  // ring around it is composited (a backdrop would read the middle, so not with one).
  if (alpha >= 1 && view.presentationBackgroundColor().a >= 1 && !view.drawsBackdrop()) {
    drawShadowUnderOpaqueShape(canvas, surface.bounds, surface.cornerRadius, color,
                               layer.shadowOffset(), layer.shadowRadius(), surface.corners);
    return;
  }
  canvas.drawShadow(surface.bounds, surface.cornerRadius, color, layer.shadowOffset(),
                    layer.shadowRadius(), surface.corners);
}

/// A translucent blur view showing the picture it kept composites its group from kept
/// pixels (KeptTranslucentBackdrop.h); it clips to its rounded bounds itself, once it knows
/// the frame's clip lets it.
bool drawKeptTranslucentBackdrop(View& view, const Surface& surface, double alpha,
                                 Canvas& canvas) {
  auto* blur = dynamic_cast<VisualEffectView*>(&view);
  return blur && blur->drawTranslucentBackdrop(canvas, surface.bounds, alpha);
}

void drawBackdrop(View& view, const Surface& surface, double alpha, Canvas& canvas) {
  if (!view.drawsBackdrop()) return;
  CanvasState state(canvas);
  bool translucent = alpha < kOpaqueAlpha;
  if (translucent && drawKeptTranslucentBackdrop(view, surface, alpha, canvas)) return;
  canvas.clipRoundedRect(surface.bounds, surface.cornerRadius, surface.corners);
  if (translucent) canvas.beginGroup();
  view.drawBackdrop(canvas, surface.bounds);
  if (translucent) canvas.endGroup(alpha);
}

/// Clips to the rounded bounds when the view clips (before any group, so that the group's
/// offscreen surface is only as large as the view).
void clipIfNeeded(const View& view, const Surface& surface, std::optional<CanvasState>& clip,
                  Canvas& canvas) {
  if (!view.clipsToBounds()) return;
  clip.emplace(canvas);
  canvas.clipRoundedRect(surface.bounds, surface.cornerRadius, surface.corners);
}

/// The background's rounded rectangle, less the pixels views painted later cover (a page
/// under its cards, a card's body under its picture): they would be painted over anyway.
void fillBackground(const View& view, const Surface& surface, const Color& color,
                    Canvas& canvas) {
  const auto shown = pendingCovers ? pendingCovers->uncovered(view) : std::nullopt;
  if (!shown) {
    canvas.fillRoundedRect(surface.bounds, surface.cornerRadius, color, surface.corners);
    return;
  }
  if (shown->empty()) return;
  CanvasState state(canvas);
  canvas.clipToPixels(*shown);
  canvas.fillRoundedRect(surface.bounds, surface.cornerRadius, color, surface.corners);
}

/// Background, own content, subviews, dissolve snapshot and border; `alpha` is applied to
/// the colours (1 when the caller draws into a group). `own` leaves out the view's own
/// painting where it would be clipped away or covered.
void drawInside(View& view, const Surface& surface, double alpha, OwnPaint own, Canvas& canvas,
                LayerCache* cache) {
  if (own == OwnPaint::all) {
    Color background = view.presentationBackgroundColor();
    if (!background.isClear()) {
      background.a *= alpha;
      fillBackground(view, surface, background, canvas);
    }
    view.draw(canvas, surface.bounds);
  }
  // By index: drawing must not change the tree, but a stray change must not crash.
  for (std::size_t i = 0; i < view.subviews().size(); ++i) {
    ViewRenderer::draw(*view.subviews()[i], canvas, cache);
  }
  if (own == OwnPaint::none) return;
  DissolveOverlay dissolve = AnimationEngine::dissolveOverlay(view);
  if (dissolve.image && dissolve.opacity > kInvisibleAlpha) {
    canvas.drawImage(*dissolve.image, surface.bounds, ContentMode::scaleToFill, std::nullopt,
                     dissolve.opacity);
  }
  const Layer& layer = view.layer();
  double width = layer.borderWidth();
  if (width > 0 && !layer.borderColor().isClear()) {
    // The canvas keeps the line inside the bounds, as a layer's border is.
    Color color = layer.borderColor();
    color.a *= alpha;
    canvas.strokeRoundedRect(surface.bounds, surface.cornerRadius, width, color, surface.corners);
  }
}

}  // namespace

void ViewRenderer::draw(View& view, Canvas& canvas, LayerCache* cache) {
  if (view.isHidden()) return;
  double alpha = view.presentationAlpha();
  if (alpha < kInvisibleAlpha) return;
  const Coverage coverage = coverageOf(view);
  if (coverage == Coverage::hidden) {
    forgetBackdrops(view);
    return;
  }

  Surface surface = surfaceOf(view);
  Point center = view.presentationCenter();
  AffineTransform transform = view.presentationTransform();

  CanvasState state(canvas);
  // Bounds coordinates: the bounds' centre sits on the view's centre, turned and scaled
  // about it by the transform.
  canvas.translate(center.x, center.y);
  if (!transform.isIdentity()) canvas.concat(transform);
  canvas.translate(-surface.bounds.midX(), -surface.bounds.midY());

  // Whatever is drawn outside the clip changes no pixel: skip the view's own painting
  // there, and the whole subtree when the view clips it to its bounds.
  bool paintsSelf =
      !canvas.clipExtents().intersection(ViewRenderer::paintedArea(view, surface.bounds)).isEmpty();
  if (!paintsSelf && (view.clipsToBounds() || view.subviews().empty())) return;

  const bool coveredBelow = coverage == Coverage::belowOccluder;
  if (coveredBelow && view.drawsBackdrop()) view.forgetBackdrop();
  if (paintsSelf && !coveredBelow) {
    drawShadow(view, surface, alpha, canvas);
    drawBackdrop(view, surface, alpha, canvas);
  }
  const OwnPaint own = !paintsSelf    ? OwnPaint::none
                       : coveredBelow ? OwnPaint::aboveSubviews
                                      : OwnPaint::all;
  std::optional<CanvasState> clip;
  clipIfNeeded(view, surface, clip, canvas);
  bool group = drawsInGroup(view, alpha);
  if (group && cache) {
    cache->drawGroup(view, canvas, alpha,
                     [&] { drawInside(view, surface, 1, own, canvas, cache); });
  } else if (group) {
    canvas.beginGroup();
    drawInside(view, surface, 1, own, canvas, nullptr);
    canvas.endGroup(alpha);
  } else {
    drawInside(view, surface, alpha < kOpaqueAlpha ? alpha : 1, own, canvas, cache);
  }
}

void ViewRenderer::drawTree(View& root, Canvas& canvas, LayerCache* cache) {
  const Occluder occluder = findOccluder(root, canvas.clipExtents(), canvas.scale());
  Pending<Occluder> pending(pendingOccluder, occluder.view ? &occluder : nullptr);
  std::optional<CoveredPixels> covers;
  if (drawsAtPlainScale(canvas)) covers.emplace(root, canvas.scale());
  Pending<CoveredPixels> pendingCover(pendingCovers, covers ? &*covers : nullptr);
  draw(root, canvas, cache);
}

bool ViewRenderer::drawsInGroup(const View& view, double alpha) {
  return alpha < kOpaqueAlpha && needsGroup(view);
}

bool ViewRenderer::paintsShadow(const View& view, const Rect& bounds) {
  // A view that clips to its bounds clips its shadow away too, as layers do.
  return view.layer().shadowOpacity() > 0 && !view.clipsToBounds() && !bounds.isEmpty();
}

Rect ViewRenderer::paintedArea(const View& view, const Rect& bounds) {
  Rect area = view.drawingArea(bounds);
  const Layer& layer = view.layer();
  if (paintsShadow(view, bounds)) {
    // The blurred mask reaches 3 deviations (blur / 2) past the shape, plus a pixel.
    double reach = 1.5 * layer.shadowRadius() + 1;
    Rect shadow = bounds.offset(layer.shadowOffset().width, layer.shadowOffset().height)
                      .inset(EdgeInsets::all(-reach));
    area = area.unite(shadow);
  }
  return area;
}

void ViewRenderer::drawContent(View& view, Canvas& canvas) {
  Surface surface = surfaceOf(view);
  drawBackdrop(view, surface, 1, canvas);
  std::optional<CanvasState> clip;
  clipIfNeeded(view, surface, clip, canvas);
  drawInside(view, surface, 1, OwnPaint::all, canvas, nullptr);
}

std::optional<Image> ViewRenderer::snapshot(View& view, double scale) {
  Rect bounds = view.presentationBounds();
  if (bounds.isEmpty() || !(scale > 0)) return std::nullopt;
  // A picture of its own: nothing of the window's frame covers it.
  Pending<CoveredPixels> noCovers(pendingCovers, nullptr);
  Canvas canvas(bounds.size, scale);
  canvas.translate(-bounds.minX(), -bounds.minY());
  drawContent(view, canvas);
  return std::move(canvas).takeImage();
}

}  // namespace kit
