#pragma once
// An immutable picture: premultiplied 32-bit ARGB pixels (Cairo's native layout) and a
// scale (pixels per point). Copies share the pixels.
//
// Decoding accepts PNG and JPEG (and whatever else gdk-pixbuf reads); anything that is
// not a readable image gives nothing, never a crash.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "kit/graphics/Geometry.h"

typedef struct _cairo_surface cairo_surface_t;

namespace kit {

class Image {
 public:
  /// Decodes a file; nothing when it is missing or not a readable image.
  static std::optional<Image> fromFile(const std::filesystem::path& path, double scale = 1.0);
  /// Decodes a file at most `longestSidePx` pixels on its longer side (thumbnails): JPEG
  /// decodes straight at a fraction of its size, so a camera photo costs a fraction of
  /// its full memory and time. Nothing when it is missing or not a readable image.
  static std::optional<Image> fromFileFitting(const std::filesystem::path& path, int longestSidePx,
                                              double scale = 1.0);
  /// Decodes a file just large enough that its shorter side covers `shortestSidePx` (a
  /// square thumbnail's side): a 12-megapixel JPEG decodes at an eighth of its size.
  static std::optional<Image> fromFileCovering(const std::filesystem::path& path,
                                               int shortestSidePx, double scale = 1.0);
  /// Decodes bytes; nothing when they are not a readable image.
  static std::optional<Image> fromBytes(std::span<const std::uint8_t> bytes, double scale = 1.0);
  /// A picture of `widthPx` x `heightPx` pixels filled with one premultiplied ARGB value.
  static Image filled(int widthPx, int heightPx, std::uint32_t argb, double scale = 1.0);
  /// The application resource <name>: a PNG made for resourceScale() (images/, then
  /// icons/, with @2x/@3x suffixes) when there is one; else icons/<name>.svg or
  /// images/<name>.svg drawn at that scale and the SVG's own size in points; else the
  /// nearest other PNG variant (a denser one first). Nothing when the package lacks it.
  static std::optional<Image> resource(std::string_view name);
  /// The application resource <name> as resource() finds it; a missing one is a packaging fault
  /// that stops the app.
  static Image named(std::string_view name);
  /// The scale resources are looked up and drawn for: the screen's, which the screen
  /// (kit/ui/Screen.h) hands down whenever it is configured; 3 until then.
  static double resourceScale();
  /// Sets the resource scale; an unusable one (zero, negative, NaN) leaves it as it was.
  static void setResourceScale(double scale);

  /// Width in pixels.
  int widthPx() const;
  /// Height in pixels.
  int heightPx() const;
  /// Pixels per point.
  double scale() const { return scale_; }
  /// Size in points (pixels / scale).
  Size size() const;
  /// True when every pixel is known to be opaque (decoded with no pixel less, a video or
  /// camera picture, an opaque fill): drawn over something, it hides it wholly.
  /// False only means nobody knows.
  bool isOpaque() const { return opaque_; }
  /// The resource name the image was loaded from ("" for decoded or drawn images).
  const std::string& resourceName() const { return resourceName_; }

  /// The premultiplied ARGB pixel at (x, y), in pixels.
  std::uint32_t pixel(int x, int y) const;
  /// Encodes as PNG; empty on failure.
  std::vector<std::uint8_t> encodePng() const;
  /// Writes a PNG file atomically; returns the error text on failure.
  std::optional<std::string> writePng(const std::filesystem::path& path) const;

  /// The Cairo image surface holding the pixels (shared; do not draw into it).
  cairo_surface_t* surface() const { return surface_.get(); }
  /// Wraps an existing Cairo image surface (takes a reference).
  static Image fromSurface(cairo_surface_t* surface, double scale = 1.0);
  /// Wraps a surface whose every pixel the caller knows to be opaque (takes a reference).
  static Image fromOpaqueSurface(cairo_surface_t* surface, double scale = 1.0);

 private:
  Image(std::shared_ptr<cairo_surface_t> surface, double scale, bool opaque = false)
      : surface_(std::move(surface)), scale_(scale), opaque_(opaque) {}
  static std::optional<Image> decodeFile(const std::filesystem::path& path, int longestSidePx,
                                         int shortestSidePx, double scale);
  static std::optional<Image> loadResource(const std::filesystem::path& path, double scale,
                                           std::string_view name);

  std::shared_ptr<cairo_surface_t> surface_;
  double scale_ = 1.0;
  bool opaque_ = false;
  std::string resourceName_;
};

}  // namespace kit
