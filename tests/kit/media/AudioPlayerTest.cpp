/*
 * Tests a player made from a file or bytes, driven by the main run loop's simulated clock: advance
 * moves time and runs what the player posted. The fixture's output records every sound played,
 * with its source, start and stop times, frame count, samples and whether it finished; tests read
 * it through output_ and lastSound. counted wires the finished handler to the fixture's counters,
 * so tests can check that a finish comes exactly once and never for a stop, a race or a destroyed
 * player.
 */
#include "kit/media/AudioPlayer.h"

#include <gtest/gtest.h>

#include <vector>

#include "kit/media/AudioFormat.h"
#include "tests/kit/media/MediaFixture.h"

namespace {
using kit::RunLoop;
using kit::media::AudioPlayer;

class AudioPlayerTest : public MediaTest {
 protected:
  /// A player of a tone file that counts its finishes.
  std::shared_ptr<AudioPlayer> counted(const std::string& name, double seconds) {
    // The handler is set only on a player that opened; a failed open returns the null pointer as
    // it is.
    auto player = require(AudioPlayer::fromFile(tone(name, {.seconds = seconds})));
    if (player) {
      // Capturing this holds because each player in a test is gone or idle before its fixture is
      // destroyed.
      player->setFinishedHandler([this](bool successfully) {
        ++finishes_;
        lastSuccess_ = successfully;
      });
    }
    return player;
  }

  // Counts handler calls; lastSuccess_ keeps the argument of the latest one.
  int finishes_ = 0;
  bool lastSuccess_ = false;
};

TEST_F(AudioPlayerTest, PlaysToTheEndInTimeAndFinishesOnce) {
  auto player = counted("one.wav", 1.0);
  ASSERT_TRUE(player);
  EXPECT_NEAR(player->duration(), 1.0, 0.001);
  EXPECT_TRUE(player->play());
  EXPECT_TRUE(player->isPlaying());

  // Halfway through, the position must sit within about one 10 ms step of 0.5 s.
  RunLoop::main().advance(0.5);
  EXPECT_TRUE(player->isPlaying());
  EXPECT_NEAR(player->currentTime(), 0.5, 0.011);
  EXPECT_EQ(finishes_, 0);

  // 0.5 + 0.6 = 1.1 s passes the 1.0 s end.
  RunLoop::main().advance(0.6);
  EXPECT_FALSE(player->isPlaying());
  EXPECT_EQ(finishes_, 1);
  EXPECT_TRUE(lastSuccess_);

  ASSERT_EQ(output_->sounds().size(), 1u);
  const auto& sound = lastSound();
  EXPECT_EQ(sound.source, (folder_.path() / "one.wav").string());
  EXPECT_DOUBLE_EQ(sound.startTime, 0.0);
  EXPECT_NEAR(sound.stopTime.value_or(-1), 1.0, 0.001);
  EXPECT_TRUE(sound.finished);
  // One second at 48 kHz output is 48000 frames.
  EXPECT_EQ(sound.frames, 48000u);
  EXPECT_GT(test_sounds::rms(sound.samples), 0.3);

  // More time must not bring a second finish.
  RunLoop::main().advance(2.0);
  EXPECT_EQ(finishes_, 1);
}

TEST_F(AudioPlayerTest, StoppingByHandIsNotAFinish) {
  auto player = counted("two.wav", 2.0);
  ASSERT_TRUE(player);
  player->play();
  // 0.755 s is a whole number of output frames, 0.755 × 48000 = 36240, so the count below can be
  // exact.
  RunLoop::main().advance(0.755);
  player->stop();
  EXPECT_FALSE(player->isPlaying());
  RunLoop::main().advance(3.0);
  EXPECT_EQ(finishes_, 0);

  const auto& sound = lastSound();
  EXPECT_FALSE(sound.finished);
  EXPECT_NEAR(sound.stopTime.value_or(-1), 0.755, 1e-9);
  // The frames up to the stop came out, none after it.
  EXPECT_EQ(sound.frames, 36240u);
}

TEST_F(AudioPlayerTest, PlayAfterStopResumesAndPlayAfterTheEndStartsOver) {
  auto player = counted("three.wav", 1.0);
  ASSERT_TRUE(player);
  player->play();
  RunLoop::main().advance(0.4);
  player->stop();
  RunLoop::main().advance(1.0);
  // The stop at 0.4 s keeps the position: resuming plays 0.6 s more, 28800 frames, to the end.
  player->play();
  RunLoop::main().advance(0.6);
  EXPECT_EQ(finishes_, 1);
  EXPECT_EQ(lastSound().frames, 0.6 * 48000);

  // Play after the end starts at 0, and a full second is 48000 frames.
  player->play();
  EXPECT_DOUBLE_EQ(player->currentTime(), 0.0);
  RunLoop::main().advance(1.0);
  EXPECT_EQ(finishes_, 2);
  EXPECT_EQ(lastSound().frames, 48000u);
}

TEST_F(AudioPlayerTest, AnotherPlayerStartingStopsTheFirst) {
  auto first = counted("first.wav", 2.0);
  auto second = counted("second.wav", 1.0);
  ASSERT_TRUE(first && second);
  first->play();
  RunLoop::main().advance(0.5);
  // Starting one player stops the other; the first is logged as stopped at 0.5 s, not finished.
  second->play();
  EXPECT_FALSE(first->isPlaying());
  RunLoop::main().advance(3.0);
  EXPECT_EQ(finishes_, 1);  // only the second
  ASSERT_EQ(output_->sounds().size(), 2u);
  EXPECT_FALSE(output_->sounds()[0].finished);
  EXPECT_NEAR(output_->sounds()[0].stopTime.value_or(-1), 0.5, 1e-9);
  EXPECT_TRUE(output_->sounds()[1].finished);
}

TEST_F(AudioPlayerTest, ADestroyedPlayerIsNeverCalledBack) {
  auto player = counted("gone.wav", 1.0);
  ASSERT_TRUE(player);
  player->play();
  RunLoop::main().advance(0.3);
  // The output reports the end from its own thread; the player goes before the main loop
  // gets to the finish.
  player->reachedEnd();
  player.reset();
  RunLoop::main().advance(2.0);
  EXPECT_EQ(finishes_, 0);
  EXPECT_FALSE(lastSound().finished);
}

TEST_F(AudioPlayerTest, AFinishThatRacesAStopIsIgnored) {
  auto player = counted("race.wav", 1.0);
  ASSERT_TRUE(player);
  player->play();
  RunLoop::main().advance(0.3);
  player->reachedEnd();
  player->stop();
  // advance(0) runs the posted work without moving the clock; the stop before it must cancel the
  // finish.
  RunLoop::main().advance(0);
  EXPECT_EQ(finishes_, 0);
}

TEST_F(AudioPlayerTest, VolumeScalesTheSamples) {
  struct Case {
    float volume;
    double expectedRms;
  };
  // A 0.5 sine has an RMS of 0.354.
  for (const Case c : {Case{1.0f, 0.354}, Case{0.5f, 0.177}, Case{0.0f, 0.0}, Case{7.0f, 0.354}}) {
    SCOPED_TRACE(c.volume);
    auto player = require(AudioPlayer::fromFile(tone("volume.wav", {.seconds = 0.2})));
    ASSERT_TRUE(player);
    player->setVolume(c.volume);
    player->play();
    // 0.3 s covers the whole 0.2 s tone.
    RunLoop::main().advance(0.3);
    EXPECT_NEAR(test_sounds::rms(lastSound().samples), c.expectedRms, 0.01);
  }
}

TEST_F(AudioPlayerTest, FailuresGiveTheErrorTextAndNoPlayer) {
  auto missing = AudioPlayer::fromFile(folder_.path() / "nothing.m4a");
  ASSERT_TRUE(std::holds_alternative<std::string>(missing));
  EXPECT_EQ(std::get<std::string>(missing),
            "The file \u201cnothing.m4a\u201d couldn\u2019t be opened because there is no such "
            "file.");
  auto corrupt = AudioPlayer::fromData({1, 2, 3, 4, 5, 6, 7, 8}, "m4a", "asset:broken");
  ASSERT_TRUE(std::holds_alternative<std::string>(corrupt));
  // A player that failed to open must send nothing to the output, even after time passes.
  RunLoop::main().advance(1.0);
  EXPECT_TRUE(output_->sounds().empty());
}

TEST_F(AudioPlayerTest, TheEventLogTellsWhatHappened) {
  auto player = require(
      AudioPlayer::fromData(test_sounds::wavBytes({.seconds = 0.5}), "wav", "asset:opening"));
  ASSERT_TRUE(player);
  player->play();
  RunLoop::main().advance(0.6);
  player->play();
  RunLoop::main().advance(0.2);
  player->stop();

  const auto log = kit::media::eventLogJson();
  ASSERT_EQ(log["audio"].size(), 4u);
  const char* expected[] = {"play", "finish", "play", "stop"};
  // Play at 0.0, finish at 0.5, play again at 0.6, stop 0.2 s later at 0.8; each entry carries the
  // label given to fromData.
  const double times[] = {0.0, 0.5, 0.6, 0.8};
  for (std::size_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(log["audio"][i]["event"], expected[i]);
    EXPECT_EQ(log["audio"][i]["source"], "asset:opening");
    EXPECT_EQ(log["audio"][i]["route"], "speaker");
    EXPECT_NEAR(log["audio"][i]["time"].get<double>(), times[i], 1e-9);
  }
  EXPECT_TRUE(log["vibrations"].empty());
}

}  // namespace
