#pragma once
// Which camera is the front one and which the back one. Phones report where each camera
// sits (a PipeWire node's location, V4L2's orientation control); a laptop's webcam often
// does not, and then its name usually tells ("Front Camera", "rear"), and failing that the
// order does: the first camera counts as the front one, the second as the back one.

#include <optional>
#include <string_view>
#include <vector>

#include "kit/media/CameraDevice.h"

namespace kit::media {

/// The position a camera's name suggests, if any ("front", "user", "selfie", "facetime";
/// "back", "rear", "world", "environment"), ignoring case.
std::optional<CameraPosition> positionFromName(std::string_view name);

/// The camera for `position` among `devices` (in the order the source lists them), or
/// nothing when there is none: a reported location first, then the name, then the order.
std::optional<CameraDevice> selectCamera(const std::vector<CameraDevice>& devices,
                                         CameraPosition position);

}  // namespace kit::media
