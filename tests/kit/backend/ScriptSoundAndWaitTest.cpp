// The script verbs that look beyond the screen: `sound` writes what the recording output
// played as WAV, `wait-for` steps time until a view shows, also for work from other threads.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <thread>
#include <vector>

#include "kit/backend/ScriptRunner.h"
#include "kit/foundation/FileSystem.h"
#include "kit/foundation/RunLoop.h"
#include "kit/media/AudioFormat.h"
#include "kit/media/AudioOutput.h"
#include "kit/media/AudioPlayer.h"
#include "kit/media/RecordingAudioOutput.h"
#include "kit/media/WavFile.h"
#include "tests/kit/backend/BackendFixture.h"

namespace {

// Runs each script through the fixture's backend, and `path` builds file names under the fixture's
// `dir_`, so scripts and checks refer to the same files.
class ScriptSoundAndWaitTest : public backend_test::BackendFixture {
 protected:
  int run(const std::string& script) { return runner_.run(script); }
  std::string path(const std::string& name) const { return (dir_.path() / name).string(); }

  // A quarter second of a loud square wave, played from a WAV in memory.
  std::shared_ptr<kit::media::AudioPlayer> squareWave() {
    std::vector<float> samples;
    // Each frame pushes two equal values, one per stereo channel, and the sign flips every 50
    // frames: frames 0 to 49 give -0.5 and frames 50 to 99 give 0.5.
    for (int frame = 0; frame < kit::media::kOutputSampleRate / 4; ++frame) {
      const float value = (frame / 50) % 2 ? 0.5f : -0.5f;
      samples.insert(samples.end(), {value, value});
    }
    // The samples are encoded as a two-channel WAV at the output rate, so the player decodes the
    // format the recording output mixes.
    auto created = kit::media::AudioPlayer::fromData(
        kit::media::encodeWav(samples, {kit::media::kOutputSampleRate, 2}), "wav", "square");
    // `fromData` returns a variant; any other alternative turns into a null pointer, which the
    // test's `ASSERT_TRUE(player)` catches.
    auto* player = std::get_if<std::shared_ptr<kit::media::AudioPlayer>>(&created);
    return player ? *player : nullptr;
  }

  /// 16-bit samples of a written WAV file (after its 44-byte header).
  static std::vector<std::int16_t> pcm(const std::vector<std::uint8_t>& bytes) {
    std::vector<std::int16_t> samples;
    // Reading starts past the header and takes little-endian pairs, and the `at + 1 < size` bound
    // drops a trailing odd byte; the cast to int16 turns the upper half of the range into negative
    // values.
    for (std::size_t at = 44; at + 1 < bytes.size(); at += 2) {
      samples.push_back(static_cast<std::int16_t>(bytes[at] | bytes[at + 1] << 8));
    }
    return samples;
  }

  kit::ScriptRunner runner_{*backend_};
};

TEST_F(ScriptSoundAndWaitTest, SoundWritesThePlayedSoundAtItsTimeOnTheRunsTimeline) {
  ASSERT_TRUE(std::dynamic_pointer_cast<kit::media::RecordingAudioOutput>(
      kit::media::AudioOutput::current()));
  // Advancing a second before `play` puts the sound at 1.0 on the run's timeline, and the script's
  // `advance 1` then lets the quarter second play out.
  backend_->advance(1.0);
  auto player = squareWave();
  ASSERT_TRUE(player);
  player->play();
  ASSERT_EQ(run("advance 1\nsound " + path("out/heard.wav") + "\n"),
            kit::ScriptRunner::kSucceeded)
      << runner_.error();

  auto bytes = kit::fs::readBytes(path("out/heard.wav"));
  ASSERT_TRUE(bytes);
  const auto samples = pcm(*bytes);
  // One second of silence, then the quarter second of sound, in stereo at 48 kHz.
  ASSERT_EQ(samples.size(), static_cast<std::size_t>(1.25 * 48000 * 2));
  // A time in seconds becomes a sample index at 96000 per second (48000 frames × 2 channels), so
  // 1.0 maps to 96000 and 1.25 to 120000.
  auto peakBetween = [&](double from, double to) {
    int peak = 0;
    for (auto i = static_cast<std::size_t>(from * 96000); i < static_cast<std::size_t>(to * 96000);
         ++i) {
      peak = std::max(peak, std::abs(static_cast<int>(samples[i])));
    }
    return peak;
  };
  EXPECT_EQ(peakBetween(0, 1.0), 0);
  // A 0.5 sample is about half of the 16-bit range, so a peak above 16000 shows the wave was
  // written at close to its full level.
  EXPECT_GT(peakBetween(1.0, 1.25), 16000);
}

TEST_F(ScriptSoundAndWaitTest, SoundWithNothingPlayedIsAnEmptyWavAndABadPathFails) {
  ASSERT_EQ(run("sound " + path("silence.wav") + "\n"), kit::ScriptRunner::kSucceeded);
  // With nothing played, the file is only the 44-byte header.
  EXPECT_EQ(kit::fs::readBytes(path("silence.wav"))->size(), 44u);

  // An ordinary file named `blocker` means the directory `blocker/` cannot be created, so `sound`
  // must fail; `writeAtomically` gives `nullopt` on success.
  ASSERT_EQ(kit::fs::writeAtomically(path("blocker"), std::string_view("x")), std::nullopt);
  EXPECT_EQ(run("sound " + path("blocker/x.wav") + "\n"), kit::ScriptRunner::kStepFailed);
  EXPECT_NE(runner_.error().find("line 1: sound: cannot create"), std::string::npos)
      << runner_.error();
}

TEST_F(ScriptSoundAndWaitTest, WaitForStepsUntilTheViewShowsAndNoFurther) {
  card_->setHidden(true);
  kit::RunLoop::main().after(0.3, [this] { card_->setHidden(false); });
  ASSERT_EQ(run("wait-for card 5\n"), kit::ScriptRunner::kSucceeded) << runner_.error();
  EXPECT_GE(backend_->now(), 0.3);
  // `wait-for` moves in frames and stops within two frame intervals after the view shows at 0.3,
  // well short of its 5-second limit.
  EXPECT_LT(backend_->now(), 0.3 + 2 * kit::HeadlessBackend::kFrameInterval);

  EXPECT_EQ(run("wait-for card 0\n"), kit::ScriptRunner::kSucceeded);  // already visible
}

TEST_F(ScriptSoundAndWaitTest, WaitForGivesUpAfterItsTimeWithAStepFailure) {
  card_->setHidden(true);
  EXPECT_EQ(run("wait-for card 0.2\n"), kit::ScriptRunner::kStepFailed);
  EXPECT_EQ(runner_.error(), "line 1: wait-for: no visible view named \"card\" within the wait");
  // On failure, time has moved forward by exactly the wait and no further.
  EXPECT_NEAR(backend_->now(), 0.2, 1e-9);
}

TEST_F(ScriptSoundAndWaitTest, WaitForTakesWorkPostedByAnotherThread) {
  card_->setHidden(true);
  // The work is posted from another thread through `async`, and the 600-second limit leaves room
  // for it to land.
  std::thread poster([this] {
    kit::RunLoop::main().async([this] { card_->setHidden(false); });
  });
  // Virtual time alone would give up at once; real time lets the posted work in.
  EXPECT_EQ(run("wait-for card 600\n"), kit::ScriptRunner::kSucceeded) << runner_.error();
  poster.join();
}

TEST_F(ScriptSoundAndWaitTest, WaitForChecksItsArguments) {
  struct Case {
    const char* line;
    const char* error;
  };
  // Each of these lines is a bad line, not a failed step: a missing argument, a word where a
  // number belongs, and a negative duration.
  const Case cases[] = {
      {"wait-for card", "line 1: wait-for takes 2 arguments (wait-for NAME SECONDS), got 1"},
      {"wait-for card soon", "line 1: \"soon\" is not a number"},
      {"wait-for card -1", "line 1: a duration cannot be negative (-1)"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(run(c.line), kit::ScriptRunner::kBadLine) << c.line;
    EXPECT_EQ(runner_.error(), c.error);
  }
}

}  // namespace
