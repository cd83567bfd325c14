#pragma once
// What decides the paint of a view inside its placed bounds, beyond its geometry: colours,
// border, shadow, content and a running cross-dissolve. Shared by the damage tracker and
// the layer cache, so that both notice the same changes.

#include <cstdint>

#include "kit/ui/DrawingHash.h"

namespace kit {

class View;

/// `hash` with the view's background, border, shadow, contentStamp(), dissolve and
/// backdrop flag added.
DrawingHash& addOwnPaint(DrawingHash& hash, const View& view);

}  // namespace kit
