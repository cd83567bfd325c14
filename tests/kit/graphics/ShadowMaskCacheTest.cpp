/*
 * Checks that kit::ShadowMaskCache::shared() builds blurred rounded-rectangle masks that match,
 * byte for byte, a reference made by filling the whole shape into a padded A8 surface and blurring
 * it in one pass. The reference also fixes the width and height the cached mask must have. The
 * cache is cleared before each case so every mask is built fresh rather than taken from an earlier
 * case.
 */
#include "kit/graphics/ShadowMaskCache.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "kit/graphics/Blur.h"
#include "kit/graphics/CairoSupport.h"

namespace {

using kit::CornerMask;
using kit::Size;

// The mask the straightforward way: the whole shape drawn at full size and blurred.
kit::cairo_support::SurfaceRef referenceMask(Size size, double corner, double blurRadius,
                                             CornerMask corners, Size scale) {
  // Sigma comes from the blur radius in points and is scaled to device pixels by the horizontal
  // scale; a pad of 3 sigma plus one pixel on each side leaves room for the blur to spread without
  // clipping.
  const double sigma = kit::blur::sigmaForRadius(blurRadius) * scale.width;
  const int pad = static_cast<int>(std::ceil(3 * sigma)) + 1;
  // The surface is the shape's device size rounded up plus the pad on both sides; e.g. 370 points
  // at scale 3 gives 1110 pixels plus 2 * pad.
  auto surface = kit::cairo_support::adoptSurface(cairo_image_surface_create(
      CAIRO_FORMAT_A8, static_cast<int>(std::ceil(size.width * scale.width)) + 2 * pad,
      static_cast<int>(std::ceil(size.height * scale.height)) + 2 * pad));
  cairo_t* cr = cairo_create(surface.get());
  // Translating by the pad in device pixels before scaling puts the shape's corner at the inner
  // edge of the margin, and the rounded rect is then given in points.
  cairo_translate(cr, pad, pad);
  cairo_scale(cr, scale.width, scale.height);
  kit::cairo_support::appendRoundedRect(cr, {{0, 0}, size}, corner, corners);
  cairo_fill(cr);
  cairo_destroy(cr);
  kit::blur::blurSurfaceInPlace(surface.get(), sigma);
  return surface;
}

// Large shapes are blurred with their straight middle folded away and then repeated back;
// that must give exactly the pixels of blurring the whole shape, for shapes that fold
// across, down, both ways or not at all, with odd sizes, partial corners and scales.
TEST(ShadowMaskCacheTest, FoldedMasksMatchBlurringTheWholeShape) {
  struct Case {
    const char* name;
    Size size;
    double corner, blur;
    CornerMask corners;
    Size scale;
  };
  const CornerMask all{true, true, true, true};
  const CornerMask topOnly{true, true, false, false};
  const Case cases[] = {
      {"home card at 3x", {370, 330}, 12, 6, all, {3, 3}},
      {"wide button", {320.5, 52.25}, 26, 8, all, {3, 3}},
      {"tall bar, top corners", {40, 700}, 16, 10, topOnly, {2, 2}},
      {"square corners", {300, 200}, 0, 4, all, {1, 1}},
      {"pill clamped by height", {500, 30}, 40, 6, all, {2, 2}},
      {"too small to fold", {20, 20}, 6, 10, all, {2, 2}},
      {"fractional scale", {211.3, 97.7}, 9.5, 5, all, {1.5, 1.5}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto& cache = kit::ShadowMaskCache::shared();
    // Clearing makes this case build its mask instead of reusing one left by an earlier case.
    cache.clear();
    auto mask = cache.mask(c.size, c.corner, c.blur, c.corners, c.scale);
    ASSERT_TRUE(mask.surface);
    auto expected = referenceMask(c.size, c.corner, c.blur, c.corners, c.scale);
    cairo_surface_t* got = mask.surface.get();
    const int width = cairo_image_surface_get_width(expected.get());
    const int height = cairo_image_surface_get_height(expected.get());
    ASSERT_EQ(cairo_image_surface_get_width(got), width);
    ASSERT_EQ(cairo_image_surface_get_height(got), height);
    cairo_surface_flush(got);
    // Every differing byte is counted, but only the first three are reported, so a wholesale
    // mismatch does not flood the log.
    int mismatches = 0;
    for (int y = 0; y < height; ++y) {
      const unsigned char* a =
          cairo_image_surface_get_data(got) + y * cairo_image_surface_get_stride(got);
      const unsigned char* b = cairo_image_surface_get_data(expected.get()) +
                               y * cairo_image_surface_get_stride(expected.get());
      for (int x = 0; x < width; ++x) {
        // The && means mismatches only grows when the bytes differ.
        if (a[x] != b[x] && ++mismatches <= 3) {
          ADD_FAILURE() << "pixel " << x << "," << y << ": " << int{a[x]} << " not " << int{b[x]};
        }
      }
    }
    EXPECT_EQ(mismatches, 0);
  }
}

}  // namespace
