#pragma once
// Writes sound as a 16-bit PCM WAV file, the format every player and editor reads: how a
// headless run hands over what it played.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace kit::media {

/// The shape of the sound to write.
struct WavFormat {
  int sampleRate = 48000;
  int channels = 2;
};

/// The bytes of a WAV file holding `interleaved` float samples, clipped to -1...1 and
/// rounded to 16 bits. A trailing partial frame is left out.
std::vector<std::uint8_t> encodeWav(std::span<const float> interleaved, WavFormat format);

/// Writes encodeWav() to `path` atomically (folders created); the error text on failure.
std::optional<std::string> writeWavFile(const std::filesystem::path& path,
                                        std::span<const float> interleaved, WavFormat format);

}  // namespace kit::media
