/*
 * Converts a camera frame to a Cairo ARGB32 image at the target size in one pass, taking each
 * target pixel from the nearest source pixel by centring target columns and rows on the source
 * grid. Each needed source row is first converted whole into a scratch row of opaque ARGB words,
 * BGRX by copy and YUYV through a fixed-point BT.601 conversion. The target columns are then
 * picked from that row. Frames that fail the size and stride check, and MJPEG frames, give
 * nothing.
 */
#include "kit/media/CameraFrameConverter.h"

#include <cairo.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "kit/graphics/PixelMemory.h"

namespace kit::media {

namespace {

std::uint8_t clampByte(int value) {
  return static_cast<std::uint8_t>(std::clamp(value, 0, 255));
}

// BT.601 limited range, in 8.8 fixed point.
std::uint32_t yuvToXrgb(int y, int u, int v) {
  // Example: y 235 with u and v at 128 gives c = 219 × 298 = 65262, so r = g = b = (65262 + 128)
  // >> 8 = 255, white; y 16 gives 0, black; results outside 0..255 are clamped.
  const int c = (y - 16) * 298;
  const int d = u - 128;
  const int e = v - 128;
  const int r = (c + 409 * e + 128) >> 8;
  const int g = (c - 100 * d - 208 * e + 128) >> 8;
  const int b = (c + 516 * d + 128) >> 8;
  return 0xFF000000u | std::uint32_t{clampByte(r)} << 16 | std::uint32_t{clampByte(g)} << 8 |
         clampByte(b);
}

bool isWellFormed(const CameraFrame& frame) {
  // MJPEG has to be decoded to BGRX first, so it is refused here; an empty size is refused too,
  // which keeps height − 1 below from going negative.
  if (frame.size.isEmpty() || frame.format == CameraPixelFormat::mjpeg) return false;
  const int minimumStride = frame.size.width * (frame.format == CameraPixelFormat::yuyv ? 2 : 4);
  if (frame.stride < minimumStride) return false;
  // YUYV packs pixels in pairs that share U and V, so an odd width would leave half a pair at the
  // end of the row.
  if (frame.format == CameraPixelFormat::yuyv && frame.size.width % 2 != 0) return false;
  // The last row needs only its pixels, not a full stride: 640×480 YUYV with stride 1280 needs
  // 1280 × 479 + 1280 = 614400 bytes.
  const std::size_t needed =
      static_cast<std::size_t>(frame.stride) * static_cast<std::size_t>(frame.size.height - 1) +
      static_cast<std::size_t>(minimumStride);
  return frame.bytes.size() >= needed;
}

/// For each target column, the source column it samples (nearest, centred).
std::vector<int> sourceColumns(int sourceWidth, int targetWidth) {
  std::vector<int> columns(static_cast<std::size_t>(targetWidth));
  for (int x = 0; x < targetWidth; ++x) {
    // Example: 640 source columns to 320 give 1, 3, 5 and so on; 2 source columns to 4 give 0, 0,
    // 1, 1.
    const long long centre = (2LL * x + 1) * sourceWidth / (2LL * targetWidth);
    columns[static_cast<std::size_t>(x)] =
        static_cast<int>(std::min<long long>(centre, sourceWidth - 1));
  }
  return columns;
}

/// Converts one whole source row to opaque ARGB.
void convertSourceRow(const CameraFrame& frame, const std::uint8_t* row, std::uint32_t* out) {
  const int width = frame.size.width;
  if (frame.format == CameraPixelFormat::bgrx) {
    // BGRX bytes are already Cairo's ARGB word layout in memory; the OR only forces the ignored
    // fourth byte to full alpha.
    std::memcpy(out, row, static_cast<std::size_t>(width) * 4);
    for (int x = 0; x < width; ++x) out[x] |= 0xFF000000u;
    return;
  }
  for (int x = 0; x < width; x += 2) {
    // Two bytes a pixel: each four-byte group Y0 U Y1 V gives two pixels that share U and V.
    const std::uint8_t* pair = row + 2 * x;
    out[x] = yuvToXrgb(pair[0], pair[1], pair[3]);
    out[x + 1] = yuvToXrgb(pair[2], pair[1], pair[3]);
  }
}

}  // namespace

std::optional<Image> convertCameraFrame(const CameraFrame& frame, PixelSize target, double scale) {
  if (!isWellFormed(frame)) return std::nullopt;
  if (target.isEmpty()) target = frame.size;
  cairo_surface_t* surface =
      pixel_memory::createImageSurface(CAIRO_FORMAT_ARGB32, target.width, target.height);
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(surface);
    return std::nullopt;
  }
  // Cairo asks for a flush before the data is written directly and for mark_dirty after the
  // writing.
  cairo_surface_flush(surface);
  std::uint8_t* pixels = cairo_image_surface_get_data(surface);
  const int outStride = cairo_image_surface_get_stride(surface);
  const std::vector<int> columns = sourceColumns(frame.size.width, target.width);
  // Each source row is converted once, and a target row that samples the same source row
  // as the one above it is a copy of it: upscaling costs little more than the copy.
  std::vector<std::uint32_t> converted(static_cast<std::size_t>(frame.size.width));
  long long previousSourceY = -1;
  for (int y = 0; y < target.height; ++y) {
    const long long sourceY = std::min<long long>(
        (2LL * y + 1) * frame.size.height / (2LL * target.height), frame.size.height - 1);
    auto* out = reinterpret_cast<std::uint32_t*>(pixels + y * outStride);
    // previousSourceY starts at -1, so row 0 is always converted and the copy never reads row y -
    // 1 before it exists.
    if (sourceY == previousSourceY) {
      std::memcpy(out, pixels + (y - 1) * outStride, static_cast<std::size_t>(target.width) * 4);
      continue;
    }
    previousSourceY = sourceY;
    convertSourceRow(frame, frame.bytes.data() + sourceY * frame.stride, converted.data());
    for (std::size_t x = 0; x < columns.size(); ++x) {
      out[x] = converted[static_cast<std::size_t>(columns[x])];
    }
  }
  cairo_surface_mark_dirty(surface);
  // Every converted pixel carries full alpha (see above).
  Image image = Image::fromOpaqueSurface(surface, scale);
  cairo_surface_destroy(surface);
  return image;
}

}  // namespace kit::media
