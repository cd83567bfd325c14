// Rendering SVG resources with librsvg at the pixel size a screen needs, so vector
// artwork stays sharp at every scale.
#include <cairo.h>
#include <librsvg/rsvg.h>

#include <cmath>

#include "kit/foundation/Console.h"
#include "kit/graphics/CairoSupport.h"
#include "kit/graphics/Canvas.h"
#include "kit/graphics/PixelMemory.h"

namespace kit {

namespace {

constexpr double kLargestSidePx = 8192;

struct GObjectUnref {
  void operator()(gpointer object) const { g_object_unref(object); }
};

void logFailure(const std::string& path, GError* error) {
  console::log("svg: cannot render " + path + ": " + (error ? error->message : "unknown error"));
  if (error) g_error_free(error);
}

}  // namespace

std::optional<Image> renderSvg(const std::string& path, Size size, double scale) {
  double widthPx = std::round(size.width * scale);
  double heightPx = std::round(size.height * scale);
  if (!(widthPx >= 1 && heightPx >= 1 && widthPx <= kLargestSidePx && heightPx <= kLargestSidePx)) {
    console::log("svg: refused size for " + path);
    return std::nullopt;
  }
  GError* error = nullptr;
  // Always a local path: the by-name loader would also take a URL and fetch it.
  std::unique_ptr<GFile, GObjectUnref> file(g_file_new_for_path(path.c_str()));
  std::unique_ptr<RsvgHandle, GObjectUnref> handle(
      rsvg_handle_new_from_gfile_sync(file.get(), RSVG_HANDLE_FLAGS_NONE, nullptr, &error));
  if (!handle) {
    logFailure(path, error);
    return std::nullopt;
  }
  auto surface = cairo_support::adoptSurface(pixel_memory::createImageSurface(
      CAIRO_FORMAT_ARGB32, static_cast<int>(widthPx), static_cast<int>(heightPx)));
  cairo_t* cr = cairo_create(surface.get());
  RsvgRectangle viewport{0, 0, widthPx, heightPx};
  bool rendered = rsvg_handle_render_document(handle.get(), cr, &viewport, &error);
  cairo_destroy(cr);
  if (!rendered) {
    logFailure(path, error);
    return std::nullopt;
  }
  return Image::fromSurface(surface.get(), scale);
}

}  // namespace kit
