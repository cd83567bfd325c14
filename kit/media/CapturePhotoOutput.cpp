/*
 * Writes the next still picture of a capture session to a PNG file, first reduced with cairo to at
 * most 1280 pixels on its longer side unless high resolution is enabled.
 */
#include "kit/media/CapturePhotoOutput.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>

namespace kit::media {

namespace {

constexpr int kReducedLongSide = 1280;

// Example: a 1920×1080 photo gets factor 1280/1920 ≈ 0.667 and becomes 1280×720. A photo already
// 1280 or less on its longer side is returned as it is.
Image reduced(const Image& photo) {
  const int longSide = std::max(photo.widthPx(), photo.heightPx());
  if (longSide <= kReducedLongSide) return photo;
  const double factor = static_cast<double>(kReducedLongSide) / longSide;
  // max(1, …) keeps a very thin photo at least one pixel across after rounding.
  const int width = std::max(1, static_cast<int>(std::lround(photo.widthPx() * factor)));
  const int height = std::max(1, static_cast<int>(std::lround(photo.heightPx() * factor)));
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  cairo_t* cr = cairo_create(surface);
  cairo_scale(cr, factor, factor);
  cairo_set_source_surface(cr, photo.surface(), 0, 0);
  cairo_paint(cr);
  cairo_destroy(cr);
  Image small = Image::fromSurface(surface, photo.scale());
  cairo_surface_destroy(surface);
  return small;
}

}  // namespace

void CapturePhotoOutput::capturePhoto(const std::filesystem::path& file, Completion completion) {
  auto session = session_.lock();
  if (!session) {
    completion("The camera is not running");
    return;
  }
  session->captureStill([file, completion = std::move(completion),
                         highResolution = highResolution_](std::optional<Image> still) {
    if (!still) {
      completion("The camera gave no picture");
      return;
    }
    completion(highResolution ? still->writePng(file) : reduced(*still).writePng(file));
  });
}

}  // namespace kit::media
