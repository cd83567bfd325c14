// A picture the user picks (caller photo, wallpapers): any bytes decode to a picture or
// to nothing, and a decoded picture can be read and encoded again.
#include <cstddef>
#include <cstdint>
#include <span>

#include "fuzz/QuietConsole.h"
#include "kit/graphics/Image.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const QuietConsole quiet;
  auto image = kit::Image::fromBytes(std::span(data, size));
  if (!image) return 0;
  if (image->widthPx() <= 0 || image->heightPx() <= 0) __builtin_trap();
  image->pixel(image->widthPx() - 1, image->heightPx() - 1);
  // Re-encoding costs time in proportion to the pixels; small pictures are enough.
  if (static_cast<long>(image->widthPx()) * image->heightPx() <= 4096) image->encodePng();
  return 0;
}
