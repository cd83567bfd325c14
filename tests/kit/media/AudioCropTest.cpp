// The cropper's engine: the waveform of a recording and the trimmed copy written over it.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <fstream>
#include <string>

#include "kit/media/AudioRecorder.h"
#include "kit/media/AudioTrimmer.h"
#include "kit/media/AudioWaveform.h"
#include "kit/media/PeakMeasurer.h"
#include "kit/media/PeaksFile.h"
#include "kit/media/TestMicrophone.h"
#include "tests/kit/media/MediaFixture.h"
#include "tests/kit/media/RecorderFixture.h"

namespace {

using kit::RunLoop;
using kit::media::AudioTrimmer;
using kit::media::AudioWaveform;
using recorder_test::decodedFrames;
using recorder_test::fileNames;
using recorder_test::waitUntil;

constexpr long long kAacFrame = 1024;

class AudioCropTest : public MediaTest {
 protected:
  void SetUp() override {
    MediaTest::SetUp();
    AudioWaveform::clearCache();
  }

  /// A recording of the test microphone, `seconds` long.
  std::filesystem::path record(const std::string& name, double seconds) {
    auto recorder = kit::media::AudioRecorder::make(std::make_unique<kit::media::TestMicrophone>());
    const auto file = folder_.path() / name;
    EXPECT_EQ(recorder->record(file), std::nullopt);
    RunLoop::main().advance(seconds);
    EXPECT_EQ(recorder->stop(), std::nullopt);
    return file;
  }

  /// Spoils the recording's bytes but keeps its size and time: only peaks kept for it can
  /// answer now. Returns the time.
  static std::filesystem::file_time_type spoil(const std::filesystem::path& file) {
    const auto size = std::filesystem::file_size(file);
    const auto written = std::filesystem::last_write_time(file);
    std::ofstream(file, std::ios::binary | std::ios::trunc) << std::string(size, '\0');
    std::filesystem::last_write_time(file, written);
    return written;
  }
  /// The 3-second test voice's waveform in 30 columns: a syllable at 0.1 s, the pause at 2.1 s.
  static void expectTheVoice(const AudioWaveform::Computed& computed) {
    ASSERT_TRUE(std::holds_alternative<AudioWaveform>(computed)) << std::get<std::string>(computed);
    const auto& waveform = std::get<AudioWaveform>(computed);
    EXPECT_NEAR(waveform.duration, 3.0, 0.011);
    ASSERT_EQ(waveform.peaks.size(), 30u);
    EXPECT_GT(waveform.peaks[1], 0.1f);
    EXPECT_LT(waveform.peaks[21], 0.02f);
  }

  AudioWaveform::Computed load(const std::filesystem::path& file, int columns) {
    std::optional<AudioWaveform::Computed> answer;
    auto token = AudioWaveform::load(
        file, columns, [&](const AudioWaveform::Computed& result) { answer = result; });
    EXPECT_TRUE(waitUntil([&] { return answer.has_value(); }));
    return answer.value_or(AudioWaveform::Computed(std::string("no answer")));
  }
};

TEST_F(AudioCropTest, TrimmingOneToTwoAndAHalfSecondsGivesOneAndAHalf) {
  const auto file = record("Greeting.m4a", 3.0);
  ASSERT_EQ(AudioTrimmer::trim(file, 1.0, 2.5, file), std::nullopt);
  EXPECT_NEAR(static_cast<double>(decodedFrames(file)), 1.5 * 48000, kAacFrame);
  // Replaced in place: no second file, no temporary left.
  EXPECT_EQ(fileNames(folder_.path()), std::vector<std::string>{"Greeting.m4a"});
}

TEST_F(AudioCropTest, TheTrimKeepsTheSoundOfTheSelection) {
  // The test voice is silent from 2.0 to 2.35 s and speaks around 0.13 s.
  const auto file = record("voice.m4a", 3.0);
  const auto quiet = folder_.path() / "quiet.m4a";
  const auto loud = folder_.path() / "loud.m4a";
  ASSERT_EQ(AudioTrimmer::trim(file, 2.05, 2.3, quiet), std::nullopt);
  ASSERT_EQ(AudioTrimmer::trim(file, 0.0, 0.3, loud), std::nullopt);
  auto peak = [this](const std::filesystem::path& path) {
    auto computed = AudioWaveform::compute(path, 1);
    return std::get<AudioWaveform>(computed).peaks.at(0);
  };
  EXPECT_LT(peak(quiet), 0.02f);
  EXPECT_GT(peak(loud), 0.1f);
}

TEST_F(AudioCropTest, AFailedTrimLeavesTheRecordingAsItWas) {
  const auto file = record("keep.m4a", 1.0);
  const auto before = std::filesystem::file_size(file);
  const struct { double start, end; } refused[] = {{1.0, 1.0}, {0.8, 0.2}, {5.0, 6.0}};
  for (const auto& range : refused) {
    EXPECT_TRUE(AudioTrimmer::trim(file, range.start, range.end, file).has_value())
        << range.start << "-" << range.end;
    EXPECT_EQ(std::filesystem::file_size(file), before);
  }
  const auto notSound = folder_.path() / "notes.m4a";
  std::ofstream(notSound) << "not a sound at all";
  EXPECT_TRUE(AudioTrimmer::trim(notSound, 0, 1, notSound).has_value());
  EXPECT_EQ(fileNames(folder_.path()), (std::vector<std::string>{"keep.m4a", "notes.m4a"}));
}

TEST_F(AudioCropTest, TheWaveformShowsTheVoiceAndItsPause) {
  const auto file = record("voice.m4a", 3.0);
  auto computed = load(file, 30);  // 0.1 s a column
  ASSERT_TRUE(std::holds_alternative<AudioWaveform>(computed)) << std::get<std::string>(computed);
  const auto& waveform = std::get<AudioWaveform>(computed);
  EXPECT_NEAR(waveform.duration, 3.0, 0.03);
  ASSERT_EQ(waveform.peaks.size(), 30u);
  EXPECT_GT(waveform.peaks[1], 0.1f);    // 0.1-0.2 s: a syllable
  EXPECT_LT(waveform.peaks[21], 0.02f);  // 2.1-2.2 s: the pause
}

TEST_F(AudioCropTest, AWaveformIsKeptUntilTheFileChanges) {
  const auto file = record("voice.m4a", 1.0);
  ASSERT_TRUE(std::holds_alternative<AudioWaveform>(load(file, 10)));
  // A trim changes the file's size and time, so the kept waveform no longer answers for it.
  const auto written = std::filesystem::last_write_time(file);
  ASSERT_EQ(AudioTrimmer::trim(file, 0, 0.5, file), std::nullopt);
  auto after = load(file, 10);
  ASSERT_TRUE(std::holds_alternative<AudioWaveform>(after));
  EXPECT_NEAR(std::get<AudioWaveform>(after).duration, 0.5, 0.03);
  EXPECT_NE(std::filesystem::last_write_time(file), written);
}

TEST_F(AudioCropTest, ARecordingBringsItsWaveformAlongThroughAMoveAndARename) {
  const auto file = record("voice.m4a", 3.0);
  // Only what the recorder measured can answer for the spoiled bytes.
  spoil(file);
  const auto renamed = folder_.path() / "Greeting.m4a";
  std::filesystem::rename(file, renamed);
  expectTheVoice(load(renamed, 30));
}

TEST_F(AudioCropTest, TheWaveformIsMeasuredAtTheFilesOwnRateAndChannels) {
  // Decoded as stored (16-bit PCM here, converted to floats only): the length and the
  // loudness come out right whatever the rate and the channel count.
  const test_sounds::Tone tones[] = {
      {1.5, 440, 44100, 1, 0.5}, {1.5, 440, 22050, 2, 0.25}, {0.75, 300, 8000, 1, 0.8}};
  for (const auto& tone : tones) {
    SCOPED_TRACE(std::to_string(tone.sampleRate) + " Hz, " + std::to_string(tone.channels));
    const auto file = this->tone("tone-" + std::to_string(tone.sampleRate) + ".wav", tone);
    auto computed = AudioWaveform::compute(file, 10);
    ASSERT_TRUE(std::holds_alternative<AudioWaveform>(computed)) << std::get<std::string>(computed);
    const auto& waveform = std::get<AudioWaveform>(computed);
    EXPECT_NEAR(waveform.duration, tone.seconds, 0.001);
    for (float peak : waveform.peaks) EXPECT_NEAR(peak, tone.amplitude, 0.01);
  }
}

TEST_F(AudioCropTest, TwoHalvesDecodedAtOnceGiveThePeaksOfOneDecoder) {
  // The second decoder starts mid-way and lines up on the packets' timestamps: the 10 ms
  // peaks come out as one decoder makes them, and the length is the same to the sample.
  const auto file = record("long.m4a", 30.0);
  const auto whole = kit::media::PeakMeasurer::measureWhole(file);
  const auto halves = kit::media::PeakMeasurer::measureInHalves(file);
  ASSERT_TRUE(std::holds_alternative<kit::media::KeptPeaks>(whole));
  ASSERT_TRUE(halves.has_value()) << "the halves did not line up";
  ASSERT_TRUE(std::holds_alternative<kit::media::KeptPeaks>(*halves));
  const auto& one = std::get<kit::media::KeptPeaks>(whole);
  const auto& two = std::get<kit::media::KeptPeaks>(*halves);
  EXPECT_EQ(two.duration, one.duration);
  ASSERT_EQ(two.peaks.size(), one.peaks.size());
  EXPECT_NEAR(static_cast<double>(one.peaks.size()), 3000, 3);
  // Near the seam (one AAC frame either side of the middle) the two may differ. Elsewhere
  // only the noise AAC substitutes for some bands can: each decoder draws it from its own
  // generator, about -76 dBFS here. A sample out of line would move peaks by far more.
  const double middle = static_cast<double>(one.peaks.size()) / 2;
  const double seamWindows = 10 + static_cast<double>(kAacFrame) / 480 + 1;
  for (std::size_t i = 0; i < one.peaks.size(); ++i) {
    if (std::abs(static_cast<double>(i) - middle) < seamWindows) continue;
    EXPECT_NEAR(two.peaks[i], one.peaks[i], 0.001) << "window " << i;
  }
}

TEST_F(AudioCropTest, ALongSoundThatDoesNotDecodeIsAnErrorInHalvesToo) {
  const auto file = folder_.path() / "junk.m4a";
  std::ofstream(file) << std::string(100000, 'x');
  const auto halves = kit::media::PeakMeasurer::measureInHalves(file);
  ASSERT_TRUE(halves.has_value());
  EXPECT_TRUE(std::holds_alternative<std::string>(*halves));
}

TEST_F(AudioCropTest, AWaveformOutlivesTheRunInItsPeakFileUntilTheFileChanges) {
  const auto file = record("voice.m4a", 3.0);
  // The recorder's peaks reach the disk on a worker.
  const auto sound = kit::media::SoundIdentity::of(file);
  ASSERT_TRUE(sound);
  ASSERT_TRUE(waitUntil([&] { return kit::media::PeaksFile::read(*sound).has_value(); }));
  // Spoiled bytes, and what this run kept forgotten: only the peak file the recorder left
  // can answer now, as in the next run.
  const auto written = spoil(file);
  AudioWaveform::clearCache();
  expectTheVoice(load(file, 30));

  // Another time on the file: the peak file no longer answers for it.
  std::filesystem::last_write_time(file, written + std::chrono::seconds(1));
  AudioWaveform::clearCache();
  EXPECT_TRUE(std::holds_alternative<std::string>(load(file, 30)));
}

TEST_F(AudioCropTest, AWaveformOfSomethingElseIsAnError) {
  const auto file = folder_.path() / "junk.m4a";
  std::ofstream(file) << "junk";
  EXPECT_TRUE(std::holds_alternative<std::string>(load(file, 10)));
  EXPECT_TRUE(std::holds_alternative<std::string>(load(folder_.path() / "gone.m4a", 10)));
}

TEST_F(AudioCropTest, TheBackgroundTrimAnswersOnTheMainLoop) {
  const auto file = record("voice.m4a", 2.0);
  std::optional<std::optional<std::string>> answer;
  auto token = AudioTrimmer::trimInBackground(
      file, 0.5, 1.5, file, [&](const std::optional<std::string>& error) { answer = error; });
  ASSERT_TRUE(waitUntil([&] { return answer.has_value(); }));
  EXPECT_EQ(*answer, std::nullopt);
  EXPECT_NEAR(static_cast<double>(decodedFrames(file)), 48000, kAacFrame);
}

}  // namespace
