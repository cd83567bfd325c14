#pragma once
// Camera-style JPEGs for tests and benchmarks: a JPEG with an EXIF block (APP1) holding an
// orientation and a small JPEG thumbnail, as phone cameras write them. Pictures are drawn by
// gdk-pixbuf from a pattern function.

#include <gdk-pixbuf/gdk-pixbuf.h>

#include <cstdint>
#include <functional>
#include <string>

namespace test_support {

struct Rgb {
  std::uint8_t r, g, b;
};

/// A `width` x `height` JPEG at quality 90 whose pixel (x, y) is `colour(x, y)`.
inline std::string patternJpeg(int width, int height,
                               const std::function<Rgb(int x, int y)>& colour) {
  GdkPixbuf* pixbuf = gdk_pixbuf_new(GDK_COLORSPACE_RGB, FALSE, 8, width, height);
  guchar* pixels = gdk_pixbuf_get_pixels(pixbuf);
  const int stride = gdk_pixbuf_get_rowstride(pixbuf);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const Rgb c = colour(x, y);
      guchar* p = pixels + static_cast<std::ptrdiff_t>(y) * stride + x * 3;
      p[0] = c.r;
      p[1] = c.g;
      p[2] = c.b;
    }
  }
  gchar* buffer = nullptr;
  gsize size = 0;
  gdk_pixbuf_save_to_buffer(pixbuf, &buffer, &size, "jpeg", nullptr, "quality", "90", nullptr);
  g_object_unref(pixbuf);
  std::string bytes(buffer, size);
  g_free(buffer);
  return bytes;
}

/// The EXIF APP1 payload ("Exif\0\0" and a little-endian TIFF block): IFD0 with the
/// orientation, IFD1 pointing at `thumbnail` (none when empty).
inline std::string exifBlock(int orientation, const std::string& thumbnail) {
  std::string tiff = std::string("II*\0", 4);
  auto u16 = [&tiff](std::uint32_t v) {
    tiff += static_cast<char>(v & 0xFF);
    tiff += static_cast<char>(v >> 8 & 0xFF);
  };
  auto u32 = [&](std::uint32_t v) {
    u16(v & 0xFFFF);
    u16(v >> 16);
  };
  auto entry = [&](std::uint16_t tag, std::uint16_t type, std::uint32_t value) {
    u16(tag);
    u16(type);
    u32(1);
    if (type == 3) {
      u16(value);
      u16(0);
    } else {
      u32(value);
    }
  };
  u32(8);  // IFD0 right after the header
  const std::uint32_t ifd1 = thumbnail.empty() ? 0 : 8 + 2 + 12 + 4;
  u16(1);
  entry(0x0112, 3, static_cast<std::uint32_t>(orientation));
  u32(ifd1);
  if (!thumbnail.empty()) {
    const std::uint32_t data = ifd1 + 2 + 2 * 12 + 4;
    u16(2);
    entry(0x0201, 4, data);
    entry(0x0202, 4, static_cast<std::uint32_t>(thumbnail.size()));
    u32(0);
    tiff += thumbnail;
  }
  return std::string("Exif\0\0", 6) + tiff;
}

/// `jpeg` with `app1` inserted as its first segment after the start marker.
inline std::string withApp1(const std::string& jpeg, const std::string& app1) {
  const std::size_t length = app1.size() + 2;
  std::string segment = "\xFF\xE1";
  segment += static_cast<char>(length >> 8);
  segment += static_cast<char>(length & 0xFF);
  return jpeg.substr(0, 2) + segment + app1 + jpeg.substr(2);
}

}  // namespace test_support
