// The recording output's mixdown: every sound at its own start on one timeline from 0.
#include <gtest/gtest.h>

#include <vector>

#include "kit/media/AudioFormat.h"
#include "tests/kit/media/MediaFixture.h"

namespace {
using kit::RunLoop;
using kit::media::AudioPlayer;
using kit::media::kOutputChannels;
using kit::media::kOutputSampleRate;

// Each test moves the main clock to a sound's start, plays a 0.2 s tone there, and then inspects
// what the installed recording output kept.
class RecordingMixdownTest : public MediaTest {
 protected:
  std::shared_ptr<AudioPlayer> playAt(double time, const std::string& name, double frequency) {
    // The clock is advanced by the difference to the target time. For example, at now 0.5 and time
    // 1.0 it advances by 0.5, so the sound starts at time 1.0 on the timeline.
    RunLoop::main().advance(time - RunLoop::main().now());
    auto player =
        require(AudioPlayer::fromFile(tone(name, {.seconds = 0.2, .frequency = frequency})));
    // If require yields null, nothing plays and null is returned.
    if (player) player->play();
    return player;
  }
  // Truncating to whole frames before multiplying by the channel count keeps every index on a
  // frame boundary of the interleaved samples.
  static std::size_t sampleIndex(double time) {
    return static_cast<std::size_t>(time * kOutputSampleRate) * kOutputChannels;
  }
};

TEST_F(RecordingMixdownTest, SoundsSitAtTheirStartTimesWithSilenceBetween) {
  // Low spans 0.5–0.7 s and high spans 1.0–1.2 s, so the mix ends at 1.2 s.
  auto first = playAt(0.5, "low.wav", 220);
  auto second = playAt(1.0, "high.wav", 880);
  // The clock goes from 1.0 to 2.0, past the end of both sounds.
  RunLoop::main().advance(1.0);
  ASSERT_EQ(output_->sounds().size(), 2u);

  const std::vector<float> mix = output_->mixdown();
  ASSERT_EQ(mix.size(), sampleIndex(1.2));
  const auto& low = output_->sounds()[0].samples;
  const auto& high = output_->sounds()[1].samples;
  ASSERT_EQ(low.size(), sampleIndex(0.2));
  EXPECT_EQ(std::vector<float>(mix.begin(), mix.begin() + sampleIndex(0.5)),
            std::vector<float>(sampleIndex(0.5), 0.0f));
  EXPECT_EQ(std::vector<float>(mix.begin() + sampleIndex(0.5), mix.begin() + sampleIndex(0.7)),
            low);
  // The 0.3 s gap from 0.7 to 1.0 must be exact silence.
  EXPECT_EQ(test_sounds::rms({mix.data() + sampleIndex(0.7), sampleIndex(0.3)}), 0.0);
  EXPECT_EQ(std::vector<float>(mix.begin() + sampleIndex(1.0), mix.end()), high);
}

TEST_F(RecordingMixdownTest, AStoppedSoundKeepsWhatPlayedAndNothingIsEmpty) {
  // Before anything plays, the mix has no samples at all.
  EXPECT_TRUE(output_->mixdown().empty());
  auto player = playAt(0.25, "cut.wav", 440);
  // Stopping at 0.35 s keeps 0.1 s of a sound that started at 0.25 s, so the mix is 0.35 s long.
  RunLoop::main().advance(0.1);
  player->stop();
  RunLoop::main().advance(1.0);
  const std::vector<float> mix = output_->mixdown();
  EXPECT_EQ(mix.size(), sampleIndex(0.35));
  EXPECT_GT(test_sounds::rms({mix.data() + sampleIndex(0.25), sampleIndex(0.1)}), 0.3);
}

TEST_F(RecordingMixdownTest, AnOutputThatDiscardsSamplesMixesNothing) {
  // In discard mode, entries are still listed, but their samples are not kept.
  auto discarding = std::make_shared<kit::media::RecordingAudioOutput>(
      kit::media::RecordingAudioOutput::Samples::discard);
  kit::media::AudioOutput::install(discarding);
  auto player = playAt(0, "quiet.wav", 440);
  RunLoop::main().advance(0.5);
  ASSERT_EQ(discarding->sounds().size(), 1u);
  EXPECT_TRUE(discarding->mixdown().empty());
  // The fixture's output is reinstalled so later steps record into it again.
  kit::media::AudioOutput::install(output_);
}

// Three 0.2 s sounds need 0.6 s, which overflows the 0.5 s room by 0.1 s. Dropping the oldest
// sound's 0.2 s leaves 0.4 s, which fits.
TEST_F(RecordingMixdownTest, KeptSoundIsBoundedOldestFirst) {
  // Room for 0.5 s: the third 0.2 s sound pushes out the first one's samples, not its entry.
  auto bounded = std::make_shared<kit::media::RecordingAudioOutput>(
      kit::media::RecordingAudioOutput::Samples::keep, 0.5);
  kit::media::AudioOutput::install(bounded);
  auto first = playAt(0, "one.wav", 220);
  auto second = playAt(1, "two.wav", 440);
  auto third = playAt(2, "three.wav", 880);
  RunLoop::main().advance(1.0);
  const auto& sounds = bounded->sounds();
  ASSERT_EQ(sounds.size(), 3u);
  EXPECT_EQ(sounds[0].samples.capacity(), 0u);  // the memory itself is given back
  EXPECT_TRUE(sounds[0].samplesDropped);
  EXPECT_EQ(sounds[0].frames, sounds[2].frames);  // it still took its time
  EXPECT_EQ(sounds[1].samples.size(), sampleIndex(0.2));
  EXPECT_EQ(sounds[2].samples.size(), sampleIndex(0.2));
  const std::vector<float> mix = bounded->mixdown();
  // The first sound's dropped span, 0–0.2 s, mixes as silence.
  EXPECT_EQ(test_sounds::rms({mix.data(), sampleIndex(0.2)}), 0.0);
  EXPECT_GT(test_sounds::rms({mix.data() + sampleIndex(1), sampleIndex(0.2)}), 0.3);

  // One sound longer than the whole room keeps its beginning.
  auto tiny = std::make_shared<kit::media::RecordingAudioOutput>(
      kit::media::RecordingAudioOutput::Samples::keep, 0.05);
  kit::media::AudioOutput::install(tiny);
  auto long_one = playAt(4, "long.wav", 330);
  RunLoop::main().advance(1.0);
  ASSERT_EQ(tiny->sounds().size(), 1u);
  EXPECT_EQ(tiny->sounds()[0].samples.size(), sampleIndex(0.05));
  EXPECT_TRUE(tiny->sounds()[0].samplesDropped);
  // The fixture's output is reinstalled for the tests that follow.
  kit::media::AudioOutput::install(output_);
}

}  // namespace
