#pragma once
// PNG encoding tuned for speed: screenshots and frames are written while a script or a
// test waits for them, and a 1170 x 2532 frame through Cairo's writer (zlib's default
// level, every filter tried per row) took longer than drawing it. The files come out
// larger, not different: decoding gives back the same pixels.

#include <cairo.h>

#include <cstdint>
#include <vector>

namespace kit::png_encoder {

/// `surface` (an image surface) as PNG bytes: ARGB32 as 8-bit RGBA with the alpha
/// premultiplication undone, RGB24 as opaque RGBA; other formats through Cairo's own writer.
/// Empty when it cannot be encoded.
std::vector<std::uint8_t> encode(cairo_surface_t* surface);

}  // namespace kit::png_encoder
