#include "kit/ui/VisualEffectView.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>

#include "kit/graphics/Blur.h"
#include "kit/graphics/PixelMemory.h"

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
  int widthPx = std::max(1, static_cast<int>(std::ceil(area.width() * sampleScale)));
  int heightPx = std::max(1, static_cast<int>(std::ceil(area.height() * sampleScale)));
  cairo_surface_t* surface =
      pixel_memory::createImageSurface(CAIRO_FORMAT_ARGB32, widthPx, heightPx);
  cairo_t* sample = cairo_create(surface);
  cairo_scale(sample, sampleScale, sampleScale);
  cairo_translate(sample, -area.minX(), -area.minY());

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

  cairo_destroy(sample);
  cairo_surface_flush(surface);
  Image image = Image::fromSurface(surface, sampleScale);
  cairo_surface_destroy(surface);
  return image;
}

const Image& VisualEffectView::blurred(const Image& backdrop) {
  std::uint64_t key = blur::contentHash(backdrop.surface()) ^
                      (static_cast<std::uint64_t>(backdrop.widthPx()) << 32) ^
                      static_cast<std::uint64_t>(backdrop.heightPx());
  if (!cachedBlur_ || key != cachedKey_ || cachedEffect_ != effect_) {
    cachedBlur_ = tinted(blurImage(backdrop, kBlurRadius * backdrop.scale()));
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

void VisualEffectView::drawBackdrop(Canvas& canvas, const Rect& bounds) {
  if (!effect_ || bounds.isEmpty()) return;
  // Sample a margin around the view so that its edges blur with what lies beside them.
  Rect area = bounds.inset(EdgeInsets::all(-kBlurRadius));
  const bool reuse = backdropState() == BackdropState::unchanged && shownBlur_ &&
                     shownArea_ == area && cachedEffect_ == effect_;
  if (!reuse) {
    double sampleScale = std::min(canvas.scale(), 1.0);
    const Image& fresh = blurred(sampleBackdrop(canvas, area, sampleScale));
    // A snapshot's backdrop is not what the window shows: keep the window's.
    if (backdropState() != BackdropState::offscreen) {
      shownBlur_ = fresh;
      shownArea_ = area;
    }
  }
  const Image& picture = reuse ? *shownBlur_ : *cachedBlur_;

  canvas.save();
  // The blurred pixels replace the sharp ones: where the backdrop is translucent the sharp
  // edges must not show through. The renderer has clipped to the rounded bounds.
  cairo_set_operator(canvas.context(), CAIRO_OPERATOR_SOURCE);
  canvas.drawImage(picture, area, ContentMode::scaleToFill);
  canvas.restore();
}

}  // namespace kit
