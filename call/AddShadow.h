#pragma once
// The soft drop shadow of the call screens' floating tiles (the camera tile, the
// encryption panel): black, radius 2, opacity 0.4, one point down. The look is the app's,
// so it lives here rather than in the kit, which only offers the layer's shadow settings.

#include "kit/ui/View.h"

/// Gives `view`'s layer the tile shadow.
void addShadow(kit::View& view);
