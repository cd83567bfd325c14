/*
 * Encodes Cairo image surfaces as PNG. ARGB32 and RGB24 surfaces are converted row by row to
 * straight 8-bit RGBA, using a shared unpremultiply table, and written through libpng into a byte
 * vector with fast settings. Any other format goes through Cairo's PNG stream writer. Every
 * failure path yields an empty vector.
 */
#include "kit/graphics/PngEncoder.h"

#include <png.h>

#include <array>
#include <csetjmp>

namespace kit::png_encoder {
namespace {

// Cairo's stream callback; the closure is the vector that encodeWithCairo passes in.
cairo_status_t appendToVector(void* closure, const unsigned char* data, unsigned int length) {
  auto* bytes = static_cast<std::vector<std::uint8_t>*>(closure);
  bytes->insert(bytes->end(), data, data + length);
  return CAIRO_STATUS_SUCCESS;
}

// A failed write discards whatever was already appended.
std::vector<std::uint8_t> encodeWithCairo(cairo_surface_t* surface) {
  std::vector<std::uint8_t> bytes;
  if (cairo_surface_write_to_png_stream(surface, appendToVector, &bytes) != CAIRO_STATUS_SUCCESS) {
    return {};
  }
  return bytes;
}

// value * 255 / alpha, rounded, for every alpha: one table lookup per channel.
using UnpremultiplyTable = std::array<std::array<std::uint8_t, 256>, 256>;

const UnpremultiplyTable& unpremultiplyTable() {
  // Built once on first use; static initialisation is thread-safe. The alpha 0 row stays zero from
  // built{}, so fully transparent pixels come out as 0,0,0,0.
  static const UnpremultiplyTable table = [] {
    UnpremultiplyTable built{};
    for (unsigned alpha = 1; alpha < 256; ++alpha) {
      for (unsigned value = 0; value < 256; ++value) {
        // Rounded division: alpha 128 and value 64 give (16320 + 64) / 128 = 128. A premultiplied
        // value above its alpha is clamped to 255.
        unsigned straight = (value * 255 + alpha / 2) / alpha;
        built[alpha][value] = static_cast<std::uint8_t>(straight > 255 ? 255 : straight);
      }
    }
    return built;
  }();
  return table;
}

// Cairo keeps native-endian 32-bit words, alpha in the top byte, colour premultiplied.
void straightRgbaRow(const std::uint32_t* in, int width, bool hasAlpha, std::uint8_t* out) {
  const auto& table = unpremultiplyTable();
  for (int x = 0; x < width; ++x, out += 4) {
    const std::uint32_t word = in[x];
    // RGB24 leaves the top byte unused, so its alpha is forced to opaque instead of being read.
    const unsigned alpha = hasAlpha ? word >> 24 : 255;
    const std::uint8_t red = word >> 16 & 0xFF, green = word >> 8 & 0xFF, blue = word & 0xFF;
    // Opaque pixels skip the table, since dividing by 255 and multiplying by 255 leaves them as
    // they are.
    if (alpha == 255) {
      out[0] = red, out[1] = green, out[2] = blue;
    } else {
      const auto& row = table[alpha];
      out[0] = row[red], out[1] = row[green], out[2] = row[blue];
    }
    out[3] = static_cast<std::uint8_t>(alpha);
  }
}

struct Pixels {
  const unsigned char* data;
  int width;
  int height;
  int stride;
  bool hasAlpha;
};

// libpng's write callback; the io pointer is the vector given to png_set_write_fn.
void appendToBytes(png_structp png, png_bytep data, png_size_t length) {
  auto* bytes = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
  bytes->insert(bytes->end(), data, data + length);
}

// libpng takes a flush callback, but writes go straight into memory, so there is nothing to flush.
void flushNothing(png_structp) {}

// libpng reports errors by jumping back to the setjmp below, so this function keeps no
// object that needs its destructor between the two: the buffers belong to the caller.
bool writeRows(const Pixels& pixels, std::vector<std::uint8_t>& row,
               std::vector<std::uint8_t>& bytes) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  // setjmp returns nonzero when libpng jumps back after an error, so both paths release the
  // structures and report failure.
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_set_write_fn(png, &bytes, appendToBytes, flushNothing);
  // Fastest zlib level and one cheap filter: most of the time went into trying all five
  // filters on every row and compressing hard.
  png_set_compression_level(png, 1);
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
  png_set_IHDR(png, info, static_cast<png_uint_32>(pixels.width),
               static_cast<png_uint_32>(pixels.height), 8, PNG_COLOR_TYPE_RGB_ALPHA,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
  png_write_info(png, info);
  for (int y = 0; y < pixels.height; ++y) {
    // Rows are addressed by stride, which can be larger than width * 4.
    const auto* words = reinterpret_cast<const std::uint32_t*>(
        pixels.data + static_cast<std::ptrdiff_t>(y) * pixels.stride);
    straightRgbaRow(words, pixels.width, pixels.hasAlpha, row.data());
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

std::vector<std::uint8_t> encode(cairo_surface_t* surface) {
  // A null or non-image surface gives an empty vector.
  if (!surface || cairo_surface_get_type(surface) != CAIRO_SURFACE_TYPE_IMAGE) return {};
  const cairo_format_t format = cairo_image_surface_get_format(surface);
  if (format != CAIRO_FORMAT_ARGB32 && format != CAIRO_FORMAT_RGB24) {
    return encodeWithCairo(surface);
  }
  // Flushing first makes pending drawing reach the pixel data that is read below.
  cairo_surface_flush(surface);
  const int width = cairo_image_surface_get_width(surface);
  const int height = cairo_image_surface_get_height(surface);
  const unsigned char* data = cairo_image_surface_get_data(surface);
  if (!data || width <= 0 || height <= 0) return encodeWithCairo(surface);
  const Pixels pixels{data, width, height, cairo_image_surface_get_stride(surface),
                      format == CAIRO_FORMAT_ARGB32};

  std::vector<std::uint8_t> bytes;
  // One row buffer of width * 4 bytes is reused for every row.
  std::vector<std::uint8_t> row(static_cast<std::size_t>(width) * 4);
  if (!writeRows(pixels, row, bytes)) return {};
  return bytes;
}

}  // namespace kit::png_encoder
