/*
 * Tests a recorder fed by a test microphone under the simulated main run loop: record starts on a
 * target path, advance feeds the microphone's sound in, and stop finishes the file, returning an
 * error text or nothing. Files are checked by decoding them with decodedFrames and by listing the
 * folder with fileNames, which shows that no partial file is left behind. Lengths are compared
 * within one AAC frame.
 */
#include "kit/media/AudioRecorder.h"

#include <gtest/gtest.h>

#include "kit/media/AudioFileWriter.h"
#include "kit/media/TestMicrophone.h"
#include "tests/kit/media/MediaFixture.h"
#include "tests/kit/media/RecorderFixture.h"

namespace {

using kit::RunLoop;
using kit::media::AudioRecorder;
using kit::media::TestMicrophone;
using recorder_test::decodedFrames;
using recorder_test::fileNames;

// One AAC frame: the encoder's padding may add up to one at the end.
constexpr long long kAacFrame = 1024;

class AudioRecorderTest : public MediaTest {
 protected:
  // The condition makes the microphone work, be missing or be busy.
  std::shared_ptr<AudioRecorder> recorder(
      TestMicrophone::Condition condition = TestMicrophone::Condition::working) {
    return AudioRecorder::make(std::make_unique<TestMicrophone>(condition));
  }
  // Built from folder_ of the base fixture, which is set up before this member.
  std::filesystem::path file_ = folder_.path() / "take.m4a";
};

TEST_F(AudioRecorderTest, RecordsTheTestMicrophoneToAFileOfTheRecordedLength) {
  auto recording = recorder();
  ASSERT_EQ(recording->record(file_), std::nullopt);
  EXPECT_TRUE(recording->isRecording());
  RunLoop::main().advance(3.0);
  EXPECT_NEAR(recording->currentTime(), 3.0, 0.011);
  // Nothing appears under the name before the recording is finished.
  EXPECT_FALSE(std::filesystem::exists(file_));
  ASSERT_EQ(recording->stop(), std::nullopt);
  EXPECT_FALSE(recording->isRecording());
  const long long frames = decodedFrames(file_);
  EXPECT_NEAR(static_cast<double>(frames), 3.0 * 48000, kAacFrame);
  EXPECT_EQ(fileNames(folder_.path()), std::vector<std::string>{"take.m4a"});
}

// Only the first 4096 bytes are searched; "moov" must be there, and if "mdat" is too it must come
// later.
TEST_F(AudioRecorderTest, KeepsTheIndexAtTheFrontOfTheFile) {
  auto recording = recorder();
  ASSERT_EQ(recording->record(file_), std::nullopt);
  RunLoop::main().advance(1.0);
  ASSERT_EQ(recording->stop(), std::nullopt);
  std::ifstream in(file_, std::ios::binary);
  std::string head(4096, '\0');
  in.read(head.data(), static_cast<std::streamsize>(head.size()));
  const auto moov = head.find("moov");
  const auto mdat = head.find("mdat");
  ASSERT_NE(moov, std::string::npos);
  EXPECT_TRUE(mdat == std::string::npos || moov < mdat);
}

TEST_F(AudioRecorderTest, TheLevelFollowsTheVoiceAndFallsToZeroWhenStopped) {
  auto recording = recorder();
  ASSERT_EQ(recording->record(file_), std::nullopt);
  float loudest = 0;
  // 100 ticks of 10 ms cover the first second, keeping the loudest level seen.
  for (int tick = 0; tick < 100; ++tick) {
    RunLoop::main().advance(0.01);
    loudest = std::max(loudest, recording->level());
  }
  EXPECT_GT(loudest, 0.5f);
  // The test voice pauses between syllables: the meter drops there.
  RunLoop::main().advance(2.2 - 1.0);
  EXPECT_LT(recording->level(), 0.1f);
  recording->stop();
  EXPECT_EQ(recording->level(), 0.0f);
}

TEST_F(AudioRecorderTest, StopsTakingSoundAtTheLimitAndSaysSo) {
  auto recording = recorder();
  // With a 1.5 s limit the handler runs once and stops; 3 s of time still gives exactly 1.5 s.
  recording->setMaximumDuration(1.5);
  int reported = 0;
  recording->onLimitReached = [&] {
    ++reported;
    recording->stop();
  };
  ASSERT_EQ(recording->record(file_), std::nullopt);
  RunLoop::main().advance(3.0);
  EXPECT_EQ(reported, 1);
  EXPECT_FALSE(recording->isRecording());
  EXPECT_DOUBLE_EQ(recording->currentTime(), 1.5);
  EXPECT_NEAR(static_cast<double>(decodedFrames(file_)), 1.5 * 48000, kAacFrame);
}

TEST_F(AudioRecorderTest, CancellingOrDroppingTheRecorderLeavesNoFile) {
  auto recording = recorder();
  ASSERT_EQ(recording->record(file_), std::nullopt);
  RunLoop::main().advance(1.0);
  // The same recorder records again after a cancel; destroying it mid-recording must leave nothing
  // either.
  recording->cancel();
  EXPECT_TRUE(fileNames(folder_.path()).empty());

  ASSERT_EQ(recording->record(file_), std::nullopt);
  RunLoop::main().advance(0.5);
  recording.reset();
  EXPECT_TRUE(fileNames(folder_.path()).empty());
}

TEST_F(AudioRecorderTest, AMissingOrBusyMicrophoneIsAClearErrorAndLeavesNothing) {
  const struct {
    TestMicrophone::Condition condition;
    const char* says;
  } cases[] = {{TestMicrophone::Condition::missing, "No microphone"},
               {TestMicrophone::Condition::busy, "in use"}};
  for (const auto& c : cases) {
    auto recording = recorder(c.condition);
    const auto error = recording->record(file_);
    ASSERT_TRUE(error.has_value());
    // Errors are matched by a phrase within the text, not by the whole message.
    EXPECT_NE(error->find(c.says), std::string::npos) << *error;
    EXPECT_FALSE(recording->isRecording());
    EXPECT_TRUE(fileNames(folder_.path()).empty());
  }
}

TEST_F(AudioRecorderTest, StoppingAtOnceIsAnErrorWithoutAFile) {
  auto recording = recorder();
  ASSERT_EQ(recording->record(file_), std::nullopt);
  // A stop with no time gone by has no sound to write.
  EXPECT_TRUE(recording->stop().has_value());
  EXPECT_TRUE(fileNames(folder_.path()).empty());
}

TEST_F(AudioRecorderTest, ANewRecordingSweepsWhatACrashedOneLeft) {
  // The leftover belongs to another name, and recording to take.m4a must still remove it.
  const auto leftover = kit::media::AudioFileWriter::partialPathFor(folder_.path() / "old.m4a");
  std::ofstream(leftover) << "half a file";
  auto recording = recorder();
  ASSERT_EQ(recording->record(file_), std::nullopt);
  EXPECT_FALSE(std::filesystem::exists(leftover));
  recording->cancel();
}

}  // namespace
