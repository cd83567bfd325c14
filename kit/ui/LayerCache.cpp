#include "kit/ui/LayerCache.h"

#include <cmath>

#include "kit/graphics/TransformedBounds.h"
#include "kit/ui/DrawingHash.h"
#include "kit/ui/Screen.h"
#include "kit/ui/View.h"
#include "kit/ui/ViewPaintHash.h"
#include "kit/ui/ViewRenderer.h"

namespace kit {

namespace {

// Below half a step of an 8-bit channel nothing shows (as in the renderer).
constexpr double kInvisibleAlpha = 0.5 / 255;
// Antialiased edges may touch a pixel past the exact box (as the damage tracker reckons).
constexpr int kEdgePixels = 1;
// A picture not composited for this many frames is dropped.
constexpr std::uint64_t kUnusedFrames = 120;
// All pictures together hold at most this many full frames of pixels.
constexpr double kFramesOfPixels = 2;
// A frame drawn in bands (Window::drawDamage) gets exact pixels only in the damaged rows,
// not in the few rows each band adds above and below them; a picture keeps only those.
constexpr int kBandEdgeRows = 4;

/// The pixels of the canvas's target a picture may keep: all of a whole frame, a band
/// without the rows near its edges.
PixelRect trustedPixels(const Canvas& canvas, bool wholeFrame) {
  if (wholeFrame) return {-(1 << 29), -(1 << 29), 1 << 30, 1 << 30};
  cairo_surface_t* target = cairo_get_target(canvas.context());
  if (cairo_surface_get_type(target) != CAIRO_SURFACE_TYPE_IMAGE) return {};
  double offsetX = 0, offsetY = 0;
  cairo_surface_get_device_offset(target, &offsetX, &offsetY);
  return PixelRect{static_cast<int>(-offsetX), static_cast<int>(-offsetY) + kBandEdgeRows,
                   cairo_image_surface_get_width(target),
                   cairo_image_surface_get_height(target) - 2 * kBandEdgeRows};
}

AffineTransform deviceTransform(const Canvas& canvas) {
  cairo_matrix_t m;
  cairo_get_matrix(canvas.context(), &m);
  return {m.xx, m.yx, m.xy, m.yy, m.x0, m.y0};
}

PixelRect devicePixels(const Rect& rect, const AffineTransform& toDevice) {
  if (rect.isEmpty()) return {};
  Rect box = transformedBounds(rect, toDevice);
  if (!std::isfinite(box.minX()) || !std::isfinite(box.minY()) || !std::isfinite(box.maxX()) ||
      !std::isfinite(box.maxY())) {
    return {};
  }
  return PixelRect::covering(box, 1).outset(kEdgePixels);
}

/// What decides a view's own paint inside its bounds (not where it sits or its alpha).
std::uint64_t paintHash(const View& view, const Rect& bounds, std::uint64_t seed) {
  DrawingHash hash(seed);
  hash.add(view.serial())
      .add(bounds)
      .add(view.clipsToBounds())
      .add(view.presentationCornerRadius())
      .add(view.layer().maskedCorners());
  return addOwnPaint(hash, view).value();
}

/// Adds the subviews of `view` (in its bounds coordinates, placed by `toDevice`, cut by
/// `clip` in device pixels) to `summary`.
void summarizeSubviews(const View& view, const AffineTransform& toDevice, const PixelRect& clip,
                       LayerCache::Summary& summary);

void summarizeView(const View& view, const AffineTransform& parentToDevice, const PixelRect& clip,
                   LayerCache::Summary& summary) {
  DrawingHash hash(summary.key);
  hash.add(view.serial());
  const double alpha = view.presentationAlpha();
  if (view.isHidden() || alpha < kInvisibleAlpha) {
    summary.key = hash.add(false).value();
    return;
  }
  Rect bounds = view.presentationBounds();
  Point center = view.presentationCenter();
  AffineTransform local = AffineTransform::translation(-bounds.midX(), -bounds.midY())
                              .concat(view.presentationTransform())
                              .concat(AffineTransform::translation(center.x, center.y));
  summary.key = paintHash(view, bounds, hash.add(true).add(alpha).add(local).value());
  AffineTransform toDevice = local.concat(parentToDevice);
  PixelRect painted = devicePixels(ViewRenderer::paintedArea(view, bounds), toDevice);
  summary.box = summary.box.unite(painted.intersection(clip));
  if (view.drawsBackdrop()) {
    summary.readsBackdrop = true;
    if (view.backdropState() != View::BackdropState::unchanged) summary.backdropUnchanged = false;
  }
  PixelRect inner = view.clipsToBounds() ? clip.intersection(devicePixels(bounds, toDevice)) : clip;
  summarizeSubviews(view, toDevice, inner, summary);
}

void summarizeSubviews(const View& view, const AffineTransform& toDevice, const PixelRect& clip,
                       LayerCache::Summary& summary) {
  for (std::size_t i = 0; i < view.subviews().size(); ++i) {
    summarizeView(*view.subviews()[i], toDevice, clip, summary);
  }
}

bool isWholeStep(double value) {
  return std::isfinite(value) && value == std::round(value);
}

}  // namespace

LayerCache::~LayerCache() {
  clear();
}

void LayerCache::beginFrame(bool wholeFrame) {
  ++frame_;
  mayMakePictures_ = wholeFrame;  // a whole frame; in bands, subtrees without blur views
  for (auto it = entries_.begin(); it != entries_.end();) {
    if (frame_ - it->second.lastFrame > kUnusedFrames) {
      release(it->second);
      it = entries_.erase(it);
    } else {
      ++it;
    }
  }
}

void LayerCache::clear() {
  for (auto& [serial, entry] : entries_) release(entry);
  entries_.clear();
}

std::size_t LayerCache::pictureCount() const {
  std::size_t count = 0;
  for (const auto& [serial, entry] : entries_) count += entry.picture != nullptr;
  return count;
}

bool LayerCache::holdsPicture(const View& view) const {
  auto found = entries_.find(view.serial());
  return found != entries_.end() && found->second.picture != nullptr;
}

void LayerCache::release(Entry& entry) {
  if (entry.picture) cairo_surface_destroy(entry.picture);
  entry.picture = nullptr;
}

LayerCache::Summary LayerCache::summarize(const View& view, const AffineTransform& toDevice) {
  Summary summary;
  const Rect bounds = view.presentationBounds();
  // The view's own alpha and placement are applied when the group is composited.
  summary.key = paintHash(view, bounds, 0);
  summary.box = devicePixels(ViewRenderer::paintedArea(view, bounds), toDevice);
  const PixelRect everywhere{-(1 << 29), -(1 << 29), 1 << 30, 1 << 30};
  PixelRect clip = view.clipsToBounds() ? devicePixels(bounds, toDevice) : everywhere;
  summarizeSubviews(view, toDevice, clip, summary);
  return summary;
}

std::optional<Point> LayerCache::fit(const Entry& entry, const Summary& summary,
                                     const AffineTransform& toDevice, const PixelRect& needed) {
  if (!entry.picture || entry.key != summary.key || !summary.backdropUnchanged) return std::nullopt;
  const AffineTransform& then = entry.toDevice;
  if (then.a != toDevice.a || then.b != toDevice.b || then.c != toDevice.c ||
      then.d != toDevice.d) {
    return std::nullopt;
  }
  const double dx = toDevice.tx - then.tx, dy = toDevice.ty - then.ty;
  if (!isWholeStep(dx) || !isWholeStep(dy)) return std::nullopt;
  // What a blur reads moves with it: a moved subtree that reads its backdrop is redrawn.
  if ((dx != 0 || dy != 0) && summary.readsBackdrop) return std::nullopt;
  const PixelRect shiftedBack{needed.x - static_cast<int>(dx), needed.y - static_cast<int>(dy),
                              needed.width, needed.height};
  if (!entry.drawn.contains(shiftedBack)) return std::nullopt;
  return Point{dx, dy};
}

bool LayerCache::roomFor(const PixelRect& area, const PixelRect& frame) const {
  double held = 0;
  for (const auto& [serial, entry] : entries_) {
    if (entry.picture) held += static_cast<double>(entry.drawn.area());
  }
  return static_cast<double>(area.area()) + held <=
         kFramesOfPixels * static_cast<double>(frame.area());
}

void LayerCache::composite(Canvas& canvas, cairo_surface_t* picture, Point shift, double alpha) {
  cairo_t* cr = canvas.context();
  cairo_save(cr);
  // Device coordinates: the picture's device offset puts it where it was drawn.
  cairo_identity_matrix(cr);
  cairo_set_source_surface(cr, picture, shift.x, shift.y);
  cairo_paint_with_alpha(cr, alpha);
  cairo_restore(cr);
}

void LayerCache::drawGroup(View& view, Canvas& canvas, double alpha,
                           const std::function<void()>& drawContent) {
  const AffineTransform toDevice = deviceTransform(canvas);
  const Summary summary = summarize(view, toDevice);
  canvas.save();
  // The group needs only the pixels the subtree can paint, not the whole clip.
  canvas.clipToPixels({summary.box});
  const Rect clip = canvas.deviceClipExtents();
  const PixelRect needed = summary.box.intersection(PixelRect::covering(clip, 1));

  Entry& entry = entries_[view.serial()];
  const bool seenLastFrame = entry.lastFrame + 1 >= frame_;
  if (auto shift = fit(entry, summary, toDevice, needed)) {
    composite(canvas, entry.picture, *shift, alpha);
    ++reuses_;
  } else {
    // Only a subtree that looked the same in the frame before is kept: one that changes
    // every frame would cost a copy each time and never be used. A band of a frame lacks
    // what a blur view reads beyond it: such subtrees are kept from whole frames only.
    const bool wholeFrame = mayMakePictures_;
    const PixelRect keepable = wholeFrame || !summary.readsBackdrop
                                   ? needed.intersection(trustedPixels(canvas, wholeFrame))
                                   : PixelRect{};
    const bool keep =
        summary.backdropUnchanged && seenLastFrame && entry.key == summary.key &&
        !keepable.isEmpty() &&
        roomFor(keepable, PixelRect::covering(Screen::main().bounds(), canvas.scale()));
    release(entry);
    canvas.beginGroup();
    drawContent();
    if (keep) {
      entry.picture = canvas.endGroupKeepingPixels(alpha);
      entry.toDevice = toDevice;
      entry.drawn = keepable;
    } else {
      canvas.endGroup(alpha);
    }
  }
  entry.key = summary.key;
  entry.lastFrame = frame_;
  canvas.restore();
}

}  // namespace kit
