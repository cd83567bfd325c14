#include "kit/graphics/Image.h"

#include <cairo.h>
#include <gdk-pixbuf/gdk-pixbuf.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstring>

#include "kit/foundation/Bundle.h"
#include "kit/foundation/Console.h"
#include "kit/foundation/FileSystem.h"
#include "kit/graphics/Canvas.h"
#include "kit/graphics/JpegDecoder.h"
#include "kit/graphics/PixelMemory.h"
#include "kit/graphics/PngEncoder.h"

namespace kit {

namespace {

struct GObjectUnref {
  void operator()(gpointer object) const { g_object_unref(object); }
};
template <typename T>
using GObjectPtr = std::unique_ptr<T, GObjectUnref>;

std::shared_ptr<cairo_surface_t> adoptSurface(cairo_surface_t* surface) {
  return {surface, cairo_surface_destroy};
}

bool isUsableScale(double scale) {
  return std::isfinite(scale) && scale > 0;
}

// A scale that cannot divide sizes (zero, negative, NaN) would poison every layout.
double saneScale(double scale) {
  return isUsableScale(scale) ? scale : 1.0;
}

// Decoders may look resources up off the main thread.
std::atomic<double> currentResourceScale{3.0};

// The largest picture decoded: above today's 108-megapixel phone cameras, and about 1 GB
// with its pixel copy. A few bytes can claim 65535 x 65535 pixels, which the loader would
// otherwise allocate (11 GB) before reading a single one.
constexpr std::int64_t kMaxPixels = std::int64_t{1} << 27;

// The longest side a picture is decoded at: twice a phone screen's height in pixels, so
// a caller photo or wallpaper still looks sharp. JPEG decodes larger pictures straight at
// a fraction of their size, which costs a fraction of the time: a 136-byte file claiming
// 4096 x 32570 pixels took 14 s and 790 MB at full size.
constexpr int kMaxDecodedSide = 8192;

// What the loader may allocate: the longest side decoded, and the reason a picture was
// refused before its pixels were read.
struct SizeLimit {
  int longestSide = kMaxDecodedSide;
  int shortestSide = 0;  // when set: decode just large enough to cover this (thumbnails)
  std::string tooLarge;
  int decodedBottom = 0;  // the lowest row the loader filled in
};

// Some loaders (PNG) close a file cut off in its pixels without an error and hand out a
// picture whose missing rows are blank; the rows they report filled tell.
void noteDecodedRows(GdkPixbufLoader*, int, int y, int, int height, gpointer data) {
  auto* limit = static_cast<SizeLimit*>(data);
  limit->decodedBottom = std::max(limit->decodedBottom, y + height);
}

// Told the picture's size before its pixels are allocated: a picture over the limit is
// scaled to nothing, which makes the loader give up at once, and remembered so that
// decoding fails with a clear error whatever the format's loader does with that size. A
// picture longer than the limit's side is decoded scaled down to it.
void limitPictureSize(GdkPixbufLoader* loader, int width, int height, gpointer data) {
  auto* limit = static_cast<SizeLimit*>(data);
  if (std::int64_t{width} * height > kMaxPixels) {
    limit->tooLarge =
        "picture too large (" + std::to_string(width) + " x " + std::to_string(height) + " pixels)";
    gdk_pixbuf_loader_set_size(loader, 0, 0);
    return;
  }
  const int longest = std::max(width, height);
  double factor = static_cast<double>(limit->longestSide) / longest;
  if (limit->shortestSide > 0) {
    factor = std::min(factor, static_cast<double>(limit->shortestSide) / std::min(width, height));
  }
  if (factor >= 1) return;
  gdk_pixbuf_loader_set_size(loader, std::max(1, static_cast<int>(std::lround(width * factor))),
                             std::max(1, static_cast<int>(std::lround(height * factor))));
}

// gdk-pixbuf's BMP reader grows its buffer to whatever header length the file claims
// (gigabytes for a JPEG with "BM" in front) before it looks at the picture's size, so
// the header length is checked here against the lengths Windows bitmaps actually use.
bool claimsImpossibleBitmapHeader(std::span<const std::uint8_t> bytes) {
  if (bytes.size() < 18 || bytes[0] != 'B' || bytes[1] != 'M') return false;
  // It does the same with the offset of the pixels, which must lie inside the file.
  const std::uint32_t pixelsOffset = bytes[10] | (bytes[11] << 8) | (bytes[12] << 16) |
                                     (static_cast<std::uint32_t>(bytes[13]) << 24);
  if (pixelsOffset > bytes.size()) return true;
  const std::uint32_t headerLength = bytes[14] | (bytes[15] << 8) | (bytes[16] << 16) |
                                     (static_cast<std::uint32_t>(bytes[17]) << 24);
  constexpr std::array<std::uint32_t, 8> kKnownLengths = {12, 16, 40, 52, 56, 64, 108, 124};
  if (std::find(kKnownLengths.begin(), kKnownLengths.end(), headerLength) == kKnownLengths.end()) {
    return true;
  }
  // And with the colour table the header's count of colours claims (four bytes an entry,
  // right after the header), which must lie inside the file too.
  if (headerLength < 40 || bytes.size() < 50) return false;
  const std::uint64_t coloursUsed = bytes[46] | (bytes[47] << 8) | (bytes[48] << 16) |
                                    (static_cast<std::uint32_t>(bytes[49]) << 24);
  return 14 + headerLength + 4 * coloursUsed > bytes.size();
}

// Feeds the bytes to gdk-pixbuf's incremental loader. The loader is always closed, even
// after a failed write, because an unclosed loader warns on the console when it is freed.
GObjectPtr<GdkPixbuf> decodePixbuf(std::span<const std::uint8_t> bytes, std::string& error,
                                   int longestSide = kMaxDecodedSide, int shortestSide = 0) {
  if (claimsImpossibleBitmapHeader(bytes)) {
    error = "not a bitmap: its header claims more than the file holds";
    return nullptr;
  }
  GObjectPtr<GdkPixbufLoader> loader(gdk_pixbuf_loader_new());
  SizeLimit limit{std::clamp(longestSide, 1, kMaxDecodedSide), std::max(0, shortestSide), {}};
  g_signal_connect(loader.get(), "size-prepared", G_CALLBACK(limitPictureSize), &limit);
  g_signal_connect(loader.get(), "area-updated", G_CALLBACK(noteDecodedRows), &limit);
  GError* failure = nullptr;
  bool written = gdk_pixbuf_loader_write(loader.get(), bytes.data(), bytes.size(), &failure);
  GError* closeFailure = nullptr;
  bool closed = gdk_pixbuf_loader_close(loader.get(), written ? &closeFailure : nullptr);
  if (!limit.tooLarge.empty()) {
    error = limit.tooLarge;
    if (failure) g_error_free(failure);
    if (closeFailure) g_error_free(closeFailure);
    return nullptr;
  }
  if (!written || !closed) {
    GError* reported = failure ? failure : closeFailure;
    error = reported ? reported->message : "not an image";
    if (failure) g_error_free(failure);
    if (closeFailure) g_error_free(closeFailure);
    return nullptr;
  }
  GdkPixbuf* pixbuf = gdk_pixbuf_loader_get_pixbuf(loader.get());
  if (!pixbuf) {
    error = "not an image";
    return nullptr;
  }
  if (limit.decodedBottom < gdk_pixbuf_get_height(pixbuf)) {
    error = "picture cut off after " + std::to_string(limit.decodedBottom) + " of " +
            std::to_string(gdk_pixbuf_get_height(pixbuf)) + " rows";
    return nullptr;
  }
  // Cameras store portrait photos sideways and say so in EXIF; show them upright.
  return GObjectPtr<GdkPixbuf>(gdk_pixbuf_apply_embedded_orientation(pixbuf));
}

// Cairo keeps native-endian 32-bit words with alpha-premultiplied colour.
std::uint32_t premultipliedArgb(const guchar* rgba, bool hasAlpha) {
  std::uint32_t alpha = hasAlpha ? rgba[3] : 255;
  auto premultiply = [alpha](std::uint32_t channel) { return (channel * alpha + 127) / 255; };
  return alpha << 24 | premultiply(rgba[0]) << 16 | premultiply(rgba[1]) << 8 |
         premultiply(rgba[2]);
}

// Also tells whether every pixel came out opaque: pictures made with an alpha channel they
// do not use (rendered banners, screenshots) then hide what lies under them too.
std::shared_ptr<cairo_surface_t> surfaceFromPixbuf(const GdkPixbuf* pixbuf, bool& opaque) {
  int width = gdk_pixbuf_get_width(pixbuf);
  int height = gdk_pixbuf_get_height(pixbuf);
  int channels = gdk_pixbuf_get_n_channels(pixbuf);
  bool hasAlpha = gdk_pixbuf_get_has_alpha(pixbuf);
  int sourceStride = gdk_pixbuf_get_rowstride(pixbuf);
  const guchar* source = gdk_pixbuf_read_pixels(pixbuf);

  auto surface = adoptSurface(pixel_memory::createImageSurface(CAIRO_FORMAT_ARGB32, width, height));
  if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) return nullptr;
  cairo_surface_flush(surface.get());
  unsigned char* target = cairo_image_surface_get_data(surface.get());
  int targetStride = cairo_image_surface_get_stride(surface.get());
  std::uint32_t allAlpha = 0xFF000000u;
  for (int y = 0; y < height; ++y) {
    const guchar* in = source + static_cast<std::ptrdiff_t>(y) * sourceStride;
    auto* out =
        reinterpret_cast<std::uint32_t*>(target + static_cast<std::ptrdiff_t>(y) * targetStride);
    for (int x = 0; x < width; ++x) {
      out[x] = premultipliedArgb(in + x * channels, hasAlpha);
      allAlpha &= out[x];
    }
  }
  opaque = width > 0 && height > 0 && (allAlpha >> 24) == 0xFF;
  cairo_surface_mark_dirty(surface.get());
  return surface;
}

struct ScaledVariant {
  const char* suffix;
  double scale;
};

// Variants to try, best first: the screen's own scale, then a denser one (shrinking
// looks better than enlarging), then whatever remains.
std::array<ScaledVariant, 3> variantsForScreenScale(double screenScale) {
  if (screenScale >= 3) return {{{"@3x", 3}, {"@2x", 2}, {"", 1}}};
  if (screenScale >= 2) return {{{"@2x", 2}, {"@3x", 3}, {"", 1}}};
  return {{{"", 1}, {"@2x", 2}, {"@3x", 3}}};
}

// A picture resource for one scale variant: pictures first, then icons drawn ahead of
// time from their SVG (tools/render-icons.sh).
std::optional<std::filesystem::path> pngResourcePath(std::string_view name,
                                                     const ScaledVariant& variant) {
  for (const char* folder : {"images", "icons"}) {
    if (auto path = Bundle::main().path(folder, std::string(name) + variant.suffix, "png")) {
      return path;
    }
  }
  return std::nullopt;
}

// Vector artwork (icons, then pictures) drawn at the screen's scale.
std::optional<Image> svgResource(const std::string& name) {
  for (const char* folder : {"icons", "images"}) {
    auto path = Bundle::main().path(folder, name, "svg");
    if (!path) continue;
    return renderSvgAtItsSize(path->string(), Image::resourceScale());
  }
  return std::nullopt;
}

}  // namespace

std::optional<Image> Image::fromFile(const std::filesystem::path& path, double scale) {
  return fromFileFitting(path, kMaxDecodedSide, scale);
}

std::optional<Image> Image::fromFileFitting(const std::filesystem::path& path, int longestSidePx,
                                            double scale) {
  return decodeFile(path, longestSidePx, 0, scale);
}

std::optional<Image> Image::fromFileCovering(const std::filesystem::path& path, int shortestSidePx,
                                             double scale) {
  return decodeFile(path, kMaxDecodedSide, shortestSidePx, scale);
}

std::optional<Image> Image::decodeFile(const std::filesystem::path& path, int longestSidePx,
                                       int shortestSidePx, double scale) {
  // Thumbnails of JPEGs (camera photos, the bulk of a library) are streamed through
  // libjpeg at the smallest size that covers them; anything it does not take (CMYK,
  // damage) goes the general way below, which says why it fails.
  if (shortestSidePx > 0) {
    auto jpeg = jpeg_decoder::decodeCovering(
        path, shortestSidePx, std::clamp(longestSidePx, 1, kMaxDecodedSide), kMaxPixels);
    if (!jpeg.tooLarge.empty()) {
      console::log("image: cannot decode " + path.string() + ": " + jpeg.tooLarge);
      return std::nullopt;
    }
    if (jpeg.image) return Image(jpeg.image->surface_, saneScale(scale), true);
  }
  auto bytes = fs::readBytes(path);
  if (!bytes) {
    console::log("image: cannot read " + path.string());
    return std::nullopt;
  }
  std::string error;
  auto pixbuf =
      bytes->empty() ? nullptr : decodePixbuf(*bytes, error, longestSidePx, shortestSidePx);
  if (!pixbuf) {
    console::log("image: cannot decode " + path.string() + ": " +
                 (error.empty() ? "empty file" : error));
    return std::nullopt;
  }
  bool opaque = false;
  auto surface = surfaceFromPixbuf(pixbuf.get(), opaque);
  if (!surface) return std::nullopt;
  return Image(std::move(surface), saneScale(scale), opaque);
}

std::optional<Image> Image::fromBytes(std::span<const std::uint8_t> bytes, double scale) {
  if (bytes.empty()) return std::nullopt;
  std::string error;
  auto pixbuf = decodePixbuf(bytes, error);
  if (!pixbuf) {
    console::log("image: cannot decode " + std::to_string(bytes.size()) + " bytes: " + error);
    return std::nullopt;
  }
  bool opaque = false;
  auto surface = surfaceFromPixbuf(pixbuf.get(), opaque);
  if (!surface) return std::nullopt;
  return Image(std::move(surface), saneScale(scale), opaque);
}

Image Image::filled(int widthPx, int heightPx, std::uint32_t argb, double scale) {
  int width = std::max(widthPx, 0);
  int height = std::max(heightPx, 0);
  auto surface = adoptSurface(pixel_memory::createImageSurface(CAIRO_FORMAT_ARGB32, width, height));
  cairo_surface_flush(surface.get());
  unsigned char* data = cairo_image_surface_get_data(surface.get());
  int stride = cairo_image_surface_get_stride(surface.get());
  for (int y = 0; data && y < height; ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
    std::fill(row, row + width, argb);
  }
  cairo_surface_mark_dirty(surface.get());
  const bool opaque = width > 0 && height > 0 && (argb >> 24) == 0xFF;
  return Image(std::move(surface), saneScale(scale), opaque);
}

std::optional<Image> Image::resource(std::string_view name) {
  if (auto refused = fs::checkFileName(name)) {
    console::log("image: refused resource name \"" + std::string(name) + "\": " + *refused);
    return std::nullopt;
  }
  const double screenScale = resourceScale();
  const auto variants = variantsForScreenScale(screenScale);
  // A picture made for this exact scale is the cheapest to load; then vector artwork,
  // sharp at any scale; then the nearest other picture, resampled.
  const bool exactFirst = variants.front().scale == screenScale;
  if (exactFirst) {
    if (auto path = pngResourcePath(name, variants.front())) {
      return loadResource(*path, variants.front().scale, name);
    }
  }
  if (auto drawn = svgResource(std::string(name))) {
    drawn->resourceName_ = std::string(name);
    return drawn;
  }
  for (std::size_t i = exactFirst ? 1 : 0; i < variants.size(); ++i) {
    if (auto path = pngResourcePath(name, variants[i])) {
      return loadResource(*path, variants[i].scale, name);
    }
  }
  return std::nullopt;
}

std::optional<Image> Image::loadResource(const std::filesystem::path& path, double scale,
                                         std::string_view name) {
  auto image = fromFile(path, scale);
  if (image) image->resourceName_ = std::string(name);
  return image;
}

double Image::resourceScale() {
  return currentResourceScale.load(std::memory_order_relaxed);
}

void Image::setResourceScale(double scale) {
  if (isUsableScale(scale)) currentResourceScale.store(scale, std::memory_order_relaxed);
}

Image Image::named(std::string_view name) {
  auto image = resource(name);
  if (!image) console::fatal("missing image resource " + std::string(name));
  return *std::move(image);
}

int Image::widthPx() const {
  return cairo_image_surface_get_width(surface_.get());
}

int Image::heightPx() const {
  return cairo_image_surface_get_height(surface_.get());
}

Size Image::size() const {
  return {widthPx() / scale_, heightPx() / scale_};
}

std::uint32_t Image::pixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= widthPx() || y >= heightPx()) return 0;
  cairo_surface_flush(surface_.get());
  const unsigned char* data = cairo_image_surface_get_data(surface_.get());
  if (!data) return 0;
  int stride = cairo_image_surface_get_stride(surface_.get());
  std::uint32_t value = 0;
  std::memcpy(&value, data + static_cast<std::ptrdiff_t>(y) * stride + x * 4, sizeof value);
  return value;
}

std::vector<std::uint8_t> Image::encodePng() const {
  return png_encoder::encode(surface_.get());
}

std::optional<std::string> Image::writePng(const std::filesystem::path& path) const {
  auto bytes = encodePng();
  if (bytes.empty()) {
    std::string error = "cannot encode " + path.string() + " as PNG";
    console::log("image: " + error);
    return error;
  }
  return fs::writeAtomically(path, std::span<const std::uint8_t>(bytes));
}

Image Image::fromSurface(cairo_surface_t* surface, double scale) {
  if (!surface || cairo_surface_get_type(surface) != CAIRO_SURFACE_TYPE_IMAGE) {
    return filled(0, 0, 0, scale);
  }
  return Image(adoptSurface(cairo_surface_reference(surface)), saneScale(scale));
}

Image Image::fromOpaqueSurface(cairo_surface_t* surface, double scale) {
  Image image = fromSurface(surface, scale);
  image.opaque_ = image.widthPx() > 0 && image.heightPx() > 0;
  return image;
}

}  // namespace kit
