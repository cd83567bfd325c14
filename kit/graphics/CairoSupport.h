#pragma once
// Small helpers shared by the drawing code: reference-counted Cairo surfaces and the
// rounded-rectangle path with per-corner masks.

#include <cstdint>
#include <memory>
#include <optional>

#include "kit/graphics/Canvas.h"

typedef struct _cairo_surface cairo_surface_t;

namespace kit::cairo_support {

using SurfaceRef = std::shared_ptr<cairo_surface_t>;

/// Takes ownership of one reference to `surface`.
SurfaceRef adoptSurface(cairo_surface_t* surface);
/// Shares `surface`, adding a reference.
SurfaceRef shareSurface(cairo_surface_t* surface);

/// Appends a rounded rectangle to the current path; the radius is capped at half the
/// shorter side, and only the corners in `corners` are rounded.
void appendRoundedRect(cairo_t* cr, const Rect& rect, double radius, CornerMask corners);

/// Remembers `value` on `surface` for as long as its pixels stay as they are: Cairo drops
/// MIME data whenever a surface is drawn into, marked dirty or flushed.
void rememberWhileUnchanged(cairo_surface_t* surface, const char* key, std::uint64_t value);
/// The value remembered under `key`, if the surface has not changed since.
std::optional<std::uint64_t> recallWhileUnchanged(cairo_surface_t* surface, const char* key);

/// Pixels per point along x and y of the context's current transform.
Size deviceScale(cairo_t* cr);

}  // namespace kit::cairo_support
