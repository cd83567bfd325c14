#pragma once
// Helpers for the recorder, waveform and trim tests: counting what a file decodes to, and
// waiting (in real time, bounded) for a worker's answer on the main loop.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <vector>

#include "kit/foundation/RunLoop.h"
#include "kit/media/AudioDecoder.h"
#include "kit/media/AudioFormat.h"

namespace recorder_test {

/// Frames `file` decodes to at the output rate, or -1 when it does not open.
inline long long decodedFrames(const std::filesystem::path& file) {
  auto opened = kit::media::AudioDecoder::openFile(file, "m4a");
  if (std::holds_alternative<std::string>(opened)) {
    ADD_FAILURE() << std::get<std::string>(opened);
    return -1;
  }
  auto& decoder = *std::get<std::unique_ptr<kit::media::AudioDecoder>>(opened);
  decoder.start();
  std::vector<float> buffer(4800 * kit::media::kOutputChannels);
  long long frames = 0;
  while (auto read = decoder.read(buffer, kit::media::AudioDecoder::Wait::forData)) {
    frames += static_cast<long long>(read);
  }
  return frames;
}

/// Runs the main loop until `done` holds (at most 30 s of real time).
inline bool waitUntil(const std::function<bool()>& done) {
  for (int i = 0; i < 300 && !done(); ++i) {
    kit::RunLoop::main().waitForQueued(0.1);
    kit::RunLoop::main().advance(0);
  }
  return done();
}

/// Names of the files in `folder`, hidden ones included.
inline std::vector<std::string> fileNames(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace recorder_test
