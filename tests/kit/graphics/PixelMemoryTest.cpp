#include "kit/graphics/PixelMemory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>

namespace {

using SurfacePtr = std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)>;

SurfacePtr create(cairo_format_t format, int width, int height) {
  return {kit::pixel_memory::createImageSurface(format, width, height), cairo_surface_destroy};
}

// A full frame at scale 3 and a shadow mask: both large enough to be mapped by us, and
// both must come out like Cairo's own surfaces: right size and stride, every byte zero,
// drawable, and released with the surface.
TEST(PixelMemoryTest, LargeSurfacesAreMappedZeroedAndDrawable) {
  struct Case {
    cairo_format_t format;
    int width, height;
  };
  for (const auto& c : {Case{CAIRO_FORMAT_ARGB32, 1170, 2532}, Case{CAIRO_FORMAT_A8, 1601, 1000}}) {
    SCOPED_TRACE(c.width);
    auto surface = create(c.format, c.width, c.height);
    ASSERT_EQ(cairo_surface_status(surface.get()), CAIRO_STATUS_SUCCESS);
    EXPECT_TRUE(kit::pixel_memory::isMapped(surface.get()));
    EXPECT_EQ(cairo_image_surface_get_width(surface.get()), c.width);
    EXPECT_EQ(cairo_image_surface_get_height(surface.get()), c.height);
    const int stride = cairo_image_surface_get_stride(surface.get());
    EXPECT_EQ(stride, cairo_format_stride_for_width(c.format, c.width));

    const unsigned char* data = cairo_image_surface_get_data(surface.get());
    ASSERT_NE(data, nullptr);
    const std::size_t bytes = static_cast<std::size_t>(stride) * c.height;
    EXPECT_EQ(std::count(data, data + bytes, 0), static_cast<std::ptrdiff_t>(bytes));

    cairo_t* cr = cairo_create(surface.get());
    cairo_set_source_rgba(cr, 1, 1, 1, 1);
    cairo_rectangle(cr, c.width - 1, c.height - 1, 1, 1);  // the very last pixel
    cairo_fill(cr);
    cairo_destroy(cr);
    cairo_surface_flush(surface.get());
    const unsigned char* last = data + static_cast<std::size_t>(stride) * (c.height - 1);
    EXPECT_NE(c.format == CAIRO_FORMAT_A8 ? last[c.width - 1] : last[(c.width - 1) * 4 + 3], 0);
  }
}

TEST(PixelMemoryTest, SmallOddAndImpossibleSizesBehaveLikeCairo) {
  auto icon = create(CAIRO_FORMAT_ARGB32, 64, 64);
  EXPECT_EQ(cairo_surface_status(icon.get()), CAIRO_STATUS_SUCCESS);
  EXPECT_FALSE(kit::pixel_memory::isMapped(icon.get()));

  auto empty = create(CAIRO_FORMAT_ARGB32, 0, 0);
  EXPECT_EQ(cairo_surface_status(empty.get()), CAIRO_STATUS_SUCCESS);
  EXPECT_EQ(cairo_image_surface_get_width(empty.get()), 0);

  // Larger than Cairo allows: an error surface, never a crash or a giant mapping.
  auto huge = create(CAIRO_FORMAT_ARGB32, 1 << 20, 1 << 20);
  EXPECT_NE(cairo_surface_status(huge.get()), CAIRO_STATUS_SUCCESS);
  EXPECT_FALSE(kit::pixel_memory::isMapped(huge.get()));
  auto negative = create(CAIRO_FORMAT_ARGB32, -4, 10);
  EXPECT_NE(cairo_surface_status(negative.get()), CAIRO_STATUS_SUCCESS);
}

}  // namespace
