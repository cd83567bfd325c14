#pragma once
// A camera as a source reports it: an identifier the source opens it by, a name for people
// and the side of the device it faces, when the hardware says so.

#include <string>

namespace kit::media {

/// The camera a screen asks for.
enum class CameraPosition { front, back };

/// Where a camera says it sits.
enum class CameraLocation { unknown, front, back, external };

struct CameraDevice {
  std::string id;    // what the source opens ("/dev/video0", a node id, "test-front")
  std::string name;  // the device's own name ("Integrated Camera")
  CameraLocation location = CameraLocation::unknown;
  bool operator==(const CameraDevice&) const = default;
};

}  // namespace kit::media
