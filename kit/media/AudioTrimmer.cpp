/*
 * Trims a sound by decoding it block by block and keeping only the frames between the start and
 * end frame indices. Each kept stereo frame is averaged to mono and passed to an AudioFileWriter,
 * which is finished only when decoding succeeded. trimInBackground runs the same work on a
 * detached thread and reports through the main run loop.
 */
#include "kit/media/AudioTrimmer.h"

#include <algorithm>
#include <cmath>
#include <thread>
#include <variant>
#include <vector>

#include "kit/foundation/RunLoop.h"
#include "kit/media/AudioDecoder.h"
#include "kit/media/AudioFileWriter.h"
#include "kit/media/AudioFormat.h"

namespace kit::media {

namespace {

constexpr std::size_t kReadFrames = 4800;

// Returns the extension without its dot, so ".m4a" gives "m4a"; returns nothing for no extension
// or a bare dot.
std::optional<std::string> typeHint(const std::filesystem::path& file) {
  const std::string extension = file.extension().string();
  if (extension.size() < 2) return std::nullopt;
  return extension.substr(1);
}

}  // namespace

std::optional<std::string> AudioTrimmer::trim(const std::filesystem::path& source, double start,
                                              double end,
                                              const std::filesystem::path& destination) {
  // Seconds become frame indices, with a negative start counting as 0; the end is exclusive, so
  // equal indices make an empty selection.
  const auto first = std::llround(std::max(0.0, start) * kOutputSampleRate);
  const auto last = std::llround(end * kOutputSampleRate);
  if (!(last > first)) return std::string("The selection is empty.");
  auto opened = AudioDecoder::openFile(source, typeHint(source));
  if (auto* failure = std::get_if<std::string>(&opened)) return *failure;
  auto& decoder = *std::get<std::unique_ptr<AudioDecoder>>(opened);
  auto created = AudioFileWriter::create(destination);
  if (auto* failure = std::get_if<std::string>(&created)) return *failure;
  auto& writer = *std::get<std::unique_ptr<AudioFileWriter>>(created);

  decoder.start();
  std::vector<float> buffer(kReadFrames * kOutputChannels);
  std::vector<float> mono;
  long long position = 0;  // frame index of buffer[0]
  while (position < last) {
    const std::size_t read = decoder.read(buffer, AudioDecoder::Wait::forData);
    if (read == 0) break;
    // from and to index into this block: with first 10000, position 9600 and 4800 frames read,
    // from is 400 and to is min(last, 14400) - 9600.
    const long long from = std::max(first, position) - position;
    const long long to =
        std::min<long long>(last, position + static_cast<long long>(read)) - position;
    mono.clear();
    for (long long frame = from; frame < to; ++frame) {
      const auto index = static_cast<std::size_t>(frame) * kOutputChannels;
      mono.push_back((buffer[index] + buffer[index + 1]) / 2);
    }
    if (!mono.empty()) {
      if (auto failure = writer.write(mono)) return failure;
    }
    position += static_cast<long long>(read);
  }
  if (decoder.endedWithError()) return std::string("The sound could not be decoded to its end.");
  // Nothing written and decoding never reaching first means the sound ended before the selection
  // began.
  if (writer.sampleCount() == 0 && position <= first) {
    return std::string("The selection starts after the end of the sound.");
  }
  return writer.finish();
}

std::shared_ptr<void> AudioTrimmer::trimInBackground(const std::filesystem::path& source,
                                                     double start, double end,
                                                     const std::filesystem::path& destination,
                                                     Done done) {
  // The token only decides whether done runs; dropping it does not stop the trim, which still
  // writes the destination.
  auto token = std::make_shared<int>(0);
  std::weak_ptr<int> wanted = token;
  std::thread([=] {
    auto result = trim(source, start, end, destination);
    RunLoop::main().async([wanted, done, result] {
      if (wanted.lock()) done(result);
    });
  }).detach();
  return token;
}

}  // namespace kit::media
