/*
 * Draws onto a Cairo context: either its own ARGB32 image surface sized in device pixels and
 * pre-scaled so callers work in points, or a borrowed context it holds a reference to. Each `save`
 * and `beginGroup` pushes a frame on `frames_`; `restore` and `endGroup` must pop the matching
 * kind, mismatches are logged and ignored, and the destructor unwinds whatever is left. Singular
 * or non-finite transforms clip everything instead of reaching Cairo. Images pass through
 * `contentRect`, then `drawScaledImage`, which uses a pre-sized copy from `ScaledImageCache` when
 * the transform is axis-aligned, then `paintCurrentSource` for tint and opacity.
 */
#include "kit/graphics/Canvas.h"

#include <cairo.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <numbers>

#include "kit/foundation/Console.h"
#include "kit/graphics/CairoSupport.h"
#include "kit/graphics/PixelMemory.h"
#include "kit/graphics/ScaledImageCache.h"
#include "kit/graphics/ShadowMaskCache.h"
#include "kit/graphics/TextLayout.h"
#include "kit/graphics/TransformedBounds.h"

namespace kit {

namespace {

// A shadow's mask placed a fraction of a device pixel off the pixel grid is resampled for
// every pixel it covers, about four times the work of a plain copy: a scrolling grid of
// shadowed cards spent half its frame there. Under a plain scale-and-move transform the
// mask is placed on whole device pixels instead; a blurred shadow moved by less than half
// a device pixel looks the same.
Point wholeDevicePixels(cairo_t* cr, Point user) {
  // Snapping applies only without rotation or skew; otherwise the point is returned unchanged.
  cairo_matrix_t m;
  cairo_get_matrix(cr, &m);
  if (m.xy != 0 || m.yx != 0) return user;
  double x = user.x, y = user.y;
  cairo_user_to_device(cr, &x, &y);
  // Also rejects NaN and infinities, which fail the comparison, and values too large to round
  // meaningfully. A device x of 103.4 becomes 103 and is mapped back to user space.
  if (!(std::abs(x) < 1e9 && std::abs(y) < 1e9)) return user;
  x = std::round(x);
  y = std::round(y);
  cairo_device_to_user(cr, &x, &y);
  return {x, y};
}

double saneScale(double scale) {
  // NaN, infinite, zero and negative scales all fall back to 1.
  return std::isfinite(scale) && scale > 0 ? scale : 1.0;
}

int pixelsFor(double points, double scale) {
  // 100.3 points at scale 2 rounds 200.6 to 201 pixels; NaN or non-positive sizes give 0, and the
  // result is capped at 32768.
  double pixels = std::round(points * scale);
  return std::isfinite(pixels) && pixels > 0 ? static_cast<int>(std::min(pixels, 32768.0)) : 0;
}

void setColor(cairo_t* cr, const Color& color) {
  cairo_set_source_rgba(cr, color.r, color.g, color.b, color.a);
}

// Where the picture lands for a content mode; may extend past `rect` (aspect fill).
Rect contentRect(Size picture, const Rect& rect, ContentMode mode) {
  // An empty picture cannot be scaled, so it is stretched over `rect` like scaleToFill.
  if (mode == ContentMode::scaleToFill || picture.width <= 0 || picture.height <= 0) return rect;
  Size drawn = picture;
  // `center` keeps the picture's own size and only centres it.
  if (mode != ContentMode::center) {
    double sx = rect.width() / picture.width, sy = rect.height() / picture.height;
    // A 200×100 picture in a 100×100 rect: aspectFit takes min(0.5, 1) and draws 100×50 at y 25;
    // aspectFill takes 1 and draws 200×100 starting at x -50.
    double factor = mode == ContentMode::aspectFit ? std::min(sx, sy) : std::max(sx, sy);
    drawn = {picture.width * factor, picture.height * factor};
  }
  return Rect::make(rect.midX() - drawn.width / 2, rect.midY() - drawn.height / 2, drawn.width,
                    drawn.height);
}

// A transform Cairo cannot invert would put the context into a permanent error state;
// drawing under it could show nothing anyway, so clip everything away instead.
void clipAll(cairo_t* cr) {
  // The path is cleared first so that only the empty rectangle becomes the clip.
  cairo_new_path(cr);
  cairo_rectangle(cr, 0, 0, 0, 0);
  cairo_clip(cr);
}

}  // namespace

Canvas::Canvas(Size size, double scale) : scale_(saneScale(scale)), ownsContext_(true) {
  cairo_surface_t* surface = pixel_memory::createImageSurface(
      CAIRO_FORMAT_ARGB32, pixelsFor(size.width, scale_), pixelsFor(size.height, scale_));
  // The surface is released with `cairo_surface_destroy` once the canvas and any image sharing it
  // let go.
  surface_ = std::shared_ptr<void>(
      surface, [](void* owned) { cairo_surface_destroy(static_cast<cairo_surface_t*>(owned)); });
  cr_ = cairo_create(surface);
  // From here on, callers draw in points and Cairo maps them to device pixels.
  cairo_scale(cr_, scale_, scale_);
}

// The context gets its own reference, so `cairo_destroy` in the destructor drops only that
// reference and not the caller's.
Canvas::Canvas(cairo_t* context, double scale)
    : cr_(cairo_reference(context)), scale_(saneScale(scale)) {}

Canvas::~Canvas() {
  // Leave a borrowed context as it was handed over, even if a caller forgot to close.
  while (!frames_.empty()) {
    // Frames unwind from the top. An open group is painted into its parent at full opacity.
    if (frames_.back() == Frame::group) {
      endGroup(1);
    } else {
      restore();
    }
  }
  cairo_destroy(cr_);
}

Image Canvas::snapshot() const {
  // The canvas's own surface is preferred; otherwise the context's target is used. A target that
  // is not an image surface yields an empty image.
  cairo_surface_t* target =
      surface_ ? static_cast<cairo_surface_t*>(surface_.get()) : cairo_get_target(cr_);
  if (!target || cairo_surface_get_type(target) != CAIRO_SURFACE_TYPE_IMAGE) {
    return Image::filled(0, 0, 0, scale_);
  }
  // Flushing first makes drawing that Cairo has not yet applied land in the pixels before they are
  // copied.
  cairo_surface_flush(target);
  int width = cairo_image_surface_get_width(target);
  int height = cairo_image_surface_get_height(target);
  auto copy = cairo_support::adoptSurface(
      pixel_memory::createImageSurface(CAIRO_FORMAT_ARGB32, width, height));
  cairo_t* cr = cairo_create(copy.get());
  // SOURCE copies alpha as it is, instead of blending onto the blank copy.
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_set_source_surface(cr, target, 0, 0);
  cairo_paint(cr);
  cairo_destroy(cr);
  return Image::fromSurface(copy.get(), scale_);
}

Image Canvas::takeImage() && {
  // The surface is handed over without a copy only when no frame is open. Otherwise the destructor
  // would later paint open groups into pixels the image shares, so a copy is taken instead.
  if (!surface_ || !frames_.empty()) return snapshot();
  auto* target = static_cast<cairo_surface_t*>(surface_.get());
  cairo_surface_flush(target);
  return Image::fromSurface(target, scale_);
}

void Canvas::save() {
  cairo_save(cr_);
  frames_.push_back(Frame::saved);
}

void Canvas::restore() {
  // The top frame must be a save, so a stray `restore` cannot pop the Cairo state that an open
  // group pushed.
  if (frames_.empty() || frames_.back() != Frame::saved) {
    console::log("canvas: restore without a matching save ignored");
    return;
  }
  frames_.pop_back();
  cairo_restore(cr_);
}

void Canvas::concat(const AffineTransform& transform) {
  cairo_matrix_t matrix;
  cairo_matrix_init(&matrix, transform.a, transform.b, transform.c, transform.d, transform.tx,
                    transform.ty);
  // Checked before anything is applied: a scale of (0, 1) has determinant 0 and clips everything
  // instead.
  double determinant = transform.a * transform.d - transform.b * transform.c;
  if (!std::isfinite(determinant) || std::abs(determinant) < 1e-12 ||
      !std::isfinite(transform.tx) || !std::isfinite(transform.ty)) {
    clipAll(cr_);
    return;
  }
  cairo_transform(cr_, &matrix);
}

void Canvas::translate(double dx, double dy) {
  if (!std::isfinite(dx) || !std::isfinite(dy)) {
    clipAll(cr_);
    return;
  }
  cairo_translate(cr_, dx, dy);
}

void Canvas::clipRoundedRect(const Rect& rect, double radius, CornerMask corners) {
  // The pending path is cleared so leftover segments are not clipped along with the rounded
  // rectangle.
  cairo_new_path(cr_);
  if (rect.isEmpty()) {
    clipAll(cr_);
    return;
  }
  cairo_support::appendRoundedRect(cr_, rect, radius, corners);
  cairo_clip(cr_);
}

void Canvas::clipToPixels(const std::vector<PixelRect>& rects) {
  cairo_matrix_t matrix;
  cairo_get_matrix(cr_, &matrix);
  // The rectangles are in device pixels, so the matrix is set to identity while they are added and
  // restored afterwards; the clip itself stays in device space.
  cairo_identity_matrix(cr_);
  cairo_new_path(cr_);
  for (const PixelRect& rect : rects) {
    if (!rect.isEmpty()) cairo_rectangle(cr_, rect.x, rect.y, rect.width, rect.height);
  }
  // An empty list clips to a zero-size rectangle, leaving nothing drawable.
  if (rects.empty()) cairo_rectangle(cr_, 0, 0, 0, 0);
  cairo_clip(cr_);
  cairo_set_matrix(cr_, &matrix);
}

void Canvas::clipToPixelsCovering(const Rect& rect) {
  if (rect.isEmpty()) {
    clipToPixels({});
    return;
  }
  cairo_matrix_t m;
  cairo_get_matrix(cr_, &m);
  // The user-space rectangle is converted to its device-space bounding box under the current
  // matrix, which may include rotation.
  const Rect box = transformedBounds(rect, {m.xx, m.yx, m.xy, m.yy, m.x0, m.y0});
  if (!std::isfinite(box.minX()) || !std::isfinite(box.minY()) || !std::isfinite(box.maxX()) ||
      !std::isfinite(box.maxY())) {
    return;  // no finite box to keep: leave the clip as it is
  }
  clipToPixels({PixelRect::covering(box, 1).outset(1)});
}

Rect Canvas::clipExtents() const {
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  cairo_clip_extents(cr_, &x1, &y1, &x2, &y2);
  // Cairo reports two corners; they are converted to an origin and size.
  return Rect::make(x1, y1, x2 - x1, y2 - y1);
}

PixelRect Canvas::pixelBounds() const {
  cairo_surface_t* target = cairo_get_target(cr_);
  // Only image targets have a pixel size; any other target gives an empty rectangle.
  if (cairo_surface_get_type(target) != CAIRO_SURFACE_TYPE_IMAGE) return {};
  return {0, 0, cairo_image_surface_get_width(target), cairo_image_surface_get_height(target)};
}

std::uint64_t Canvas::nextSerial() {
  // Atomic: pictures may be drawn off the main thread.
  static std::atomic<std::uint64_t> next{1};
  // Relaxed ordering is enough because only uniqueness of the numbers matters, not their order
  // relative to other memory.
  return next.fetch_add(1, std::memory_order_relaxed);
}

void Canvas::beginGroup() {
  // Drawing after this goes into an intermediate surface until the matching `endGroup`.
  cairo_push_group(cr_);
  frames_.push_back(Frame::group);
}

void Canvas::endGroup(double opacity) {
  if (cairo_surface_t* pixels = endGroupKeepingPixels(opacity)) cairo_surface_destroy(pixels);
}

cairo_surface_t* Canvas::endGroupKeepingPixels(double opacity) {
  if (frames_.empty() || frames_.back() != Frame::group) {
    console::log("canvas: endGroup without a matching beginGroup ignored");
    return nullptr;
  }
  frames_.pop_back();
  // The group's surface gains a reference before the pattern is destroyed, so the returned surface
  // survives. The caller owns that reference; `endGroup` drops it immediately.
  cairo_pattern_t* group = cairo_pop_group(cr_);
  cairo_surface_t* pixels = nullptr;
  if (cairo_pattern_get_surface(group, &pixels) == CAIRO_STATUS_SUCCESS) {
    cairo_surface_reference(pixels);
  } else {
    pixels = nullptr;
  }
  cairo_set_source(cr_, group);
  cairo_pattern_destroy(group);
  // NaN opacity counts as 1. Zero paints nothing, yet the frame is still popped.
  double alpha = std::isfinite(opacity) ? std::clamp(opacity, 0.0, 1.0) : 1.0;
  if (alpha >= 1) {
    cairo_paint(cr_);
  } else if (alpha > 0) {
    cairo_paint_with_alpha(cr_, alpha);
  }
  return pixels;
}

Rect Canvas::deviceClipExtents() const {
  cairo_matrix_t matrix;
  cairo_get_matrix(cr_, &matrix);
  // With the identity matrix in place, the clip extents come back in device pixels; the previous
  // matrix is then restored.
  cairo_identity_matrix(cr_);
  Rect extents = clipExtents();
  cairo_set_matrix(cr_, &matrix);
  return extents;
}

void Canvas::clear(const Color& color) {
  cairo_save(cr_);
  // SOURCE overwrites pixels, alpha included, inside the clip. Save and restore put back the
  // previous operator and source.
  cairo_set_operator(cr_, CAIRO_OPERATOR_SOURCE);
  setColor(cr_, color);
  cairo_paint(cr_);
  cairo_restore(cr_);
}

void Canvas::fillRect(const Rect& rect, const Color& color) {
  if (rect.isEmpty() || color.isClear()) return;
  cairo_new_path(cr_);
  cairo_rectangle(cr_, rect.minX(), rect.minY(), rect.width(), rect.height());
  setColor(cr_, color);
  cairo_fill(cr_);
}

void Canvas::fillRoundedRect(const Rect& rect, double radius, const Color& color,
                             CornerMask corners) {
  if (rect.isEmpty() || color.isClear()) return;
  cairo_new_path(cr_);
  cairo_support::appendRoundedRect(cr_, rect, radius, corners);
  setColor(cr_, color);
  cairo_fill(cr_);
}

void Canvas::strokeRoundedRect(const Rect& rect, double radius, double width, const Color& color,
                               CornerMask corners) {
  if (rect.isEmpty() || color.isClear() || !(width > 0)) return;
  // Like a layer border, the line lies inside the rectangle.
  double half = std::min(width, std::min(rect.width(), rect.height())) / 2;
  cairo_new_path(cr_);
  cairo_support::appendRoundedRect(cr_, rect.inset(EdgeInsets::all(half)),
                                   std::max(radius - half, 0.0), corners);
  cairo_set_line_width(cr_, 2 * half);
  setColor(cr_, color);
  cairo_stroke(cr_);
}

void Canvas::fillEllipse(const Rect& rect, const Color& color) {
  if (rect.isEmpty() || color.isClear()) return;
  cairo_new_path(cr_);
  // The scale only turns the unit circle into the ellipse. Restoring before the fill keeps the
  // stretched matrix from affecting anything else, and the path stays where it was built.
  cairo_save(cr_);
  cairo_translate(cr_, rect.midX(), rect.midY());
  cairo_scale(cr_, rect.width() / 2, rect.height() / 2);
  cairo_arc(cr_, 0, 0, 1, 0, 2 * std::numbers::pi);
  cairo_restore(cr_);
  setColor(cr_, color);
  cairo_fill(cr_);
}

void Canvas::drawShadow(const Rect& rect, double cornerRadius, const Color& color, Size offset,
                        double blurRadius, CornerMask corners) {
  if (rect.isEmpty() || color.isClear()) return;
  Rect shape = rect.offset(offset.width, offset.height);
  // The mask is built at device resolution, from the pixels per point along each axis.
  Size scale = cairo_support::deviceScale(cr_);
  auto mask =
      blurRadius > 0 && scale.width > 0 && scale.height > 0
          ? ShadowMaskCache::shared().mask(rect.size, cornerRadius, blurRadius, corners, scale)
          : ShadowMaskCache::Mask{};
  // Without a blur, or under a zero scale, the shadow is the offset shape filled solidly.
  if (!mask.surface) {
    fillRoundedRect(shape, cornerRadius, color, corners);
    return;
  }
  setColor(cr_, color);
  // The mask extends past the shape by its padding, where the blur spreads, so its origin is moved
  // up and left by that amount.
  const Point placed = wholeDevicePixels(
      cr_, {shape.minX() - mask.padding.width, shape.minY() - mask.padding.height});
  cairo_mask_surface(cr_, mask.surface.get(), placed.x, placed.y);
}

void Canvas::drawImage(const Image& image, const Rect& rect, ContentMode mode,
                       std::optional<Color> tint, double opacity) {
  if (rect.isEmpty() || !image.surface() || image.widthPx() <= 0 || image.heightPx() <= 0) return;
  // A NaN opacity fails `> 0` and draws nothing, as does a fully clear tint.
  if (!(opacity > 0) || (tint && tint->isClear())) return;
  Rect drawRect = contentRect(image.size(), rect, mode);
  cairo_save(cr_);
  cairo_new_path(cr_);
  // Only aspectFill can reach past `rect`, so only that mode clips to `rect`.
  if (mode == ContentMode::aspectFill) {
    cairo_rectangle(cr_, rect.minX(), rect.minY(), rect.width(), rect.height());
    cairo_clip(cr_);
  }
  // Opacity above 1 is capped. The clip and matrix changes made below are undone by the restore
  // that follows.
  drawScaledImage(image, drawRect, tint, std::min(opacity, 1.0));
  cairo_restore(cr_);
}

// Under a plain scale-and-move transform the picture is drawn in device pixels from a copy
// of exactly the right size, placed on whole pixels: a straight copy, no resampling.
// Rotated or skewed, it is resampled from the original.
void Canvas::drawScaledImage(const Image& image, const Rect& drawRect, std::optional<Color> tint,
                             double opacity) {
  cairo_matrix_t m;
  cairo_get_matrix(cr_, &m);
  // A flip (negative scale) also counts as not axis-aligned and takes the resampling path.
  bool axisAligned = m.xy == 0 && m.yx == 0 && m.xx > 0 && m.yy > 0;
  if (!axisAligned) {
    cairo_translate(cr_, drawRect.minX(), drawRect.minY());
    // Image pixels are mapped onto `drawRect`, and the clip keeps the padded edge from spreading
    // past the image.
    cairo_scale(cr_, drawRect.width() / image.widthPx(), drawRect.height() / image.heightPx());
    cairo_rectangle(cr_, 0, 0, image.widthPx(), image.heightPx());
    cairo_clip(cr_);
    cairo_set_source_surface(cr_, image.surface(), 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr_), CAIRO_FILTER_GOOD);
    // PAD repeats edge pixels, so the borders do not fade toward transparent when resampled.
    cairo_pattern_set_extend(cairo_get_source(cr_), CAIRO_EXTEND_PAD);
    paintCurrentSource(tint, opacity);
    return;
  }
  long left = std::lround(m.xx * drawRect.minX() + m.x0);
  long top = std::lround(m.yy * drawRect.minY() + m.y0);
  // The size comes from two rounded edges rather than a rounded width, so pictures sharing an edge
  // meet without gaps. With xx 2, x0 0 and x from 10.3 to 60.3, left is 21 and width is 121 − 21 =
  // 100.
  long widthPx = std::lround(m.xx * drawRect.maxX() + m.x0) - left;
  long heightPx = std::lround(m.yy * drawRect.maxY() + m.y0) - top;
  if (widthPx <= 0 || heightPx <= 0 || widthPx > 32768 || heightPx > 32768) return;
  auto source = ScaledImageCache::shared().lookup(image.surface(), static_cast<int>(widthPx),
                                                  static_cast<int>(heightPx));
  if (!source.surface) return;
  // From here on, drawing is in device pixels at the snapped position.
  cairo_identity_matrix(cr_);
  cairo_rectangle(cr_, static_cast<double>(left), static_cast<double>(top),
                  static_cast<double>(widthPx), static_cast<double>(heightPx));
  cairo_clip(cr_);
  cairo_translate(cr_, static_cast<double>(left), static_cast<double>(top));
  // The cache may return a copy of another size; it is then scaled to fill the target box and
  // filtered bilinearly.
  if (!source.exact) {
    cairo_scale(
        cr_, static_cast<double>(widthPx) / cairo_image_surface_get_width(source.surface.get()),
        static_cast<double>(heightPx) / cairo_image_surface_get_height(source.surface.get()));
  }
  cairo_set_source_surface(cr_, source.surface.get(), 0, 0);
  if (!source.exact) {
    cairo_pattern_set_filter(cairo_get_source(cr_), CAIRO_FILTER_BILINEAR);
    cairo_pattern_set_extend(cairo_get_source(cr_), CAIRO_EXTEND_PAD);
  }
  // Over an opaque picture, copying gives the same pixels as blending at a third the cost.
  if (source.opaque && !tint && opacity >= 1) cairo_set_operator(cr_, CAIRO_OPERATOR_SOURCE);
  paintCurrentSource(tint, opacity);
}

// A template uses only the picture's alpha: the tint shows wherever the picture is opaque.
void Canvas::paintCurrentSource(std::optional<Color> tint, double opacity) {
  if (tint) {
    // The picture pattern gets an extra reference because setting the tint colour replaces the
    // current source, which would otherwise release it.
    cairo_pattern_t* picture = cairo_pattern_reference(cairo_get_source(cr_));
    // Opacity scales the tint's alpha: a tint at 0.5 with opacity 0.5 paints at 0.25.
    setColor(cr_, tint->withAlpha(tint->a * opacity));
    cairo_mask(cr_, picture);
    cairo_pattern_destroy(picture);
  } else if (opacity >= 1) {
    cairo_paint(cr_);
  } else {
    cairo_paint_with_alpha(cr_, opacity);
  }
}

TextMetrics Canvas::measureText(std::string_view text, const TextStyle& style, double width,
                                const std::vector<TextEmphasis>& emphasis) {
  // The layout is built only to read its metrics; nothing is drawn.
  return TextLayout::make(text, style, width, emphasis)->metrics();
}

void Canvas::drawText(std::string_view text, const Rect& rect, const TextStyle& style,
                      const std::vector<TextEmphasis>& emphasis) {
  if (text.empty() || !(rect.width() > 0)) return;
  if (style.color.isClear() && style.shadowColor.isClear()) return;
  auto layout = TextLayout::make(text, style, rect.width(), emphasis);
  // Text is centred vertically: in a 40-high rect, 20-high text starts 10 below the top.
  double top = rect.minY() + (rect.height() - layout->metrics().size.height) / 2;
  auto show = [&](const Color& color, double dx, double dy) {
    cairo_new_path(cr_);
    cairo_move_to(cr_, rect.minX() + dx, top + dy);
    setColor(cr_, color);
    pango_cairo_show_layout(cr_, layout->pangoLayout());
  };
  // The shadow is drawn first so the text lands on top of it.
  if (!style.shadowColor.isClear()) {
    show(style.shadowColor, style.shadowOffset.width, style.shadowOffset.height);
  }
  if (!style.color.isClear()) show(style.color, 0, 0);
}

}  // namespace kit
