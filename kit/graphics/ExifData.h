#pragma once
// The two things a photo's EXIF block (a JPEG's APP1 segment) tells the picture code: how
// the camera held the phone (the orientation tag), and where the small JPEG the camera
// stored beside the photo lies (IFD1's JPEG thumbnail), which shows long before the photo
// itself is decoded. Every offset is checked against the block: a damaged or forged block
// gives the defaults, never a read outside it.

#include <cstddef>
#include <cstdint>
#include <span>

namespace kit {

struct ExifData {
  /// The EXIF orientation (1 = upright, 2-8 the mirrored and rotated ones).
  int orientation = 1;
  /// The embedded JPEG thumbnail's bytes, a view into the parsed block (empty if none).
  std::span<const std::uint8_t> thumbnail;

  /// Parses an APP1 payload (starting "Exif\0\0"); defaults when it is not one.
  static ExifData parse(std::span<const std::uint8_t> app1);
};

}  // namespace kit
