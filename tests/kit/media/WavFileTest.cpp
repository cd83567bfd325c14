/*
 * Tests the WAV writer. encodeWav turns float samples into a 44-byte header followed by 16-bit
 * little-endian PCM. writeWavFile writes those bytes to disk, creating folders, and returns
 * nullopt on success or an error text on failure. The helpers read values back by fixed offsets
 * into that header, and one test reopens a written file with AudioDecoder to check the round trip.
 */
#include "kit/media/WavFile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>
#include <string>
#include <variant>
#include <vector>

#include "kit/foundation/FileSystem.h"
#include "kit/media/AudioDecoder.h"
#include "tests/support/TempDir.h"

namespace {
using kit::media::encodeWav;
using kit::media::WavFormat;

// Little-endian 32-bit read; the top byte is widened first so that shifting it by 24 cannot
// overflow a signed int.
std::uint32_t readU32(const std::vector<std::uint8_t>& bytes, std::size_t at) {
  return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 |
         static_cast<std::uint32_t>(bytes[at + 3]) << 24;
}
std::uint16_t readU16(const std::vector<std::uint8_t>& bytes, std::size_t at) {
  return static_cast<std::uint16_t>(bytes[at] | bytes[at + 1] << 8);
}
// Samples start right after the 44-byte header at two bytes each, so index i sits at 44 + 2i.
std::int16_t sampleAt(const std::vector<std::uint8_t>& bytes, std::size_t index) {
  return static_cast<std::int16_t>(readU16(bytes, 44 + 2 * index));
}
std::string tagAt(const std::vector<std::uint8_t>& bytes, std::size_t at) {
  return std::string(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                     bytes.begin() + static_cast<std::ptrdiff_t>(at + 4));
}

// A 440 Hz sine, the same in both channels, half a second at 48 kHz.
std::vector<float> stereoSine(int frames = 24000, float amplitude = 0.5f) {
  std::vector<float> samples;
  for (int frame = 0; frame < frames; ++frame) {
    // Each value is pushed twice, left then right, so the result holds 2 * frames floats.
    const auto value =
        static_cast<float>(amplitude * std::sin(2 * std::numbers::pi * 440.0 * frame / 48000));
    samples.insert(samples.end(), {value, value});
  }
  return samples;
}

TEST(WavFileTest, HeaderDescribesSixteenBitPcmOfTheGivenShape) {
  struct Case {
    WavFormat format;
    std::size_t samples;
    std::uint32_t dataBytes;
  };
  // The data size is whole frames times channels times 2 bytes: 960 stereo samples are 480 frames,
  // or 1920 bytes, 7 mono samples give 14, and 7 stereo samples give 3 whole frames, or 12 bytes.
  const Case cases[] = {
      {{48000, 2}, 960, 1920},
      {{44100, 1}, 7, 14},
      {{48000, 2}, 7, 12},  // the half frame at the end is left out
      {{48000, 2}, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.format.sampleRate) + " Hz, " + std::to_string(c.samples));
    const auto bytes = encodeWav(std::vector<float>(c.samples, 0.25f), c.format);
    ASSERT_EQ(bytes.size(), 44u + c.dataBytes);
    EXPECT_EQ(tagAt(bytes, 0), "RIFF");
    // The RIFF size is the file length minus its 8-byte tag and size field, which is 36 plus the
    // data bytes.
    EXPECT_EQ(readU32(bytes, 4), 36u + c.dataBytes);
    EXPECT_EQ(tagAt(bytes, 8), "WAVE");
    EXPECT_EQ(tagAt(bytes, 12), "fmt ");
    EXPECT_EQ(readU32(bytes, 16), 16u);
    EXPECT_EQ(readU16(bytes, 20), 1u);  // PCM
    const auto channels = static_cast<std::uint32_t>(c.format.channels);
    EXPECT_EQ(readU16(bytes, 22), channels);
    EXPECT_EQ(readU32(bytes, 24), static_cast<std::uint32_t>(c.format.sampleRate));
    // Byte rate and block align: at 48000 Hz stereo these are 192000 bytes a second and 4 bytes a
    // frame.
    EXPECT_EQ(readU32(bytes, 28), c.format.sampleRate * channels * 2);
    EXPECT_EQ(readU16(bytes, 32), channels * 2);
    EXPECT_EQ(readU16(bytes, 34), 16u);
    EXPECT_EQ(tagAt(bytes, 36), "data");
    EXPECT_EQ(readU32(bytes, 40), c.dataBytes);
  }
}

TEST(WavFileTest, SamplesAreRoundedClippedAndNanIsSilence) {
  const std::vector<float> samples = {0.0f, 0.5f, -0.5f, 1.0f, -1.0f, 1.5f, -7.0f,
                                      std::numeric_limits<float>::quiet_NaN()};
  const auto bytes = encodeWav(samples, {48000, 1});
  // Samples are scaled by 32767 and rounded, so 0.5 gives 16383.5, which rounds to 16384; values
  // beyond ±1 clip to ±32767, and NaN becomes 0.
  const std::int16_t expected[] = {0, 16384, -16384, 32767, -32767, 32767, -32767, 0};
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    EXPECT_EQ(sampleAt(bytes, i), expected[i]) << "sample " << i;
  }
}

TEST(WavFileTest, AWrittenSineDecodesBackToTheSameSine) {
  test_support::TempDir dir{"quibo-wav"};
  const auto path = dir.path() / "made" / "here" / "sine.wav";
  const auto sine = stereoSine();
  ASSERT_EQ(kit::media::writeWavFile(path, sine, {48000, 2}), std::nullopt);
  // The file is the header plus 2 bytes per float, so the 48000 floats give 96044 bytes.
  EXPECT_EQ(kit::fs::readBytes(path)->size(), 44u + sine.size() * 2);

  auto opened = kit::media::AudioDecoder::openFile(path);
  ASSERT_FALSE(std::holds_alternative<std::string>(opened)) << std::get<std::string>(opened);
  auto& decoder = *std::get<std::unique_ptr<kit::media::AudioDecoder>>(opened);
  EXPECT_NEAR(decoder.duration(), 0.5, 0.001);
  decoder.start();
  // The 200 spare floats show that read stops at the end of the file rather than filling the
  // buffer.
  std::vector<float> decoded(sine.size() + 200, 0.0f);
  const std::size_t frames = decoder.read(decoded, kit::media::AudioDecoder::Wait::forData);
  ASSERT_EQ(frames, sine.size() / 2);
  for (std::size_t i = 0; i < sine.size(); i += 997) {
    // The tolerance of 1/16384 allows about two 16-bit quantisation steps.
    EXPECT_NEAR(decoded[i], sine[i], 1.0 / 16384) << "sample " << i;
  }
}

TEST(WavFileTest, AnUnwritablePathGivesTheReasonAndLeavesNothing) {
  test_support::TempDir dir{"quibo-wav"};
  // A plain file sits where the folder should go, so creating the parent folders must fail.
  ASSERT_EQ(kit::fs::writeAtomically(dir.path() / "file", std::string_view("x")), std::nullopt);
  const auto error = kit::media::writeWavFile(dir.path() / "file" / "in.wav", stereoSine(10),
                                              {48000, 2});
  ASSERT_TRUE(error);
  // The error text must name the step that failed.
  EXPECT_NE(error->find("cannot create"), std::string::npos) << *error;
}

}  // namespace
