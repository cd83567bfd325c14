/*
 * Tests a decoder that opens a file or an in-memory byte buffer, with an optional format hint, and
 * turns it into interleaved stereo floats at the output rate. Each test opens through openFile or
 * openData and unwraps the resulting variant with require or errorOf. For good input it then
 * drains the decoder with decodeAll, which calls start and reads until isDrained reports the end.
 * seconds turns a sample count into a length by dividing by two channels and the output rate, and
 * error cases compare the exact text held in the variant's string alternative.
 */
#include "kit/media/AudioDecoder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <variant>
#include <vector>

#include "kit/foundation/Bundle.h"
#include "kit/foundation/FileSystem.h"
#include "kit/media/AudioFormat.h"
#include "tests/kit/media/TestSounds.h"
#include "tests/support/TempDir.h"

namespace {
using kit::media::AudioDecoder;
using kit::media::kOutputSampleRate;
namespace fsys = std::filesystem;

// Unwraps an opened decoder; on an error it records a non-fatal failure carrying the text and
// returns null, so each caller must ASSERT_TRUE on the result before using it.
std::unique_ptr<AudioDecoder> require(AudioDecoder::Opened opened) {
  if (auto* error = std::get_if<std::string>(&opened)) {
    ADD_FAILURE() << *error;
    return nullptr;
  }
  return std::move(std::get<std::unique_ptr<AudioDecoder>>(opened));
}

// Returns the error text, or "(opened)" when a decoder came back, so an EXPECT_EQ against an
// expected message also shows a wrong success.
std::string errorOf(const AudioDecoder::Opened& opened) {
  auto* error = std::get_if<std::string>(&opened);
  return error ? *error : "(opened)";
}

// Decodes everything, waiting for the worker, and returns the interleaved samples.
std::vector<float> decodeAll(AudioDecoder& decoder) {
  // start must come before any read: the worker it begins fills the buffer that read drains.
  decoder.start();
  std::vector<float> all;
  // Room for 4096 stereo frames; read returns a frame count, so each frame copies two floats.
  std::vector<float> buffer(4096 * 2);
  // Only isDrained ends the loop, waiting for data, so a read that finds nothing because the
  // worker is behind does not cut the sound short.
  while (!decoder.isDrained(AudioDecoder::Wait::forData)) {
    const std::size_t frames = decoder.read(buffer, AudioDecoder::Wait::forData);
    all.insert(all.end(), buffer.begin(), buffer.begin() + static_cast<long>(frames * 2));
  }
  return all;
}

// A one-second stereo buffer holds 2 × kOutputSampleRate floats and gives 1.0.
double seconds(const std::vector<float>& samples) {
  return static_cast<double>(samples.size()) / 2 / kOutputSampleRate;
}

class AudioDecoderTest : public testing::Test {
 protected:
  test_support::TempDir folder_{"quibo-decoder"};
};

// One second of tone in every format a ringtone or recording may come in, each decoded to
// 48 kHz stereo of the right length and loudness.
TEST_F(AudioDecoderTest, DecodesEachFormatToOutputRateStereo) {
  // Every other format is converted from this 44.1 kHz WAV, so each one also has to be resampled
  // to the output rate.
  const fsys::path wav =
      test_sounds::writeWav(folder_.path() / "tone.wav", {.seconds = 1.0, .sampleRate = 44100});
  for (const std::string extension : {"wav", "m4a", "mp3", "ogg", "opus", "flac"}) {
    SCOPED_TRACE(extension);
    fsys::path file = wav;
    if (extension != "wav") {
      file = folder_.path() / ("tone." + extension);
      // convert returns false when the tool is missing; that format is reported as skipped and the
      // loop goes on instead of failing.
      if (!test_sounds::convert(wav, file)) {
        std::cout << "[  SKIPPED ] " << extension << ": the ffmpeg command is not available\n";
        continue;
      }
    }
    auto decoder = require(AudioDecoder::openFile(file));
    ASSERT_TRUE(decoder);
    // The duration is read before decoding; the decoded length is checked on its own below.
    EXPECT_NEAR(decoder->duration(), 1.0, 0.05);
    const auto samples = decodeAll(*decoder);
    EXPECT_NEAR(seconds(samples), 1.0, 0.05);
    EXPECT_GT(test_sounds::rms(samples), 0.2);  // a 0.5 sine has an RMS of 0.35
    // The decode must end at the real end of the sound, not stop on a failure.
    EXPECT_FALSE(decoder->endedWithError());
  }
}

TEST_F(AudioDecoderTest, DecodesTheBundledRingtonesFromBytesWithTheirHint) {
  for (const std::string name : {"opening", "reflection", "marimba"}) {
    SCOPED_TRACE(name);
    auto bytes = kit::Bundle::main().data("sounds", name, "m4a");
    // GTEST_SKIP returns from the whole test, so once one sound is missing the later names are not
    // tried.
    if (!bytes) GTEST_SKIP() << "resources/sounds/" << name << ".m4a is not in the tree yet";
    auto decoder = require(AudioDecoder::openData(std::move(*bytes), "m4a"));
    ASSERT_TRUE(decoder);
    const auto samples = decodeAll(*decoder);
    // The bundled sounds have no known length, so the decoded length is checked against the
    // decoder's own duration.
    EXPECT_NEAR(seconds(samples), decoder->duration(), 0.05);
    EXPECT_GT(test_sounds::rms(samples), 0.01);
  }
}

TEST_F(AudioDecoderTest, HintsAreOnlyHints) {
  const auto wav = test_sounds::wavBytes({.seconds = 0.5});
  // No hint, the right one, the right one in capitals and an unknown one must all decode the same
  // 0.5 s WAV, so the bytes decide the format.
  for (const auto& hint :
       {std::optional<std::string>(), std::optional<std::string>("wav"),
        std::optional<std::string>("M4A"), std::optional<std::string>("no-such-type")}) {
    SCOPED_TRACE(hint.value_or("(none)"));
    auto decoder = require(AudioDecoder::openData(wav, hint));
    ASSERT_TRUE(decoder);
    EXPECT_NEAR(seconds(decodeAll(*decoder)), 0.5, 0.01);
  }
}

TEST_F(AudioDecoderTest, MonoAtAnotherRateBecomesStereoOnBothSides) {
  // 22050 Hz mono must come out as stereo at the output rate, with both channels equal and still
  // one second long.
  auto decoder = require(AudioDecoder::openData(
      test_sounds::wavBytes({.seconds = 1.0, .sampleRate = 22050, .channels = 1}), "wav"));
  ASSERT_TRUE(decoder);
  const auto samples = decodeAll(*decoder);
  EXPECT_NEAR(seconds(samples), 1.0, 0.01);
  EXPECT_TRUE(test_sounds::isMono(samples));
  EXPECT_GT(test_sounds::rms(samples), 0.1);
}

TEST_F(AudioDecoderTest, UnplayableInputGivesTheErrorText) {
  const fsys::path text = folder_.path() / "notes.m4a";
  std::ofstream(text) << "these are not the sounds you are looking for";
  const std::string invalid =
      "The operation couldn\u2019t be completed. (Invalid data found when processing input)";
  struct Case {
    const char* what;
    AudioDecoder::Opened opened;
    std::string error;
  };
  // Each case opens while the array is built; the loop below only compares the stored results. The
  // concat: name must be read as a plain path and give no-such-file.
  Case cases[] = {
      {"missing file", AudioDecoder::openFile(folder_.path() / "gone.m4a", "m4a"),
       "The file \u201cgone.m4a\u201d couldn\u2019t be opened because there is no such file."},
      {"a name FFmpeg would read as a URL",
       AudioDecoder::openFile(folder_.path() / "concat:a.wav|b.wav"),
       "The file \u201cconcat:a.wav|b.wav\u201d couldn\u2019t be opened because there is no "
       "such file."},
      {"a folder", AudioDecoder::openFile(folder_.path()),
       "The file \u201c" + folder_.path().filename().string() + "\u201d couldn\u2019t be opened."},
      {"text named .m4a", AudioDecoder::openFile(text, "m4a"), invalid},
      {"corrupt bytes", AudioDecoder::openData({0x00, 0x01, 0x02, 0x03, 0xff, 0xfe}, "m4a"),
       invalid},
      {"no bytes", AudioDecoder::openData({}, std::nullopt), invalid},
      // A few bytes claiming a billion samples a second once kept the resampler busy for a
      // minute; one a second would have been hours of output.
      {"a rate of a billion",
       AudioDecoder::openData(test_sounds::wavBytes({.seconds = 1e-6, .sampleRate = 1'000'000'000}),
                              "wav"),
       "The operation couldn\u2019t be completed. (Unsupported sample rate 1000000000 Hz)"},
      {"a rate of one",
       AudioDecoder::openData(test_sounds::wavBytes({.seconds = 100, .sampleRate = 1}), "wav"),
       "The operation couldn\u2019t be completed. (Unsupported sample rate 1 Hz)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(errorOf(c.opened), c.error);
  }
}

// A WAV file with a tag list ("LIST" "INFO", one "ISFT" tag) after its format chunk.
std::vector<std::uint8_t> wavWithInfoList(std::uint32_t claimedListSize) {
  // The tag is built from 14 bytes, zeros included, so the string constructor is given the length.
  auto bytes = test_sounds::wavBytes({.seconds = 0.2});
  const std::string tag("ISFT\x06\0\0\0quibo\0", 14);
  std::vector<std::uint8_t> list = {'L', 'I', 'S', 'T'};
  // The claimed size is written little-endian, lowest byte first, as RIFF chunk sizes are.
  for (int i = 0; i < 4; ++i) list.push_back(static_cast<std::uint8_t>(claimedListSize >> (8 * i)));
  list.insert(list.end(), {'I', 'N', 'F', 'O'});
  list.insert(list.end(), tag.begin(), tag.end());
  bytes.insert(bytes.begin() + 36, list.begin(), list.end());  // after "RIFF", "WAVE", "fmt "
  return bytes;
}

TEST_F(AudioDecoderTest, ATagListLongerThanTheFileIsRefusedBeforeFfmpegReadsIt) {
  // Honest tags play; a list claiming 600 MB in a small file once cost FFmpeg a gigabyte.
  auto tagged = require(AudioDecoder::openData(wavWithInfoList(4 + 14), "wav"));
  ASSERT_TRUE(tagged);
  EXPECT_NEAR(seconds(decodeAll(*tagged)), 0.2, 0.01);
  // The same list claiming far more than the buffer holds must be refused with the invalid-data
  // text.
  EXPECT_EQ(errorOf(AudioDecoder::openData(wavWithInfoList(0x2600001a), "wav")),
            "The operation couldn\u2019t be completed. (Invalid data found when processing input)");
}

TEST_F(AudioDecoderTest, ATruncatedFileEndsEarlyWithoutHanging) {
  auto bytes = test_sounds::wavBytes({.seconds = 1.0});
  // Halving the bytes cuts the data mid-stream: decoding must stop near 0.5 s and decodeAll must
  // return rather than wait forever.
  bytes.resize(bytes.size() / 2);
  auto decoder = require(AudioDecoder::openData(std::move(bytes), "wav"));
  ASSERT_TRUE(decoder);
  EXPECT_NEAR(seconds(decodeAll(*decoder)), 0.5, 0.01);
}

TEST_F(AudioDecoderTest, RewindPlaysTheSameSoundAgain) {
  auto decoder = require(AudioDecoder::openData(test_sounds::wavBytes({.seconds = 0.8}), "wav"));
  ASSERT_TRUE(decoder);
  const auto first = decodeAll(*decoder);
  // decodeAll calls start again after the rewind; every float must match exactly, not just
  // closely.
  decoder->rewind();
  const auto second = decodeAll(*decoder);
  EXPECT_EQ(first, second);
}

TEST_F(AudioDecoderTest, ALongSoundIsDecodedOnlyAheadOfTheReader) {
  // 20 s of sound: destroying the decoder after one read must stop a worker that is
  // waiting for room in its buffer, not decode the rest.
  auto decoder = require(AudioDecoder::openData(test_sounds::wavBytes({.seconds = 20}), "wav"));
  ASSERT_TRUE(decoder);
  decoder->start();
  std::vector<float> buffer(480 * 2);
  EXPECT_EQ(decoder->read(buffer, AudioDecoder::Wait::forData), 480u);
  // Wait::never asks without blocking; after 480 frames of 20 s the sound cannot be drained.
  EXPECT_FALSE(decoder->isDrained(AudioDecoder::Wait::never));
  // The worker is still running or parked for room here; the test can only finish if destruction
  // stops it.
  decoder.reset();
}

}  // namespace
