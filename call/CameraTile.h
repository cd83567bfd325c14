#pragma once
// The look of a video call screen's camera tile: rounded, with the tile shadow, its
// picture clipped to the rounded corners.

#include "call/FLCameraView.h"

/// Rounds `camera` by `radius` with the tile shadow, and its picture by `previewRadius`,
/// clipped.
void styleCameraTile(FLCameraView& camera, double radius, double previewRadius);
