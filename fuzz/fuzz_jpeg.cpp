// A camera photo in the photo picker: its EXIF block is parsed from the file's first
// kilobytes, its embedded thumbnail decoded for the first paint, and the photo decoded at
// an eighth of its size, all from bytes the user's camera (or anyone) wrote. Any bytes
// give a picture or nothing, never a read outside the file.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "fuzz/QuietConsole.h"
#include "kit/graphics/ExifData.h"
#include "kit/graphics/JpegDecoder.h"

namespace {

// The decoder reads paths; one memory-backed file, rewritten for every input.
const std::string& scratchPath() {
  static const std::string path = "/proc/self/fd/" + std::to_string(memfd_create("fuzz-jpeg", 0));
  return path;
}

void rewrite(const std::uint8_t* data, std::size_t size) {
  const int fd = std::stoi(scratchPath().substr(sizeof("/proc/self/fd/") - 1));
  if (ftruncate(fd, 0) != 0 || pwrite(fd, data, size, 0) != static_cast<ssize_t>(size))
    __builtin_trap();
}

void checkPicture(const std::optional<kit::Image>& image) {
  if (!image) return;
  if (image->widthPx() <= 0 || image->heightPx() <= 0) __builtin_trap();
  image->pixel(image->widthPx() - 1, image->heightPx() - 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const QuietConsole quiet;
  // The APP1 payload alone, as the picker's EXIF reader sees it.
  const auto exif = kit::ExifData::parse(std::span(data, size));
  if (!exif.thumbnail.empty() &&
      (exif.thumbnail.data() < data || exif.thumbnail.data() + exif.thumbnail.size() > data + size))
    __builtin_trap();

  rewrite(data, size);
  checkPicture(kit::jpeg_decoder::exifThumbnail(scratchPath()));
  // A small cell and a pixel limit keep each input quick, as the picker's limits do.
  checkPicture(kit::jpeg_decoder::decodeCovering(scratchPath(), 64, 256, 1 << 22).image);
  return 0;
}
