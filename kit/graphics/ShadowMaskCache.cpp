#include "kit/graphics/ShadowMaskCache.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numeric>

#include "kit/graphics/Blur.h"
#include "kit/graphics/PixelMemory.h"

namespace kit {

namespace {

constexpr int kLargestMaskSide = 8192;

long quarters(double value) {
  return std::lround(value * 4);
}

long cornerBits(CornerMask corners) {
  return (corners.topLeft ? 1 : 0) | (corners.topRight ? 2 : 0) | (corners.bottomLeft ? 4 : 0) |
         (corners.bottomRight ? 8 : 0);
}

// A rounded rectangle is the same along its straight middle, and a blur only mixes pixels
// within `reach` of each other, so past the corners and the blur's reach every column (or
// row) of the blurred mask is the same. A fold removes whole pixels from that middle:
// pixels up to `keep` are as they are, the next `removed` repeat pixel `keep`, and the
// rest are the folded mask's shifted along. The result is exactly the full-size blur.
struct Fold {
  int keep = 0;
  int removed = 0;
};

Fold foldFor(int sidePx, int padPx, double cornerPx, int reach) {
  Fold fold;
  fold.keep = padPx + static_cast<int>(std::ceil(cornerPx)) + reach + 1;
  // The kept pixel must see only straight shape within its reach, on both sides.
  const int smallest = 2 * fold.keep + 1;
  if (sidePx > smallest) fold.removed = sidePx - smallest;
  return fold;
}

int unfoldedToFolded(int position, const Fold& fold) {
  if (position <= fold.keep) return position;
  if (position <= fold.keep + fold.removed) return fold.keep;
  return position - fold.removed;
}

cairo_support::SurfaceRef unfold(cairo_surface_t* folded, int width, int height, const Fold& across,
                                 const Fold& down) {
  auto full =
      cairo_support::adoptSurface(pixel_memory::createImageSurface(CAIRO_FORMAT_A8, width, height));
  if (cairo_surface_status(full.get()) != CAIRO_STATUS_SUCCESS) return full;
  cairo_surface_flush(folded);
  cairo_surface_flush(full.get());
  const unsigned char* in = cairo_image_surface_get_data(folded);
  const int inStride = cairo_image_surface_get_stride(folded);
  unsigned char* out = cairo_image_surface_get_data(full.get());
  const int outStride = cairo_image_surface_get_stride(full.get());
  const int left = across.keep + 1;
  const int right = width - left - across.removed;
  for (int y = 0; y < height; ++y) {
    const unsigned char* source =
        in + static_cast<std::ptrdiff_t>(unfoldedToFolded(y, down)) * inStride;
    unsigned char* target = out + static_cast<std::ptrdiff_t>(y) * outStride;
    if (across.removed == 0) {
      std::memcpy(target, source, static_cast<std::size_t>(width));
      continue;
    }
    std::memcpy(target, source, static_cast<std::size_t>(left));
    std::memset(target + left, source[across.keep], static_cast<std::size_t>(across.removed));
    std::memcpy(target + left + across.removed, source + left, static_cast<std::size_t>(right));
  }
  cairo_surface_mark_dirty(full.get());
  return full;
}

}  // namespace

std::size_t ShadowMaskCache::KeyHash::operator()(const Key& key) const {
  std::size_t hash = 1469598103934665603ull;
  for (long part : key) hash = (hash ^ static_cast<std::size_t>(part)) * 1099511628211ull;
  return hash;
}

ShadowMaskCache& ShadowMaskCache::shared() {
  static ShadowMaskCache cache;
  return cache;
}

ShadowMaskCache::Mask ShadowMaskCache::mask(Size size, double cornerRadius, double blurRadius,
                                            CornerMask corners, Size scale) {
  Key key{quarters(size.width * scale.width),
          quarters(size.height * scale.height),
          quarters(cornerRadius * scale.width),
          quarters(blurRadius * scale.width),
          cornerBits(corners),
          std::lround(scale.width * 1000),
          std::lround(scale.height * 1000)};
  if (auto* cached = masks_.find(key)) return *cached;

  double sigmaPx = blur::sigmaForRadius(blurRadius) * scale.width;
  // Three deviations hold all but a trace of a Gaussian's weight.
  int padPx = static_cast<int>(std::ceil(3 * sigmaPx)) + 1;
  double widthPx = std::ceil(size.width * scale.width) + 2.0 * padPx;
  double heightPx = std::ceil(size.height * scale.height) + 2.0 * padPx;
  if (!(widthPx <= kLargestMaskSide && heightPx <= kLargestMaskSide)) return {};

  const auto radii = blur::boxRadiiForSigma(sigmaPx);
  const int reach = std::accumulate(radii.begin(), radii.end(), 0);
  const double radius = std::clamp(cornerRadius, 0.0, std::min(size.width, size.height) / 2);
  const Fold across = foldFor(static_cast<int>(widthPx), padPx, radius * scale.width, reach);
  const Fold down = foldFor(static_cast<int>(heightPx), padPx, radius * scale.height, reach);

  // The blur is the expensive part, so it runs on the shape with its straight middle
  // folded away; the middle is then repeated back to full size.
  const Size folded{size.width - across.removed / scale.width,
                    size.height - down.removed / scale.height};
  auto small = cairo_support::adoptSurface(
      pixel_memory::createImageSurface(CAIRO_FORMAT_A8, static_cast<int>(widthPx) - across.removed,
                                       static_cast<int>(heightPx) - down.removed));
  cairo_t* cr = cairo_create(small.get());
  cairo_translate(cr, padPx, padPx);
  cairo_scale(cr, scale.width, scale.height);
  cairo_support::appendRoundedRect(cr, {{0, 0}, folded}, radius, corners);
  cairo_fill(cr);
  cairo_destroy(cr);
  blur::blurSurfaceInPlace(small.get(), sigmaPx);

  auto surface = across.removed == 0 && down.removed == 0
                     ? small
                     : unfold(small.get(), static_cast<int>(widthPx), static_cast<int>(heightPx),
                              across, down);
  cairo_surface_set_device_scale(surface.get(), scale.width, scale.height);
  Mask mask{surface, {padPx / scale.width, padPx / scale.height}};
  return masks_.insert(key, mask);
}

}  // namespace kit
