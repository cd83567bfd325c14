/*
 * Creates Cairo image surfaces whose large pixel buffers come from an anonymous mapping with
 * transparent huge pages advised, and falls back to Cairo's own allocation for small, invalid or
 * failed requests. The mapping is attached to the surface as user data under mappingKey, so
 * destroying the surface unmaps it, and isMapped checks for that same user data.
 */
#include "kit/graphics/PixelMemory.h"

#include <sys/mman.h>

#include <cstdint>
#include <limits>

namespace kit::pixel_memory {
namespace {

constexpr std::size_t kHugePage = std::size_t{2} << 20;

struct Mapping {
  void* base;
  std::size_t length;
};

// Cairo tells its user data apart by the key's address.
cairo_user_data_key_t mappingKey;

// Destroy callback for that user data: unmaps the whole region from its unaligned base, not from
// the aligned pixel start, then frees the record.
void releaseMapping(void* data) {
  auto* mapping = static_cast<Mapping*>(data);
  munmap(mapping->base, mapping->length);
  delete mapping;
}

// For example, 5 with a step of 4 gives 8.
std::size_t roundUp(std::size_t value, std::size_t step) {
  return (value + step - 1) / step * step;
}

}  // namespace

cairo_surface_t* createImageSurface(cairo_format_t format, int width, int height) {
  const int stride = cairo_format_stride_for_width(format, width);
  if (width <= 0 || height <= 0 || stride <= 0) {
    return cairo_image_surface_create(format, width, height);
  }
  const std::size_t bytes = static_cast<std::size_t>(stride) * static_cast<std::size_t>(height);
  // The upper bound keeps the rounding up of length below from overflowing.
  if (bytes < kMappedFromBytes || bytes > std::numeric_limits<std::size_t>::max() / 2) {
    return cairo_image_surface_create(format, width, height);
  }
  // One huge page more than needed, so the pixels can start on a huge-page boundary.
  const std::size_t length = roundUp(bytes, kHugePage) + kHugePage;
  // Anonymous mappings come zeroed, which gives the transparent black that
  // cairo_image_surface_create promises.
  void* base = mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (base == MAP_FAILED) return cairo_image_surface_create(format, width, height);
  // Only advice: where huge pages are off, the mapping behaves like any other.
  madvise(base, length, MADV_HUGEPAGE);
  // For a 1170 x 2532 ARGB32 frame (stride 4680), bytes is 11,849,760, which rounds to 12,582,912;
  // adding one huge page gives 14,680,064. Aligning the base upward skips less than one huge page,
  // so the pixels still fit.
  const auto start = roundUp(reinterpret_cast<std::uintptr_t>(base), kHugePage);
  auto* pixels = reinterpret_cast<unsigned char*>(start);

  cairo_surface_t* surface =
      cairo_image_surface_create_for_data(pixels, format, width, height, stride);
  auto* mapping = new Mapping{base, length};
  // On any failure the surface is destroyed before the mapping, so the pixels are never freed
  // under a live surface.
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS ||
      cairo_surface_set_user_data(surface, &mappingKey, mapping, releaseMapping) !=
          CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(surface);
    releaseMapping(mapping);
    return cairo_image_surface_create(format, width, height);
  }
  return surface;
}

bool isMapped(cairo_surface_t* surface) {
  return surface && cairo_surface_get_user_data(surface, &mappingKey) != nullptr;
}

}  // namespace kit::pixel_memory
