/*
 * Encodes interleaved float samples as a 16-bit PCM WAV: a 44-byte RIFF header written field by
 * field in little-endian order, then each sample clipped and rounded to a signed 16-bit value.
 * writeWavFile creates the parent folders first and returns the first error text it meets.
 */
#include "kit/media/WavFile.h"

#include <algorithm>
#include <cmath>

#include "kit/foundation/FileSystem.h"

namespace kit::media {
namespace {

constexpr std::uint32_t kBytesPerSample = 2;
constexpr std::uint32_t kHeaderSize = 44;

class LittleEndianWriter {
 public:
  explicit LittleEndianWriter(std::vector<std::uint8_t>& bytes) : bytes_(bytes) {}
  void tag(const char (&text)[5]) {
    for (int i = 0; i < 4; ++i) bytes_.push_back(static_cast<std::uint8_t>(text[i]));
  }
  void u16(std::uint32_t value) { put(value, 2); }
  void u32(std::uint32_t value) { put(value, 4); }

 private:
  // Writes the low `size` bytes of value, least significant first, so u16(1) appends 01 00.
  void put(std::uint32_t value, int size) {
    for (int i = 0; i < size; ++i) bytes_.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
  }
  std::vector<std::uint8_t>& bytes_;
};

std::int16_t toPcm16(float sample) {
  // NaN would make lround undefined; it is silence.
  const float clipped = std::isnan(sample) ? 0.0f : std::clamp(sample, -1.0f, 1.0f);
  // Scales to ±32767, so -1 becomes -32767 rather than -32768, and 0.5 gives 16383.5, which lround
  // rounds away from zero to 16384.
  return static_cast<std::int16_t>(std::lround(clipped * 32767.0f));
}

}  // namespace

std::vector<std::uint8_t> encodeWav(std::span<const float> interleaved, WavFormat format) {
  const auto channels = static_cast<std::uint32_t>(std::max(1, format.channels));
  const auto rate = static_cast<std::uint32_t>(std::max(1, format.sampleRate));
  // Channels and rate are at least 1, and integer division drops a trailing partial frame: 5
  // samples in stereo give 2 frames, and only the first 4 samples are written.
  const std::size_t frames = interleaved.size() / channels;
  const auto dataSize = static_cast<std::uint32_t>(frames * channels * kBytesPerSample);

  std::vector<std::uint8_t> bytes;
  bytes.reserve(kHeaderSize + dataSize);
  LittleEndianWriter out(bytes);
  out.tag("RIFF");
  // The RIFF size counts every byte after its own 8-byte tag and length field.
  out.u32(kHeaderSize - 8 + dataSize);
  out.tag("WAVE");
  out.tag("fmt ");
  out.u32(16);  // size of the PCM format chunk
  out.u16(1);   // PCM
  out.u16(channels);
  out.u32(rate);
  out.u32(rate * channels * kBytesPerSample);  // bytes per second
  out.u16(channels * kBytesPerSample);         // bytes per frame
  out.u16(8 * kBytesPerSample);
  out.tag("data");
  out.u32(dataSize);
  for (float sample : interleaved.first(frames * channels)) {
    out.u16(static_cast<std::uint16_t>(toPcm16(sample)));
  }
  return bytes;
}

std::optional<std::string> writeWavFile(const std::filesystem::path& path,
                                        std::span<const float> interleaved, WavFormat format) {
  if (auto error = fs::createParentFolders(path)) return error;
  return fs::writeAtomically(path, encodeWav(interleaved, format));
}

}  // namespace kit::media
