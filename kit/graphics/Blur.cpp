#include "kit/graphics/Blur.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <tuple>
#include <vector>

#include "kit/graphics/CairoSupport.h"
#include "kit/graphics/Canvas.h"
#include "kit/graphics/LruCache.h"
#include "kit/graphics/PixelMemory.h"

namespace kit {

namespace blur {

namespace {

using Byte = unsigned char;

constexpr const char* kContentHashKey = "application/x-quibo-content-hash";

// Dividing by the box width with a multiply and a shift: the sums stay below 2^32 / 2^24
// of the reciprocal's scale, so 64-bit products never overflow.
struct BoxDivider {
  explicit BoxDivider(int radius)
      : multiplier((std::uint64_t{1} << 24) / static_cast<std::uint64_t>(2 * radius + 1)) {}
  Byte operator()(std::uint32_t sum) const {
    return static_cast<Byte>(std::min<std::uint64_t>(255, (sum * multiplier + (1u << 23)) >> 24));
  }
  std::uint64_t multiplier;
};

// One horizontal box pass over every row, `Channels` bytes per pixel, edges clamped.
template <int Channels>
void boxPassRows(const Byte* source, Byte* target, int width, int height, int stride, int radius) {
  BoxDivider divide(radius);
  int last = width - 1;
  for (int y = 0; y < height; ++y) {
    const Byte* in = source + static_cast<std::ptrdiff_t>(y) * stride;
    Byte* out = target + static_cast<std::ptrdiff_t>(y) * stride;
    for (int c = 0; c < Channels; ++c) {
      auto at = [&](int x) -> std::uint32_t { return in[std::clamp(x, 0, last) * Channels + c]; };
      std::uint32_t sum = at(0) * static_cast<std::uint32_t>(radius + 1);
      for (int i = 1; i <= radius; ++i) sum += at(i);
      for (int x = 0; x < width; ++x) {
        out[x * Channels + c] = divide(sum);
        sum += at(x + radius + 1);
        sum -= at(x - radius);
      }
    }
  }
}

// One vertical box pass, walking down with a running sum per column so that memory is
// read row by row (a column walk would miss the cache on every pixel).
void boxPassColumns(const Byte* source, Byte* target, int rowBytes, int height, int stride,
                    int radius) {
  BoxDivider divide(radius);
  int last = height - 1;
  auto row = [&](int y) {
    return source + static_cast<std::ptrdiff_t>(std::clamp(y, 0, last)) * stride;
  };
  std::vector<std::uint32_t> sums(static_cast<std::size_t>(rowBytes));
  for (int i = 0; i < rowBytes; ++i) sums[i] = row(0)[i] * static_cast<std::uint32_t>(radius + 1);
  for (int y = 1; y <= radius; ++y) {
    const Byte* in = row(y);
    for (int i = 0; i < rowBytes; ++i) sums[i] += in[i];
  }
  for (int y = 0; y < height; ++y) {
    Byte* out = target + static_cast<std::ptrdiff_t>(y) * stride;
    for (int i = 0; i < rowBytes; ++i) out[i] = divide(sums[i]);
    const Byte* entering = row(y + radius + 1);
    const Byte* leaving = row(y - radius);
    for (int i = 0; i < rowBytes; ++i) sums[i] += entering[i] - leaving[i];
  }
}

void blurPixels(Byte* pixels, int width, int height, int stride, int bytesPerPixel, double sigma) {
  if (width <= 0 || height <= 0 || !(sigma > 0)) return;
  auto radii = boxRadiiForSigma(sigma);
  std::vector<Byte> scratch(static_cast<std::size_t>(stride) * height);
  for (int radius : radii) {
    if (radius <= 0) continue;
    if (bytesPerPixel == 4) {
      boxPassRows<4>(pixels, scratch.data(), width, height, stride, radius);
    } else {
      boxPassRows<1>(pixels, scratch.data(), width, height, stride, radius);
    }
    boxPassColumns(scratch.data(), pixels, width * bytesPerPixel, height, stride, radius);
  }
}

}  // namespace

std::array<int, 3> boxRadiiForSigma(double sigma) {
  if (!(sigma > 0)) return {0, 0, 0};
  // Three boxes of widths wl or wl + 2 whose variances add up to sigma^2.
  constexpr int passes = 3;
  double idealWidth = std::sqrt(12 * sigma * sigma / passes + 1);
  int lower = static_cast<int>(std::floor(idealWidth));
  if (lower % 2 == 0) --lower;
  int upper = lower + 2;
  double idealLowerCount =
      (12 * sigma * sigma - passes * lower * lower - 4.0 * passes * lower - 3.0 * passes) /
      (-4.0 * lower - 4);
  int lowerCount = static_cast<int>(std::lround(idealLowerCount));
  std::array<int, 3> radii{};
  for (int i = 0; i < passes; ++i) radii[i] = ((i < lowerCount ? lower : upper) - 1) / 2;
  return radii;
}

void blurSurfaceInPlace(cairo_surface_t* surface, double sigma) {
  if (!surface || cairo_surface_get_type(surface) != CAIRO_SURFACE_TYPE_IMAGE) return;
  auto format = cairo_image_surface_get_format(surface);
  int bytesPerPixel = format == CAIRO_FORMAT_ARGB32 ? 4 : format == CAIRO_FORMAT_A8 ? 1 : 0;
  if (bytesPerPixel == 0) return;
  cairo_surface_flush(surface);
  Byte* data = cairo_image_surface_get_data(surface);
  if (!data) return;
  blurPixels(data, cairo_image_surface_get_width(surface), cairo_image_surface_get_height(surface),
             cairo_image_surface_get_stride(surface), bytesPerPixel, sigma);
  cairo_surface_mark_dirty(surface);
}

std::uint64_t contentHash(cairo_surface_t* surface) {
  // No flush: image surfaces are drawn synchronously, and a flush would drop the MIME
  // data that remembers this hash and the picture's pre-scaled copies.
  const Byte* data = cairo_image_surface_get_data(surface);
  int height = cairo_image_surface_get_height(surface);
  int stride = cairo_image_surface_get_stride(surface);
  if (!data) return 0;
  // Four independent lanes keep the multiplier busy; the image is read once.
  constexpr std::uint64_t prime = 0x9E3779B97F4A7C15ull;
  std::uint64_t lanes[4] = {1, 2, 3, 4};
  std::size_t bytes = static_cast<std::size_t>(stride) * height;
  std::size_t words = bytes / 8;
  std::size_t i = 0;
  for (; i + 4 <= words; i += 4) {
    for (int lane = 0; lane < 4; ++lane) {
      std::uint64_t word;
      std::memcpy(&word, data + (i + lane) * 8, 8);
      lanes[lane] = (lanes[lane] ^ word) * prime;
      lanes[lane] ^= lanes[lane] >> 29;
    }
  }
  std::uint64_t hash = bytes;
  for (; i < words; ++i) {
    std::uint64_t word;
    std::memcpy(&word, data + i * 8, 8);
    hash = (hash ^ word) * prime;
  }
  for (std::size_t b = words * 8; b < bytes; ++b) hash = (hash ^ data[b]) * prime;
  for (auto lane : lanes) hash = (hash ^ lane) * prime;
  return hash ^ (hash >> 31);
}

std::uint64_t rememberedContentHash(cairo_surface_t* surface) {
  if (auto remembered = cairo_support::recallWhileUnchanged(surface, kContentHashKey)) {
    return *remembered;
  }
  const std::uint64_t hash = contentHash(surface);
  cairo_support::rememberWhileUnchanged(surface, kContentHashKey, hash);
  return hash;
}

}  // namespace blur

namespace {

using SurfacePtr = std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)>;

SurfacePtr adopt(cairo_surface_t* surface) {
  return {surface, cairo_surface_destroy};
}

SurfacePtr copyOf(cairo_surface_t* source) {
  int width = cairo_image_surface_get_width(source);
  int height = cairo_image_surface_get_height(source);
  auto copy = adopt(pixel_memory::createImageSurface(CAIRO_FORMAT_ARGB32, width, height));
  cairo_t* cr = cairo_create(copy.get());
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_set_source_surface(cr, source, 0, 0);
  cairo_paint(cr);
  cairo_destroy(cr);
  return copy;
}

// Averages factor x factor blocks (a box filter): exact for premultiplied colour and far
// cheaper than a general resampler on a full-screen picture.
SurfacePtr shrinkByAveraging(cairo_surface_t* source, int factor) {
  int width = cairo_image_surface_get_width(source);
  int height = cairo_image_surface_get_height(source);
  int sourceStride = cairo_image_surface_get_stride(source);
  const unsigned char* in = cairo_image_surface_get_data(source);
  int smallWidth = (width + factor - 1) / factor;
  int smallHeight = (height + factor - 1) / factor;
  auto shrunk =
      adopt(pixel_memory::createImageSurface(CAIRO_FORMAT_ARGB32, smallWidth, smallHeight));
  unsigned char* out = cairo_image_surface_get_data(shrunk.get());
  int targetStride = cairo_image_surface_get_stride(shrunk.get());
  std::vector<std::uint32_t> sums(static_cast<std::size_t>(smallWidth) * 4);
  for (int sy = 0; sy < smallHeight; ++sy) {
    std::fill(sums.begin(), sums.end(), 0);
    int rowEnd = std::min(height, (sy + 1) * factor);
    for (int y = sy * factor; y < rowEnd; ++y) {
      const unsigned char* row = in + static_cast<std::ptrdiff_t>(y) * sourceStride;
      for (int sx = 0; sx < smallWidth; ++sx) {
        std::uint32_t* sum = &sums[static_cast<std::size_t>(sx) * 4];
        int blockEnd = std::min(width, (sx + 1) * factor);
        for (int x = sx * factor; x < blockEnd; ++x) {
          for (int c = 0; c < 4; ++c) sum[c] += row[x * 4 + c];
        }
      }
    }
    int rows = rowEnd - sy * factor;
    unsigned char* target = out + static_cast<std::ptrdiff_t>(sy) * targetStride;
    for (int sx = 0; sx < smallWidth; ++sx) {
      std::uint32_t count =
          static_cast<std::uint32_t>(rows * (std::min(width, (sx + 1) * factor) - sx * factor));
      for (int c = 0; c < 4; ++c)
        target[sx * 4 + c] = static_cast<unsigned char>((sums[sx * 4 + c] + count / 2) / count);
    }
  }
  cairo_surface_mark_dirty(shrunk.get());
  return shrunk;
}

SurfacePtr enlarge(cairo_surface_t* small, int width, int height, int factor) {
  auto large = adopt(pixel_memory::createImageSurface(CAIRO_FORMAT_ARGB32, width, height));
  cairo_t* cr = cairo_create(large.get());
  cairo_scale(cr, factor, factor);
  cairo_set_source_surface(cr, small, 0, 0);
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_BILINEAR);
  cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_paint(cr);
  cairo_destroy(cr);
  return large;
}

// Past a few pixels of deviation, blurring a copy shrunk by a power of two looks the
// same: the detail removed by shrinking is removed by the blur anyway.
int reductionFactor(double sigma) {
  int factor = 1;
  while (factor < 8 && sigma / (factor * 2) >= 2.0) factor *= 2;
  return factor;
}

// The blurred picture at the reduced size it was blurred at, with its scale in pixels per
// point; blurImage enlarges it back, blurImageReduced leaves that to whoever draws it.
struct SmallBlur {
  SurfacePtr surface;
  int factor;
};

SmallBlur blurredSmall(cairo_surface_t* source, double sigma) {
  const int factor = reductionFactor(sigma);
  auto small = factor == 1 ? copyOf(source) : shrinkByAveraging(source, factor);
  blur::blurSurfaceInPlace(small.get(), sigma / factor);
  return {std::move(small), factor};
}

enum class BlurSize { full, reduced };

struct BlurKey {
  std::uint64_t content;
  int width, height;
  long radiusQuarters;
  BlurSize size;
  bool operator==(const BlurKey&) const = default;
};

struct BlurKeyHash {
  std::size_t operator()(const BlurKey& key) const {
    return static_cast<std::size_t>(
        key.content ^ (static_cast<std::uint64_t>(key.radiusQuarters) << 40) ^
        (static_cast<std::uint64_t>(key.width) << 20) ^ static_cast<std::uint64_t>(key.height) ^
        (static_cast<std::uint64_t>(key.size) << 62));
  }
};

// Blur views redraw the same backdrop frame after frame; a few recent results cover a
// screen with a blurred wallpaper and a blurred panel.
LruCache<BlurKey, Image, BlurKeyHash>& blurCache() {
  static LruCache<BlurKey, Image, BlurKeyHash> cache(4);
  return cache;
}

Image blurredImage(const Image& image, double radiusPx, BlurSize size) {
  cairo_surface_t* source = image.surface();
  if (!source || image.widthPx() <= 0 || image.heightPx() <= 0 || !(radiusPx > 0) ||
      cairo_image_surface_get_format(source) != CAIRO_FORMAT_ARGB32) {
    return image;
  }
  BlurKey key{blur::rememberedContentHash(source), image.widthPx(), image.heightPx(),
              std::lround(radiusPx * 4), size};
  if (auto* cached = blurCache().find(key)) return *cached;
  auto small = blurredSmall(source, blur::sigmaForRadius(radiusPx));
  if (size == BlurSize::reduced || small.factor == 1) {
    return blurCache().insert(
        key, Image::fromSurface(small.surface.get(), image.scale() / small.factor));
  }
  // Pixman's bilinear enlargement is vectorised; a plain C++ loop measured three times slower.
  auto large = enlarge(small.surface.get(), image.widthPx(), image.heightPx(), small.factor);
  return blurCache().insert(key, Image::fromSurface(large.get(), image.scale()));
}

}  // namespace

Image blurImage(const Image& image, double radiusPx) {
  return blurredImage(image, radiusPx, BlurSize::full);
}

Image blurImageReduced(const Image& image, double radiusPx) {
  return blurredImage(image, radiusPx, BlurSize::reduced);
}

void drawEnlarged(Canvas& canvas, const Image& reduced, Point origin) {
  if (!reduced.surface() || reduced.widthPx() <= 0 || reduced.heightPx() <= 0) return;
  cairo_t* cr = canvas.context();
  cairo_save(cr);
  cairo_translate(cr, origin.x, origin.y);
  cairo_scale(cr, 1 / reduced.scale(), 1 / reduced.scale());
  cairo_set_source_surface(cr, reduced.surface(), 0, 0);
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_BILINEAR);
  cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
  cairo_paint(cr);
  cairo_restore(cr);
}

}  // namespace kit
