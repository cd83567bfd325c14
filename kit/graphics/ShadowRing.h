#pragma once
// The shadow of an opaque shape. A view with an opaque background paints its rounded
// rectangle right over its own shadow, so compositing the blurred mask under the middle
// of the shape is wasted work: for a card that is nearly all of the mask. This draws only
// the ring around the middle that the fill surely covers, as plain pixel boxes that cairo
// composites fast, and gives every pixel exactly what the whole shadow and the fill give.

#include "kit/graphics/Canvas.h"

namespace kit {

/// Canvas::drawShadow for a shape the caller fills with opaque paint next (same rect,
/// radius and corners): the shadow is clipped to what the fill leaves uncovered.
void drawShadowUnderOpaqueShape(Canvas& canvas, const Rect& rect, double cornerRadius,
                                const Color& color, Size offset, double blurRadius,
                                CornerMask corners = {});

}  // namespace kit
