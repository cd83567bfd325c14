/*
 * Checks kit::RowMask::fill, which takes a device-pixel rectangle and a coverage function of x,
 * samples it at each column's centre, clamps the result to 0..1 and writes it as 0..255 into every
 * row of an A8 surface. The mask keeps that surface and refills it while the width and height stay
 * the same.
 */
#include "kit/graphics/RowMask.h"

#include <gtest/gtest.h>
#include <cairo.h>

#include <cmath>
#include <vector>

namespace {

std::vector<int> row(cairo_surface_t* mask, int y) {
  // Flushes so pending Cairo drawing reaches the bytes before they are read; the returned row has
  // the surface width, not the stride.
  cairo_surface_flush(mask);
  const unsigned char* data =
      cairo_image_surface_get_data(mask) + y * cairo_image_surface_get_stride(mask);
  return {data, data + cairo_image_surface_get_width(mask)};
}

TEST(RowMaskTest, EveryRowHoldsTheCoverageOfItsColumnsCentres) {
  kit::RowMask mask;
  // Columns 10..14 in device pixels: their centres are 10.5 .. 14.5.
  cairo_surface_t* surface =
      mask.fill({10, 4, 5, 3}, [](double x) { return x < 12 ? (x - 10.5) / 2 : 2.0 - x / 100; });
  ASSERT_NE(surface, nullptr);
  ASSERT_EQ(cairo_image_surface_get_height(surface), 3);
  // 0 and 0.5, then 1.875, 1.865 and 1.855: past full, clamped.
  const std::vector<int> expected{0, 128, 255, 255, 255};
  for (int y = 0; y < 3; ++y) EXPECT_EQ(row(surface, y), expected) << "row " << y;
}

TEST(RowMaskTest, CoverageOutsideZeroToOneIsClampedAndNotANumberIsNothing) {
  kit::RowMask mask;
  const std::vector<double> given{-0.5, NAN, 1.5, 0.25};
  cairo_surface_t* surface =
      mask.fill({0, 0, 4, 1}, [&](double x) { return given[static_cast<int>(x)]; });
  // -0.5 clamps to 0, NaN gives 0, 1.5 clamps to 255, and 0.25 * 255 = 63.75 rounds to 64.
  EXPECT_EQ(row(surface, 0), (std::vector<int>{0, 0, 255, 64}));
}

TEST(RowMaskTest, KeepsItsSurfaceWhileTheSizeStaysAndRefillsIt) {
  kit::RowMask mask;
  cairo_surface_t* first = mask.fill({0, 0, 6, 2}, [](double) { return 1.0; });
  // Same 6 by 2 size at another origin: the same surface comes back, and the zero coverage
  // overwrites the earlier full coverage instead of adding to it.
  cairo_surface_t* again = mask.fill({3, 9, 6, 2}, [](double) { return 0.0; });
  EXPECT_EQ(first, again);
  EXPECT_EQ(row(again, 1), std::vector<int>(6, 0));
  cairo_surface_t* wider = mask.fill({0, 0, 7, 2}, [](double) { return 1.0; });
  EXPECT_EQ(cairo_image_surface_get_width(wider), 7);
  // A zero width yields no surface at all.
  EXPECT_EQ(mask.fill({0, 0, 0, 2}, [](double) { return 1.0; }), nullptr);
}

}  // namespace
