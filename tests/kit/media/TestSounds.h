#pragma once
// Sounds made by the tests themselves: sine tones written as WAV by code, other formats
// converted from them with the ffmpeg command when it is installed, and measurements of
// what an output recorded.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <span>
#include <string>
#include <vector>

namespace test_sounds {

struct Tone {
  double seconds = 1.0;
  double frequency = 440.0;
  int sampleRate = 48000;
  int channels = 2;
  double amplitude = 0.5;
};

/// 16-bit PCM WAV bytes of a sine tone (every channel the same).
inline std::vector<std::uint8_t> wavBytes(const Tone& tone) {
  const auto frames = static_cast<std::uint32_t>(std::lround(tone.seconds * tone.sampleRate));
  const auto channels = static_cast<std::uint16_t>(tone.channels);
  const std::uint32_t dataSize = frames * channels * 2;
  std::vector<std::uint8_t> bytes;
  auto put = [&](std::uint32_t value, int size) {
    for (int i = 0; i < size; ++i) bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
  };
  auto tag = [&](const char* text) {
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<std::uint8_t>(text[i]));
  };
  tag("RIFF");
  put(36 + dataSize, 4);
  tag("WAVE");
  tag("fmt ");
  put(16, 4);
  put(1, 2);  // PCM
  put(channels, 2);
  put(static_cast<std::uint32_t>(tone.sampleRate), 4);
  put(static_cast<std::uint32_t>(tone.sampleRate) * channels * 2, 4);
  put(channels * 2u, 2);
  put(16, 2);
  tag("data");
  put(dataSize, 4);
  for (std::uint32_t frame = 0; frame < frames; ++frame) {
    const double value =
        tone.amplitude * std::sin(2 * std::numbers::pi * tone.frequency * frame / tone.sampleRate);
    const auto sample = static_cast<std::int16_t>(std::lround(value * 32767));
    for (int channel = 0; channel < channels; ++channel) {
      put(static_cast<std::uint16_t>(sample), 2);
    }
  }
  return bytes;
}

/// Writes a WAV tone to `path` (creating folders) and returns the path.
inline std::filesystem::path writeWav(const std::filesystem::path& path, const Tone& tone = {}) {
  std::filesystem::create_directories(path.parent_path());
  const auto bytes = wavBytes(tone);
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
  return path;
}

/// True when the ffmpeg command can be run.
inline bool hasFfmpeg() {
  static const bool found = std::system("ffmpeg -version >/dev/null 2>&1") == 0;
  return found;
}

/// Converts `source` to `target` (format from its extension) with the ffmpeg command;
/// false when that failed or ffmpeg is missing.
inline bool convert(const std::filesystem::path& source, const std::filesystem::path& target) {
  if (!hasFfmpeg()) return false;
  const std::string command = "ffmpeg -nostdin -loglevel error -y -i '" + source.string() + "' '" +
                              target.string() + "' >/dev/null 2>&1";
  return std::system(command.c_str()) == 0 && std::filesystem::exists(target);
}

/// Root mean square of interleaved samples.
inline double rms(std::span<const float> samples) {
  if (samples.empty()) return 0;
  double sum = 0;
  for (float sample : samples) sum += static_cast<double>(sample) * sample;
  return std::sqrt(sum / static_cast<double>(samples.size()));
}

/// True when left and right are the same in every frame.
inline bool isMono(std::span<const float> interleaved) {
  for (std::size_t i = 0; i + 1 < interleaved.size(); i += 2) {
    if (interleaved[i] != interleaved[i + 1]) return false;
  }
  return true;
}

}  // namespace test_sounds
