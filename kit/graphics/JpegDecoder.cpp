#include "kit/graphics/JpegDecoder.h"

#include <cairo.h>

// libjpeg's header needs FILE and size_t declared first.
#include <cstdio>
// clang-format off
#include <jpeglib.h>
#include <jerror.h>
// clang-format on

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <memory>
#include <span>
#include <vector>

#include "kit/graphics/ExifData.h"
#include "kit/graphics/PixelMemory.h"

namespace kit::jpeg_decoder {

namespace {

// Cairo's ARGB32 is a native-endian word: B, G, R, A in memory on little-endian machines.
#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
constexpr J_COLOR_SPACE kCairoLayout = JCS_EXT_BGRA;
#else
constexpr J_COLOR_SPACE kCairoLayout = JCS_EXT_ARGB;
#endif

// An EXIF thumbnail's shape may differ this much from the photo's before it is refused.
constexpr double kShapeTolerance = 0.05;

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

// libjpeg reports fatal errors through a callback that must not return: it jumps back to
// the decode step that started the call. Warnings are noted, not printed.
struct ErrorManager {
  jpeg_error_mgr base;
  std::jmp_buf jump;
  bool cutOff;
};

[[noreturn]] void onFatalError(j_common_ptr info) {
  std::longjmp(reinterpret_cast<ErrorManager*>(info->err)->jump, 1);
}

void onMessage(j_common_ptr info, int level) {
  if (level < 0 && info->err->msg_code == JWRN_JPEG_EOF) {
    reinterpret_cast<ErrorManager*>(info->err)->cutOff = true;
  }
}

// One decode's state. It lives in the caller's frame, so that the jump out of libjpeg
// crosses no frame with objects to destroy; the steps below hold only plain values.
struct Decode {
  jpeg_decompress_struct info{};
  ErrorManager error{};
  int orientation = 1;
  std::vector<std::uint8_t> thumbnail;  // the EXIF thumbnail, when asked for
  cairo_surface_t* surface = nullptr;
  std::FILE* file = nullptr;             // the source: a file,
  std::span<const std::uint8_t> memory;  // or bytes in memory

  Decode() {
    info.err = jpeg_std_error(&error.base);
    error.base.error_exit = onFatalError;
    error.base.emit_message = onMessage;
  }
  ~Decode() {
    jpeg_destroy_decompress(&info);
    if (surface) cairo_surface_destroy(surface);
  }
  Decode(const Decode&) = delete;
  Decode& operator=(const Decode&) = delete;
};

// Reads the header and the EXIF block (orientation, and the thumbnail's bytes when
// `keepThumbnail`).
bool readHeader(Decode& decode, bool keepThumbnail) {
  if (setjmp(decode.error.jump)) return false;
  jpeg_create_decompress(&decode.info);
  if (decode.file) {
    jpeg_stdio_src(&decode.info, decode.file);
  } else {
    jpeg_mem_src(&decode.info, decode.memory.data(), decode.memory.size());
  }
  jpeg_save_markers(&decode.info, JPEG_APP0 + 1, 0xFFFF);
  if (jpeg_read_header(&decode.info, TRUE) != JPEG_HEADER_OK) return false;
  for (auto* marker = decode.info.marker_list; marker; marker = marker->next) {
    if (marker->marker != JPEG_APP0 + 1) continue;
    const auto exif = ExifData::parse({marker->data, marker->data_length});
    decode.orientation = exif.orientation;
    if (keepThumbnail) decode.thumbnail.assign(exif.thumbnail.begin(), exif.thumbnail.end());
    break;
  }
  return true;
}

// The eighths libjpeg scales by: the fewest that still cover `shortestSide`.
void chooseScale(jpeg_decompress_struct& info, int shortestSide, int longestSide) {
  const double shorter = std::min(info.image_width, info.image_height);
  const double longer = std::max(info.image_width, info.image_height);
  int eighths = static_cast<int>(std::ceil(shortestSide * 8.0 / shorter));
  eighths = std::clamp(eighths, 1, 8);
  while (eighths > 1 && longer * eighths / 8 > longestSide) --eighths;
  info.scale_num = static_cast<unsigned>(eighths);
  info.scale_denom = 8;
}

// Decodes the pixels into a new surface of Cairo's layout.
bool readPixels(Decode& decode, int shortestSide, int longestSide) {
  if (setjmp(decode.error.jump)) return false;
  auto& info = decode.info;
  info.out_color_space = kCairoLayout;
  chooseScale(info, shortestSide, longestSide);
  jpeg_start_decompress(&info);
  decode.surface =
      pixel_memory::createImageSurface(CAIRO_FORMAT_ARGB32, static_cast<int>(info.output_width),
                                       static_cast<int>(info.output_height));
  if (cairo_surface_status(decode.surface) != CAIRO_STATUS_SUCCESS) return false;
  cairo_surface_flush(decode.surface);
  unsigned char* pixels = cairo_image_surface_get_data(decode.surface);
  const int stride = cairo_image_surface_get_stride(decode.surface);
  while (info.output_scanline < info.output_height) {
    JSAMPROW row = pixels + static_cast<std::ptrdiff_t>(info.output_scanline) * stride;
    if (jpeg_read_scanlines(&info, &row, 1) != 1) return false;
  }
  jpeg_finish_decompress(&info);
  cairo_surface_mark_dirty(decode.surface);
  return !decode.error.cutOff;
}

std::unique_ptr<std::FILE, FileCloser> openJpeg(const std::filesystem::path& path) {
  std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rbe"));
  if (!file) return nullptr;
  unsigned char magic[3] = {};
  if (std::fread(magic, 1, 3, file.get()) != 3 || magic[0] != 0xFF || magic[1] != 0xD8 ||
      magic[2] != 0xFF) {
    return nullptr;
  }
  std::rewind(file.get());
  return file;
}

// The decoded surface, handed to an Image (which takes its own reference).
Image takeImage(Decode& decode) {
  Image image = Image::fromOpaqueSurface(decode.surface);
  return image;
}

}  // namespace

bool isJpeg(const std::filesystem::path& path) {
  return openJpeg(path) != nullptr;
}

Result decodeCovering(const std::filesystem::path& path, int shortestSidePx, int longestSidePx,
                      std::int64_t maxPixels) {
  auto file = openJpeg(path);
  if (!file) return {};
  Decode decode;
  decode.file = file.get();
  if (!readHeader(decode, false)) return {};
  const auto& info = decode.info;
  if (std::int64_t{info.image_width} * info.image_height > maxPixels) {
    return {std::nullopt, "picture too large (" + std::to_string(info.image_width) + " x " +
                              std::to_string(info.image_height) + " pixels)"};
  }
  if (!readPixels(decode, std::max(1, shortestSidePx), std::max(1, longestSidePx))) return {};
  return {orientedImage(takeImage(decode), decode.orientation), {}};
}

std::optional<Image> exifThumbnail(const std::filesystem::path& path) {
  auto file = openJpeg(path);
  if (!file) return std::nullopt;
  Decode photo;
  photo.file = file.get();
  if (!readHeader(photo, true) || photo.thumbnail.empty()) return std::nullopt;

  Decode thumbnail;
  thumbnail.memory = photo.thumbnail;
  // A thumbnail is a few hundred pixels a side: anything near a photo's size is damage.
  constexpr int kLargestThumbnailSide = 1024;
  if (!readHeader(thumbnail, false) || thumbnail.info.image_width > kLargestThumbnailSide ||
      thumbnail.info.image_height > kLargestThumbnailSide ||
      !readPixels(thumbnail, kLargestThumbnailSide, kLargestThumbnailSide)) {
    return std::nullopt;
  }
  const double photoShape =
      static_cast<double>(photo.info.image_width) / std::max(1u, photo.info.image_height);
  const double thumbnailShape =
      static_cast<double>(thumbnail.info.output_width) / std::max(1u, thumbnail.info.output_height);
  if (std::abs(thumbnailShape / photoShape - 1) > kShapeTolerance) return std::nullopt;
  // The thumbnail is stored as the sensor saw it, like the photo: the photo's orientation
  // turns it upright.
  return orientedImage(takeImage(thumbnail), photo.orientation);
}

Image orientedImage(const Image& image, int orientation) {
  if (orientation < 2 || orientation > 8) return image;
  const double w = image.widthPx(), h = image.heightPx();
  const bool turned = orientation >= 5;
  // Where each source pixel lands: x' = xx*x + xy*y + x0, y' = yx*x + yy*y + y0.
  struct Placement {
    double xx, yx, xy, yy, x0, y0;
  };
  const Placement placements[] = {
      {-1, 0, 0, 1, w, 0},   // 2: mirrored left to right
      {-1, 0, 0, -1, w, h},  // 3: upside down
      {1, 0, 0, -1, 0, h},   // 4: mirrored top to bottom
      {0, 1, 1, 0, 0, 0},    // 5: mirrored along the diagonal
      {0, 1, -1, 0, h, 0},   // 6: turned a quarter clockwise
      {0, -1, -1, 0, h, w},  // 7: mirrored along the other diagonal
      {0, -1, 1, 0, 0, w},   // 8: turned a quarter anticlockwise
  };
  const auto& p = placements[orientation - 2];
  cairo_surface_t* target = pixel_memory::createImageSurface(
      CAIRO_FORMAT_ARGB32, static_cast<int>(turned ? h : w), static_cast<int>(turned ? w : h));
  cairo_t* cr = cairo_create(target);
  cairo_matrix_t matrix;
  cairo_matrix_init(&matrix, p.xx, p.yx, p.xy, p.yy, p.x0, p.y0);
  cairo_transform(cr, &matrix);
  cairo_set_source_surface(cr, image.surface(), 0, 0);
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_paint(cr);
  cairo_destroy(cr);
  Image upright = image.isOpaque() ? Image::fromOpaqueSurface(target, image.scale())
                                   : Image::fromSurface(target, image.scale());
  cairo_surface_destroy(target);
  return upright;
}

}  // namespace kit::jpeg_decoder
