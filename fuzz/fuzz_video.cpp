// A video the user imports as a video message: FFmpeg opens any bytes or says why not, and
// an opened video gives its first picture and decodes to its end without a fault.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "fuzz/QuietConsole.h"
#include "kit/media/VideoDecoder.h"

using kit::media::VideoDecoder;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const QuietConsole quiet;
  if (size == 0) return 0;
  // The first byte picks the file type the name would suggest, as the app passes it.
  static const char* const kHints[] = {nullptr, "mp4", "mov", "m4v", "webm"};
  const char* hint = kHints[data[0] % (sizeof kHints / sizeof kHints[0])];
  std::vector<std::uint8_t> bytes(data + 1, data + size);
  auto opened = VideoDecoder::openData(std::move(bytes),
                                       hint ? std::optional<std::string>(hint) : std::nullopt);
  auto* decoder = std::get_if<std::unique_ptr<VideoDecoder>>(&opened);
  if (!decoder) return 0;
  // Small pictures: the scaling is not what is under test, the parsing and decoding are.
  (*decoder)->setTargetSize({48, 64});
  (*decoder)->decodeFirstFrame({48, 64});
  (*decoder)->start();
  for (int frame = 0; frame < 60; ++frame) {
    if (!(*decoder)->pop(VideoDecoder::Wait::forData)) break;
  }
  return 0;
}
