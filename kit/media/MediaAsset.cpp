/*
 * Answers questions about a video file by opening a VideoDecoder on it afresh for each call.
 * `inspect` reads the length, shown size and rotation, and opens the file a second time with an
 * AudioDecoder to learn whether it has sound. `firstFrame` decodes one picture at a size fitted to
 * the requested bounds.
 */
#include "kit/media/MediaAsset.h"

#include <algorithm>
#include <cmath>

#include "kit/media/AudioDecoder.h"
#include "kit/media/VideoDecoder.h"

namespace kit::media {
namespace {

// `size` shrunk to fit inside `bounds` with its proportions kept (never enlarged).
PixelSize fitted(PixelSize size, PixelSize bounds) {
  if (bounds.isEmpty() || size.isEmpty()) return size;
  // The smallest of 1 and the two axis ratios keeps the proportions and never enlarges: 1920×1080
  // in 640×640 gives min(1, 0.333, 0.593), so 640×360.
  const double factor = std::min({1.0, static_cast<double>(bounds.width) / size.width,
                                  static_cast<double>(bounds.height) / size.height});
  // Each side stays at least 1, so 4000×1 fitted into 100×100 comes out as 100×1 rather than
  // 100×0.
  return {std::max(1, static_cast<int>(std::lround(size.width * factor))),
          std::max(1, static_cast<int>(std::lround(size.height * factor)))};
}

}  // namespace

std::variant<MediaAsset::Info, std::string> MediaAsset::inspect(const std::filesystem::path& path) {
  auto opened = VideoDecoder::openFile(path);
  if (auto* error = std::get_if<std::string>(&opened)) return *error;
  const auto& decoder = std::get<std::unique_ptr<VideoDecoder>>(opened);
  Info info;
  info.duration = decoder->duration();
  info.size = decoder->displaySize();
  info.rotation = decoder->rotation();
  // Sound counts as present only when the audio open yields the variant's first alternative.
  info.hasSound = AudioDecoder::openFile(path).index() == 0;
  return info;
}

std::variant<Image, std::string> MediaAsset::firstFrame(const std::filesystem::path& path,
                                                        PixelSize maxSize) {
  auto opened = VideoDecoder::openFile(path);
  if (auto* error = std::get_if<std::string>(&opened)) return *error;
  auto& decoder = std::get<std::unique_ptr<VideoDecoder>>(opened);
  auto frame = decoder->decodeFirstFrame(fitted(decoder->displaySize(), maxSize));
  if (!frame) return std::string("The operation couldn\u2019t be completed. (No picture decoded)");
  return frame->image;
}

}  // namespace kit::media
