#pragma once
// Image surfaces whose pixels live in memory we map ourselves.
//
// A full frame at 1170 x 2532 pixels is 11.8 MB. Fresh memory of that size is handed out
// zeroed page by page on first touch, and on a virtual machine each of those ~2,900 page
// faults is expensive: at start-up, when every surface is new, they were a quarter of the
// time to the first frame. Large pixel buffers are therefore mapped with transparent huge
// pages advised (2 MB at a time, where the system allows it), which turns thousands of
// faults into a handful. Small surfaces keep Cairo's own allocation.

#include <cairo.h>

#include <cstddef>

namespace kit::pixel_memory {

/// Buffers at least this large are mapped with huge pages advised.
inline constexpr std::size_t kMappedFromBytes = std::size_t{1} << 20;

/// A new image surface, zeroed like `cairo_image_surface_create`'s (transparent black),
/// and like it an error surface (check `cairo_surface_status`) when it cannot be made.
cairo_surface_t* createImageSurface(cairo_format_t format, int width, int height);

/// Whether `surface`'s pixels were mapped by `createImageSurface`.
bool isMapped(cairo_surface_t* surface);

}  // namespace kit::pixel_memory
