#pragma once
// librsvg, opened on first use instead of linked. With its XML and Unicode libraries it
// cost about 10 ms of loading on every start, while the icons of the first screens come
// as pictures drawn ahead of time (tools/render-icons.sh); SVG is only drawn for other
// scales and artwork without pictures.

#include <librsvg/rsvg.h>

#include <string>

namespace kit {

// Every librsvg function the SVG renderer uses.
#define KIT_RSVG_FUNCTIONS(X)                 \
  X(rsvg_handle_new_from_gfile_sync)          \
  X(rsvg_handle_set_dpi)                      \
  X(rsvg_handle_get_intrinsic_size_in_pixels) \
  X(rsvg_handle_get_intrinsic_dimensions)     \
  X(rsvg_handle_render_document)

/// librsvg's functions, under their own names.
struct RsvgApi {
#define KIT_RSVG_FIELD(name) decltype(&::name) name = nullptr;
  KIT_RSVG_FUNCTIONS(KIT_RSVG_FIELD)
#undef KIT_RSVG_FIELD
};

class RsvgLibrary {
 public:
  /// The functions, opening the library on the first call (thread-safe). Null when it
  /// cannot be opened; `loadError` says why.
  static const RsvgApi* api();
  /// Why `api()` is null; empty otherwise.
  static std::string loadError();
};

}  // namespace kit
