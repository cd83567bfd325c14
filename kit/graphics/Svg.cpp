// Rendering SVG resources with librsvg at the pixel size a screen needs, so vector
// artwork stays sharp at every scale.
#include <cairo.h>

#include <cmath>

#include "kit/foundation/Console.h"
#include "kit/graphics/CairoSupport.h"
#include "kit/graphics/Canvas.h"
#include "kit/graphics/PixelMemory.h"
#include "kit/graphics/RsvgLibrary.h"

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

using HandlePtr = std::unique_ptr<RsvgHandle, GObjectUnref>;

// Only reached after openSvg found the library.
const RsvgApi& rsvg() {
  return *RsvgLibrary::api();
}

// Always a local path: the by-name loader would also take a URL and fetch it.
HandlePtr openSvg(const std::string& path, GError** error) {
  if (!RsvgLibrary::api()) {
    *error =
        g_error_new_literal(G_FILE_ERROR, G_FILE_ERROR_NOENT, RsvgLibrary::loadError().c_str());
    return nullptr;
  }
  std::unique_ptr<GFile, GObjectUnref> file(g_file_new_for_path(path.c_str()));
  return HandlePtr(
      rsvg().rsvg_handle_new_from_gfile_sync(file.get(), RSVG_HANDLE_FLAGS_NONE, nullptr, error));
}

// The size in points the SVG asks for: its width and height, else its viewBox.
std::optional<Size> pointSize(RsvgHandle* handle) {
  rsvg().rsvg_handle_set_dpi(handle, 72);  // one SVG pixel is one point
  double width = 0, height = 0;
  if (rsvg().rsvg_handle_get_intrinsic_size_in_pixels(handle, &width, &height) && width > 0 &&
      height > 0) {
    return Size{width, height};
  }
  gboolean hasViewBox = false;
  RsvgRectangle viewBox{};
  rsvg().rsvg_handle_get_intrinsic_dimensions(handle, nullptr, nullptr, nullptr, nullptr,
                                              &hasViewBox, &viewBox);
  if (hasViewBox && viewBox.width > 0 && viewBox.height > 0) {
    return Size{viewBox.width, viewBox.height};
  }
  return std::nullopt;
}

std::optional<Image> render(RsvgHandle* handle, const std::string& path, Size size, double scale) {
  double widthPx = std::round(size.width * scale);
  double heightPx = std::round(size.height * scale);
  if (!(widthPx >= 1 && heightPx >= 1 && widthPx <= kLargestSidePx && heightPx <= kLargestSidePx)) {
    console::log("svg: refused size for " + path);
    return std::nullopt;
  }
  auto surface = cairo_support::adoptSurface(pixel_memory::createImageSurface(
      CAIRO_FORMAT_ARGB32, static_cast<int>(widthPx), static_cast<int>(heightPx)));
  cairo_t* cr = cairo_create(surface.get());
  RsvgRectangle viewport{0, 0, widthPx, heightPx};
  GError* error = nullptr;
  bool rendered = rsvg().rsvg_handle_render_document(handle, cr, &viewport, &error);
  cairo_destroy(cr);
  if (!rendered) {
    logFailure(path, error);
    return std::nullopt;
  }
  return Image::fromSurface(surface.get(), scale);
}

}  // namespace

std::optional<Image> renderSvg(const std::string& path, Size size, double scale) {
  GError* error = nullptr;
  auto handle = openSvg(path, &error);
  if (!handle) {
    logFailure(path, error);
    return std::nullopt;
  }
  return render(handle.get(), path, size, scale);
}

// Read once for both the size and the drawing: parsing is most of an icon's cost.
std::optional<Image> renderSvgAtItsSize(const std::string& path, double scale) {
  GError* error = nullptr;
  auto handle = openSvg(path, &error);
  if (!handle) {
    console::log("image: cannot read " + path + ": " + (error ? error->message : "unknown error"));
    if (error) g_error_free(error);
    return std::nullopt;
  }
  auto size = pointSize(handle.get());
  if (!size) {
    console::log("image: " + path + " gives no size");
    return std::nullopt;
  }
  return render(handle.get(), path, *size, scale);
}

}  // namespace kit
