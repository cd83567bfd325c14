/*
 * Exercises the shared audio player directly: ringtones and recorded messages, which replaces
 * which, the onStop hook that repeats a ringtone, speaker routing, and failures. Tests write tones
 * with tone() into the fixture's folder, drive RunLoop::main() by hand and read back the sound
 * log. Each log entry has its source, start and stop times, whether it finished, frame count,
 * samples and route changes. Errors are checked through captured console lines, and player is read
 * as the one current player shared by all plays.
 */
#include "call/QBPlayer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <span>

#include "kit/media/AudioRoute.h"
#include "tests/call/CallFixture.h"

namespace {
using kit::RunLoop;
using kit::media::AudioRoute;

class QBPlayerTest : public CallTest {
 protected:
  QBPlayer& shared() { return QBPlayer::shared(); }

  // Collects the start time of each logged sound in order, for checking back-to-back spacing.
  static std::vector<double> startTimes(const auto& sounds) {
    std::vector<double> times;
    for (const auto& sound : sounds) times.push_back(sound.startTime);
    return times;
  }
};

TEST_F(QBPlayerTest, ABuiltInRingtonePlaysFromThePackage) {
  // Skipped when the packaged sound resources are not present.
  if (!hasBuiltInRingtones()) GTEST_SKIP() << "resources/sounds/*.m4a are not in the tree yet";
  shared().playRingtone(QBRingtoneAsset::builtIn("opening", "Opening"));
  ASSERT_TRUE(shared().player);
  EXPECT_TRUE(shared().player->isPlaying());
  // The clock runs 0.1 s past the ringtone's own duration, so it has ended.
  const double length = shared().player->duration();
  RunLoop::main().advance(length + 0.1);
  EXPECT_FALSE(shared().player->isPlaying());

  ASSERT_EQ(sounds().size(), 1u);
  const auto& sound = sounds()[0];
  // A built-in tone is logged by asset name, not a file path.
  EXPECT_EQ(sound.source, "asset:opening");
  EXPECT_TRUE(sound.finished);
  EXPECT_NEAR(sound.stopTime.value_or(0) - sound.startTime, length, 0.05);
  // A nonzero RMS shows real audio, not silence.
  EXPECT_GT(test_sounds::rms(sound.samples), 0.01);
}

TEST_F(QBPlayerTest, ARingtoneInterruptsARecording) {
  const auto message = tone("message.wav", {.seconds = 5.0});
  const auto ring = tone("ring.wav", {.seconds = 2.0, .frequency = 880});
  shared().playRecord(QBRecord::atPath(message.string()));
  RunLoop::main().advance(1.0);
  // Kept to show that the ringtone gets a new player rather than reusing the recording's.
  auto recording = shared().player;
  shared().playRingtone(QBRingtoneAsset::fromPath(ring.string()));
  EXPECT_FALSE(recording->isPlaying());
  EXPECT_NE(shared().player, recording);
  EXPECT_TRUE(shared().player->isPlaying());
  RunLoop::main().advance(5.0);

  ASSERT_EQ(sounds().size(), 2u);
  EXPECT_EQ(sounds()[0].source, message.string());
  EXPECT_FALSE(sounds()[0].finished);
  // The recording is cut at 1 s and the ringtone starts at that same instant; the 2 s ringtone
  // finishes within the 5 s that follow.
  EXPECT_DOUBLE_EQ(sounds()[0].stopTime.value_or(-1), 1.0);
  EXPECT_EQ(sounds()[1].source, ring.string());
  EXPECT_DOUBLE_EQ(sounds()[1].startTime, 1.0);
  EXPECT_TRUE(sounds()[1].finished);
}

TEST_F(QBPlayerTest, OnStopRepeatsARingtoneBackToBackUntilItIsCleared) {
  const auto ringtone = QBRingtoneAsset::fromPath(tone("three.wav", {.seconds = 3.0}).string());
  int ends = 0;
  shared().playRingtone(ringtone);
  // onStop replays the ringtone; it is cleared at 7.5 s, during the third pass (6 to 9 s), so that
  // pass is the last.
  shared().onStop = [&ends, ringtone] {
    ++ends;
    QBPlayer::shared().playRingtone(ringtone);
  };
  RunLoop::main().advance(7.5);
  shared().onStop = nullptr;
  RunLoop::main().advance(5.0);

  const auto starts = startTimes(sounds());
  ASSERT_EQ(starts.size(), 3u);
  for (std::size_t i = 0; i < starts.size(); ++i) {
    // Starts at 0, 3 and 6 s; each pass is 3 s at 48000 frames a second.
    EXPECT_NEAR(starts[i], 3.0 * static_cast<double>(i), 0.05);
    EXPECT_TRUE(sounds()[i].finished);
    EXPECT_EQ(sounds()[i].frames, 3u * 48000u);
  }
  // Only the ends at 3 and 6 s called onStop; the third end came after it was cleared.
  EXPECT_EQ(ends, 2);
  EXPECT_FALSE(shared().player->isPlaying());
}

TEST_F(QBPlayerTest, StoppingByHandDoesNotCallOnStop) {
  int ends = 0;
  shared().onStop = [&ends] { ++ends; };
  shared().playRingtone(QBRingtoneAsset::fromPath(tone("ring.wav", {.seconds = 2.0}).string()));
  RunLoop::main().advance(1.0);
  auto& player = shared().player;
  // Stopping by hand leaves the sound unfinished and does not call onStop.
  if (player && player->isPlaying()) player->stop();
  RunLoop::main().advance(3.0);
  EXPECT_EQ(ends, 0);
  ASSERT_EQ(sounds().size(), 1u);
  EXPECT_FALSE(sounds()[0].finished);
}

TEST_F(QBPlayerTest, AMissingImportedRingtoneKeepsThePreviousStoppedPlayer) {
  const auto ring = tone("imported.wav", {.seconds = 2.0});
  shared().playRecord(QBRecord::atPath(tone("message.wav", {.seconds = 4.0}).string()));
  auto previous = shared().player;
  RunLoop::main().advance(1.0);
  // The file is deleted after it is written, so playRingtone meets a missing path.
  std::filesystem::remove(ring);

  shared().playRingtone(QBRingtoneAsset::fromPath(ring.string()));
  // The failed ringtone leaves the previous player in place but stopped, and writes one console
  // line.
  EXPECT_EQ(shared().player, previous);
  EXPECT_FALSE(previous->isPlaying());
  EXPECT_EQ(kit::console::captured(),
            std::vector<std::string>{"The file \u201cimported.wav\u201d couldn\u2019t be opened "
                                     "because there is no such file."});
  RunLoop::main().advance(5.0);
  EXPECT_EQ(sounds().size(), 1u);
}

TEST_F(QBPlayerTest, UnplayableRecordingsWriteTheErrorAndPlayNothing) {
  const auto corrupt = folder_.path() / "broken.m4a";
  std::ofstream(corrupt) << "not a sound";
  struct Case {
    QBRecord record;
    std::vector<std::string> console;
  };
  // A none record plays nothing and writes nothing; a corrupt and a missing file each write one
  // line; in all three, player ends up null.
  const Case cases[] = {
      {QBRecord::none(), {}},
      {QBRecord::atPath(corrupt.string()),
       {"The operation couldn\u2019t be completed. (Invalid data found when processing input)"}},
      {QBRecord::atPath((folder_.path() / "gone.m4a").string()),
       {"The file \u201cgone.m4a\u201d couldn\u2019t be opened because there is no such file."}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.record.filePath.value_or("none"));
    kit::console::clearCaptured();
    shared().playRecord(c.record);
    EXPECT_EQ(kit::console::captured(), c.console);
    EXPECT_EQ(shared().player, nullptr);
  }
  RunLoop::main().advance(1.0);
  EXPECT_TRUE(sounds().empty());
}

TEST_F(QBPlayerTest, SpeakerSwitchMovesTheVoiceMessageWithoutRestartingIt) {
  // As the call screen does: receiver first, then the message, then the pad's switch.
  shared().setSpeaker(false);
  shared().playRecord(QBRecord::atPath(tone("message.wav", {.seconds = 3.0}).string()));
  RunLoop::main().advance(1.0);
  shared().setSpeaker(true);
  RunLoop::main().advance(1.0);
  shared().setSpeaker(false);
  RunLoop::main().advance(1.5);

  ASSERT_EQ(sounds().size(), 1u);
  const auto& sound = sounds()[0];
  EXPECT_TRUE(sound.finished);
  EXPECT_EQ(sound.frames, 3u * 48000u);
  ASSERT_EQ(sound.routes.size(), 3u);
  EXPECT_EQ(sound.routes[0].route, AudioRoute::receiver);
  EXPECT_EQ(sound.routes[1].route, AudioRoute::speaker);
  EXPECT_EQ(sound.routes[2].route, AudioRoute::receiver);
  // Route changes land within 0.011 s of the switches at 1 and 2 s.
  EXPECT_NEAR(sound.routes[1].startTime, 1.0, 0.011);
  EXPECT_NEAR(sound.routes[2].startTime, 2.0, 0.011);

  // Samples hold two interleaved channels, so frame indexes are doubled; the earpiece span runs up
  // to the first switch and the loud span between the switches.
  const std::span<const float> samples(sound.samples);
  const auto earpiece = samples.subspan(0, sound.routes[1].firstFrame * 2);
  const auto loud = samples.subspan(sound.routes[1].firstFrame * 2,
                                    (sound.routes[2].firstFrame - sound.routes[1].firstFrame) * 2);
  // The earpiece part is mono and under a third of the speaker part's loudness, yet above 0.05
  // RMS.
  EXPECT_TRUE(test_sounds::isMono(earpiece));
  EXPECT_LT(test_sounds::rms(earpiece), test_sounds::rms(loud) / 3);
  EXPECT_GT(test_sounds::rms(earpiece), 0.05);
  EXPECT_TRUE(kit::console::captured().empty());
}

TEST_F(QBPlayerTest, OnStopStaysInstalledAcrossPlaysAndSeesEveryEnd) {
  int ends = 0;
  shared().onStop = [&ends] { ++ends; };
  // Each 0.5 s sound ends within its 1 s window, and the one onStop sees both the ringtone's and
  // the recording's ends.
  shared().playRingtone(QBRingtoneAsset::fromPath(tone("a.wav", {.seconds = 0.5}).string()));
  RunLoop::main().advance(1.0);
  shared().playRecord(QBRecord::atPath(tone("b.wav", {.seconds = 0.5}).string()));
  RunLoop::main().advance(1.0);
  EXPECT_EQ(ends, 2);
}

TEST_F(QBPlayerTest, AMissingBuiltInRingtoneIsAPackagingFault) {
  // The threadsafe style runs the death test in a freshly started child; the fatal message must
  // name the missing tone.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(shared().playRingtone(QBRingtoneAsset::builtIn("no-such-tone", "Nope")),
               "fatal: .*no-such-tone");
}

}  // namespace
