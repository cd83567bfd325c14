#include "kit/ui/VisualEffectView.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>

#include "kit/graphics/Blur.h"
#include "kit/graphics/PixelMemory.h"
#include "kit/ui/Screen.h"

namespace kit {

namespace {

/// Paints `surface` (in the canvas's device space) into the sample context.
void paintDeviceSurface(cairo_t* sample, cairo_surface_t* surface, const cairo_matrix_t& toDevice,
                        cairo_extend_t extend) {
  cairo_pattern_t* pattern = cairo_pattern_create_for_surface(surface);
  cairo_pattern_set_matrix(pattern, &toDevice);
  cairo_pattern_set_extend(pattern, extend);
  // Bilinear, not a box filter: the blur that follows smooths far more than any aliasing
  // of the cheaper filter, and a box filter over a full screen costs tens of milliseconds.
  cairo_pattern_set_filter(pattern, CAIRO_FILTER_BILINEAR);
  cairo_set_source(sample, pattern);
  cairo_paint(sample);
  cairo_pattern_destroy(pattern);
}

/// Where a sample of the backdrop is drawn: a new surface covering `area` (view points)
/// at `sampleScale` pixels per point, with a context drawing into it in view points.
/// `fromHeap` for surfaces made on every frame of a resize: heap memory that malloc hands
/// out again is cheaper than fresh pages (a mapped surface of this size is a huge page
/// zeroed each time).
cairo_t* createSampleContext(const Rect& area, double sampleScale, bool fromHeap) {
  const int widthPx = std::max(1, static_cast<int>(std::ceil(area.width() * sampleScale)));
  const int heightPx = std::max(1, static_cast<int>(std::ceil(area.height() * sampleScale)));
  cairo_surface_t* surface =
      fromHeap ? cairo_image_surface_create(CAIRO_FORMAT_ARGB32, widthPx, heightPx)
               : pixel_memory::createImageSurface(CAIRO_FORMAT_ARGB32, widthPx, heightPx);
  cairo_t* sample = cairo_create(surface);
  cairo_surface_destroy(surface);  // the context holds it
  cairo_scale(sample, sampleScale, sampleScale);
  cairo_translate(sample, -area.minX(), -area.minY());
  return sample;
}

/// The pixels drawn into a sample context, which it closes.
Image finishSample(cairo_t* sample, double sampleScale) {
  cairo_surface_t* surface = cairo_surface_reference(cairo_get_target(sample));
  cairo_destroy(sample);
  cairo_surface_flush(surface);
  Image image = Image::fromSurface(surface, sampleScale);
  cairo_surface_destroy(surface);
  return image;
}

/// The frame a backdrop is read from, in the canvas's current coordinates: the canvas's
/// target surface, and at least the screen (a window's frame drawn in bands has a band as
/// its target; the frame around it is the screen).
Rect frameArea(Canvas& canvas) {
  cairo_t* cr = canvas.context();
  cairo_surface_t* target = cairo_get_target(cr);
  if (cairo_surface_get_type(target) != CAIRO_SURFACE_TYPE_IMAGE) {
    return Rect::make(-1e9, -1e9, 2e9, 2e9);
  }
  double offsetX = 0, offsetY = 0;
  cairo_surface_get_device_offset(target, &offsetX, &offsetY);
  const Rect screen = Screen::main().bounds();
  const double scale = canvas.scale();
  const double minX = std::min(-offsetX, screen.minX() * scale);
  const double minY = std::min(-offsetY, screen.minY() * scale);
  const double maxX =
      std::max(cairo_image_surface_get_width(target) - offsetX, screen.maxX() * scale);
  const double maxY =
      std::max(cairo_image_surface_get_height(target) - offsetY, screen.maxY() * scale);
  double userMinX = 1e18, userMinY = 1e18, userMaxX = -1e18, userMaxY = -1e18;
  for (double x : {minX, maxX}) {
    for (double y : {minY, maxY}) {
      double userX = x, userY = y;
      cairo_device_to_user(cr, &userX, &userY);
      userMinX = std::min(userMinX, userX);
      userMinY = std::min(userMinY, userY);
      userMaxX = std::max(userMaxX, userX);
      userMaxY = std::max(userMaxY, userY);
    }
  }
  return Rect::make(userMinX, userMinY, userMaxX - userMinX, userMaxY - userMinY);
}

/// What the view blurs for `bounds`: a margin around them, so that its edges blur with
/// what lies beside them.
Rect sampledArea(const Rect& bounds) {
  return bounds.inset(EdgeInsets::all(-VisualEffectView::kBlurRadius));
}

}  // namespace

VisualEffectView::VisualEffectView() : VisualEffectView(std::nullopt) {}

VisualEffectView::VisualEffectView(std::optional<BlurEffectStyle> effect) : effect_(effect) {
  contentView_ = make<View>();
  contentView_->setAutoresizingMask(AutoresizingMask::fill());
  addSubview(contentView_);
}

void VisualEffectView::setEffect(std::optional<BlurEffectStyle> effect) {
  if (effect_ == effect) return;
  effect_ = effect;
  setNeedsDisplay();
}

void VisualEffectView::layoutSubviews() {
  View::layoutSubviews();
  contentView_->setFrame(bounds());
}

Color VisualEffectView::tint() const {
  switch (effect_.value_or(BlurEffectStyle::regular)) {
    case BlurEffectStyle::dark:
      return Color::black().withAlpha(0.45);
    case BlurEffectStyle::light:
      return Color::white(1.0, 0.3);
    case BlurEffectStyle::regular:
      return Color::white(0.97, 0.6);
  }
  return Color::clear();
}

Image VisualEffectView::sampleBackdrop(Canvas& canvas, const Rect& area, double sampleScale) {
  cairo_t* sample = createSampleContext(area, sampleScale, false);
  // The canvas's transform maps this view's points to the target's pixels, so as a pattern
  // matrix it reads the target under the view whatever the scale, offset or rotation.
  cairo_t* cr = canvas.context();
  cairo_matrix_t toDevice;
  cairo_get_matrix(cr, &toDevice);
  // Everything drawn below so far (a translucent blur view paints into its own group, so
  // the target, not the group, holds the backdrop); beyond its edges the edge pixels repeat, so the
  // blur does not darken towards the screen's border.
  cairo_surface_t* target = cairo_get_target(cr);
  cairo_surface_flush(target);
  paintDeviceSurface(sample, target, toDevice, CAIRO_EXTEND_PAD);
  return finishSample(sample, sampleScale);
}

// A picture backdrop is blurred afresh on every frame of the resize it serves, so its blur
// is kept at the reduced size the blur works at and enlarged once, straight into the view
// (drawEnlarged), without a full-size copy in between; the tint over the small picture is
// the same colour laid over fewer pixels.
const Image& VisualEffectView::blurred(const Image& backdrop) {
  const bool reduced = pictureBackdrop_.has_value();
  constexpr std::uint64_t kReducedKey = 0x9E3779B97F4A7C15ull;
  std::uint64_t key = blur::rememberedContentHash(backdrop.surface()) ^
                      (static_cast<std::uint64_t>(backdrop.widthPx()) << 32) ^
                      static_cast<std::uint64_t>(backdrop.heightPx()) ^ (reduced ? kReducedKey : 0);
  if (!cachedBlur_ || key != cachedKey_ || cachedEffect_ != effect_) {
    const double radiusPx = kBlurRadius * backdrop.scale();
    cachedBlur_ =
        tinted(reduced ? blurImageReduced(backdrop, radiusPx) : blurImage(backdrop, radiusPx));
    cachedKey_ = key;
    cachedEffect_ = effect_;
  }
  return *cachedBlur_;
}

Image VisualEffectView::tinted(const Image& blurred) const {
  cairo_surface_t* surface =
      pixel_memory::createImageSurface(CAIRO_FORMAT_ARGB32, blurred.widthPx(), blurred.heightPx());
  cairo_t* cr = cairo_create(surface);
  cairo_set_source_surface(cr, blurred.surface(), 0, 0);
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_paint(cr);
  Color color = tint();
  cairo_set_source_rgba(cr, color.r, color.g, color.b, color.a);
  cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
  cairo_paint(cr);
  cairo_destroy(cr);
  cairo_surface_flush(surface);
  Image image = Image::fromSurface(surface, blurred.scale());
  cairo_surface_destroy(surface);
  return image;
}

bool VisualEffectView::paintsShownBlur(const Rect& bounds) const {
  return backdropState() == BackdropState::unchanged && shownBlur_ &&
         shownArea_ == sampledArea(bounds) && cachedEffect_ == effect_;
}

bool VisualEffectView::coversBoundsOpaquely() const {
  if (!drawsBackdrop()) return View::coversBoundsOpaquely();
  // The kept picture is painted with SOURCE over the whole sampled area, clipped to the
  // bounds: inside them nothing drawn before shows or is read. Round corners leave what
  // lies past the curve showing, and a translucent view (a group composited with its
  // alpha) is left out by the renderer's own check.
  return !(presentationCornerRadius() > 0) && !presentationBounds().isEmpty() &&
         paintsShownBlur(presentationBounds());
}

void VisualEffectView::drawBackdrop(Canvas& canvas, const Rect& bounds) {
  if (!effect_ || bounds.isEmpty()) return;
  const Rect area = sampledArea(bounds);
  const bool reuse = paintsShownBlur(bounds);
  if (!reuse) {
    double sampleScale = std::min(canvas.scale(), 1.0);
    const Image& fresh = blurred(sampleBackdrop(canvas, area, sampleScale));
    // A snapshot's backdrop is not what the window shows: keep the window's.
    if (backdropState() != BackdropState::offscreen) {
      shownBlur_ = fresh;
      shownArea_ = area;
    }
  }
  // The renderer has clipped to the rounded bounds.
  paintBlurred(canvas, reuse ? *shownBlur_ : *cachedBlur_, area);
}

void VisualEffectView::forgetBackdrop() {
  shownBlur_.reset();
  translucent_.clear();
}

bool VisualEffectView::drawTranslucentBackdrop(Canvas& canvas, const Rect& bounds, double alpha) {
  // A snapshot reads as always and leaves what the window's frames keep alone.
  if (backdropState() == BackdropState::offscreen) return false;
  if (!effect_ || bounds.isEmpty() || !paintsShownBlur(bounds)) {
    // A picture read afresh is shown once; keeping it would only add a copy.
    translucent_.clear();
    return false;
  }
  const double radius = presentationCornerRadius();
  const CornerMask corners = layer().maskedCorners();
  cairo_matrix_t m;
  cairo_get_matrix(canvas.context(), &m);
  const KeptTranslucentBackdrop::Key key{
      *shownBlur_, {m.xx, m.yx, m.xy, m.yy, m.x0, m.y0}, bounds, radius, corners};
  // What drawBackdrop() paints into the renderer's group when it reuses the picture.
  return translucent_.draw(canvas, key, alpha, [&](Canvas& group) {
    paintBlurred(group, *shownBlur_, shownArea_);
  });
}

void VisualEffectView::paintBlurred(Canvas& canvas, const Image& picture, const Rect& area) const {
  canvas.save();
  // The blurred pixels replace the sharp ones: where the backdrop is translucent the sharp
  // edges must not show through.
  cairo_set_operator(canvas.context(), CAIRO_OPERATOR_SOURCE);
  canvas.drawImage(picture, area, ContentMode::scaleToFill);
  canvas.restore();
}

void VisualEffectView::setPictureBackdrop(std::optional<PictureBackdrop> backdrop) {
  pictureBackdrop_ = std::move(backdrop);
  // What the view showed came from the other source.
  forgetBackdrop();
  setNeedsDisplay();
}

void VisualEffectView::draw(Canvas& canvas, const Rect& bounds) {
  if (!effect_ || !pictureBackdrop_ || bounds.isEmpty()) return;
  const Rect area = sampledArea(bounds);
  const double sampleScale = std::min(canvas.scale(), 1.0);
  const Image& picture = blurred(samplePicture(canvas, bounds, area, sampleScale));
  canvas.save();
  // As around a backdrop read from the frame: clipped once to the rounded bounds (a view
  // that clips has been clipped by the renderer; clipping twice would thin the edge).
  if (!clipsToBounds()) {
    canvas.clipRoundedRect(bounds, presentationCornerRadius(), layer().maskedCorners());
  }
  // The blurred pixels replace what lies under the view, as paintBlurred's do.
  cairo_set_operator(canvas.context(), CAIRO_OPERATOR_SOURCE);
  drawEnlarged(canvas, picture, area.origin);
  canvas.restore();
}

Image VisualEffectView::drawPicture(const Rect& bounds, const Rect& rect,
                                    double sampleScale) const {
  cairo_t* cr = createSampleContext(rect, sampleScale, true);
  {
    Canvas sample(cr, sampleScale);
    sample.clear(pictureBackdrop_->surround);
    sample.clipRoundedRect(bounds, presentationCornerRadius(), layer().maskedCorners());
    sample.drawImage(pictureBackdrop_->picture, bounds, pictureBackdrop_->mode);
  }
  return finishSample(cr, sampleScale);
}

Image VisualEffectView::samplePicture(Canvas& canvas, const Rect& bounds, const Rect& area,
                                      double sampleScale) const {
  const Rect inTarget = area.intersection(frameArea(canvas));
  if (inTarget == area || inTarget.isEmpty()) return drawPicture(bounds, area, sampleScale);
  // Part of the area lies past the frame's edges, where a read of the frame repeats its
  // edge pixels: draw what the frame would hold and read it the same way.
  const Image drawn = drawPicture(bounds, inTarget, sampleScale);
  cairo_t* sample = createSampleContext(area, sampleScale, true);
  cairo_matrix_t toDrawn;
  cairo_matrix_init_scale(&toDrawn, sampleScale, sampleScale);
  cairo_matrix_translate(&toDrawn, -inTarget.minX(), -inTarget.minY());
  paintDeviceSurface(sample, drawn.surface(), toDrawn, CAIRO_EXTEND_PAD);
  return finishSample(sample, sampleScale);
}

}  // namespace kit
