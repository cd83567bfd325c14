#pragma once
// The one sample format every sound is converted to before it reaches an output:
// interleaved 32-bit float stereo at 48 kHz.

#include <cstddef>

namespace kit::media {

/// Output sample rate in frames per second.
inline constexpr int kOutputSampleRate = 48000;
/// Output channels (left, right), interleaved.
inline constexpr int kOutputChannels = 2;

/// Seconds covered by `frames` output frames.
constexpr double secondsForFrames(std::size_t frames) {
  return static_cast<double>(frames) / kOutputSampleRate;
}

}  // namespace kit::media
