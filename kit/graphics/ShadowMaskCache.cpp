#include "kit/graphics/ShadowMaskCache.h"

#include <cairo.h>

#include <cmath>

#include "kit/graphics/Blur.h"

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

  auto surface = cairo_support::adoptSurface(cairo_image_surface_create(
      CAIRO_FORMAT_A8, static_cast<int>(widthPx), static_cast<int>(heightPx)));
  cairo_t* cr = cairo_create(surface.get());
  cairo_translate(cr, padPx, padPx);
  cairo_scale(cr, scale.width, scale.height);
  cairo_support::appendRoundedRect(cr, {{0, 0}, size}, cornerRadius, corners);
  cairo_fill(cr);
  cairo_destroy(cr);
  blur::blurSurfaceInPlace(surface.get(), sigmaPx);
  cairo_surface_set_device_scale(surface.get(), scale.width, scale.height);
  Mask mask{surface, {padPx / scale.width, padPx / scale.height}};
  return masks_.insert(key, mask);
}

}  // namespace kit
