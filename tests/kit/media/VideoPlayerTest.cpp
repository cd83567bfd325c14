#include "kit/media/VideoPlayer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <variant>

#include "kit/foundation/Clock.h"
#include "kit/media/AudioFormat.h"

#include "tests/kit/media/MediaFixture.h"
#include "tests/kit/media/TestVideos.h"

namespace {
using kit::RunLoop;
using kit::media::VideoItem;
using kit::media::VideoPlayer;

class VideoPlayerTest : public MediaTest {
 protected:
  void SetUp() override {
    MediaTest::SetUp();
    player_->setSink(sink_);
    player_->setEndHandler([this](bool successfully) {
      ++ends_;
      lastSuccess_ = successfully;
    });
  }

  static std::shared_ptr<VideoItem> item(const std::filesystem::path& path) {
    auto opened = VideoItem::open(path);
    if (auto* error = std::get_if<std::string>(&opened)) {
      ADD_FAILURE() << *error;
      return nullptr;
    }
    return std::get<std::shared_ptr<VideoItem>>(opened);
  }

  /// Moves virtual time to `time` (seconds since the test began).
  static void advanceTo(double time) { RunLoop::main().advance(time - RunLoop::main().now()); }

  std::shared_ptr<VideoPlayer> player_ = VideoPlayer::create();
  std::shared_ptr<test_videos::RecordingSink> sink_ =
      std::make_shared<test_videos::RecordingSink>(kit::PixelSize{48, 80});
  int ends_ = 0;
  bool lastSuccess_ = false;
};

TEST_F(VideoPlayerTest, ShowsTheFrameDueAtEachMomentAndEndsOnceHoldingTheLast) {
  player_->replaceItem(item(test_videos::clip()));
  player_->play();
  RunLoop::main().advance(0);
  ASSERT_EQ(sink_->frames.size(), 1u);
  EXPECT_EQ(player_->shownFrameTime(), 0.0);
  EXPECT_EQ(sink_->frames[0].widthPx(), 48);
  EXPECT_EQ(sink_->frames[0].heightPx(), 80);

  for (double t : {0.2, 0.51, 0.75, 0.99}) {
    advanceTo(t);
    const int due = static_cast<int>(t * 30 + 1e-9);
    EXPECT_NEAR(player_->shownFrameTime().value_or(-1), due / 30.0, 1e-6) << "at " << t;
  }
  EXPECT_EQ(sink_->frames.size(), 30u) << "every frame once, none twice";
  EXPECT_EQ(ends_, 0);

  advanceTo(1.01);
  EXPECT_EQ(ends_, 1);
  EXPECT_TRUE(lastSuccess_);
  EXPECT_FALSE(player_->isPlaying());
  EXPECT_EQ(sink_->clears, 0) << "the last frame stays";
  advanceTo(3);
  EXPECT_EQ(ends_, 1);

  // The sound came out alongside, on the same clock.
  ASSERT_FALSE(output_->sounds().empty());
  EXPECT_EQ(lastSound().source, test_videos::clip().string());
  EXPECT_DOUBLE_EQ(lastSound().startTime, 0.0);
}

TEST_F(VideoPlayerTest, PauseHoldsThePictureAndPlayGoesOnFromThere) {
  player_->replaceItem(item(test_videos::clip()));
  player_->play();
  advanceTo(0.3);
  player_->pause();
  const auto shown = player_->shownFrameTime();
  advanceTo(2.0);
  EXPECT_EQ(player_->shownFrameTime(), shown);
  EXPECT_EQ(ends_, 0);
  EXPECT_NEAR(player_->currentTime(), 0.3, 1e-9);

  player_->play();
  advanceTo(2.5);
  EXPECT_NEAR(player_->shownFrameTime().value_or(-1), 24 / 30.0, 1e-6);
  advanceTo(2.71);
  EXPECT_EQ(ends_, 1);
}

TEST_F(VideoPlayerTest, ASilentVideoRunsOnTheLoopClock) {
  player_->replaceItem(item(test_videos::silentClip()));
  EXPECT_FALSE(player_->item()->sound());
  player_->play();
  advanceTo(0.5);
  EXPECT_NEAR(player_->shownFrameTime().value_or(-1), 0.5, 1e-6);
  advanceTo(1.01);
  EXPECT_EQ(ends_, 1);
  EXPECT_TRUE(output_->sounds().empty());
}

TEST_F(VideoPlayerTest, ReplacingTheItemOrSeekingStartsAgainFromTheFirstFrame) {
  player_->replaceItem(item(test_videos::clip()));
  player_->play();
  RunLoop::main().advance(0);
  const auto firstPixel = sink_->frames.front().pixel(24, 30);
  advanceTo(1.01);
  ASSERT_EQ(ends_, 1);

  // After the end, replacing the item and playing shows its first frame at once.
  player_->replaceItem(item(test_videos::clip()));
  player_->play();
  RunLoop::main().advance(0);
  EXPECT_EQ(player_->shownFrameTime(), 0.0);
  EXPECT_EQ(sink_->frames.back().pixel(24, 30), firstPixel);

  advanceTo(1.5);
  player_->seekToStart();
  RunLoop::main().advance(0);
  EXPECT_EQ(player_->shownFrameTime(), 0.0);
  EXPECT_TRUE(player_->isPlaying());
  advanceTo(2.52);
  EXPECT_EQ(ends_, 2);
}

TEST_F(VideoPlayerTest, NoEndForAReplacedOrDestroyedPlayerAndNothingWithoutAnItem) {
  player_->play();  // no item: nothing
  EXPECT_FALSE(player_->isPlaying());

  player_->replaceItem(item(test_videos::clip()));
  player_->play();
  advanceTo(0.99);
  player_->replaceItem(nullptr);
  advanceTo(2);
  EXPECT_EQ(ends_, 0);
  EXPECT_FALSE(player_->isPlaying());

  player_->replaceItem(item(test_videos::clip()));
  player_->play();
  advanceTo(2.5);
  player_.reset();
  advanceTo(5);
  EXPECT_EQ(ends_, 0);
}

TEST_F(VideoPlayerTest, PlaysOnWithoutASinkAndVolumeReachesTheSound) {
  player_->setSink({});
  player_->setVolume(2.0f);
  EXPECT_EQ(player_->volume(), 1.0f);
  player_->setVolume(0.25f);
  player_->replaceItem(item(test_videos::clip()));
  EXPECT_EQ(player_->item()->sound()->volume(), 0.25f);
  player_->play();
  advanceTo(1.01);
  EXPECT_EQ(ends_, 1);
  EXPECT_TRUE(sink_->frames.empty());
}

/// A screen that tells when a white frame goes up.
class FlashSink : public kit::VideoFrameSink {
 public:
  explicit FlashSink(std::function<void()> onFlash) : onFlash_(std::move(onFlash)) {}
  void showVideoFrame(kit::Image frame) override {
    const bool white = (frame.pixel(frame.widthPx() / 2, frame.heightPx() / 2) & 0xFF) > 200;
    if (white) onFlash_();
  }
  void clearVideoFrame() override {}
  kit::PixelSize videoFramePixelSize(kit::PixelSize) const override { return {48, 80}; }

 private:
  std::function<void()> onFlash_;
};

/// Where each beep starts in `samples` (interleaved stereo), in seconds of the sound.
std::vector<double> beepStarts(const std::vector<float>& samples) {
  std::vector<double> starts;
  const std::size_t frames = samples.size() / kit::media::kOutputChannels;
  std::size_t quietSince = 0;
  for (std::size_t i = 0; i < frames; ++i) {
    if (std::abs(samples[i * kit::media::kOutputChannels]) < 0.3f) continue;
    // A beep lasts a frame (1600 samples); a loud sample after 0.1 s of quiet starts one.
    if (starts.empty() || i - quietSince > 4800) {
      starts.push_back(static_cast<double>(i) / kit::media::kOutputSampleRate);
    }
    quietSince = i;
  }
  return starts;
}

// On the real clock the picture is presented by the sound's clock. The clip's flashes and
// beeps are at the same instants; when a flash goes up, the sound must have reached its
// beep within two frames. Both sides are read on the sound's clock (how much of the sound
// came out, and where in it the beep is), never on wall time, so a slow machine moves
// both together; the median of the three markers keeps one unlucky stall from deciding.
TEST_F(VideoPlayerTest, OnTheRealClockThePictureFollowsTheSound) {
  RunLoop::main().reset(std::make_shared<kit::SteadyClock>());
  auto marked = item(test_videos::markerClip());
  ASSERT_TRUE(marked && marked->sound());
  std::vector<double> soundClockAtFlashes;
  auto flashes = std::make_shared<FlashSink>(
      [&] { soundClockAtFlashes.push_back(marked->sound()->currentTime()); });
  player_->setSink(flashes);
  player_->replaceItem(marked);
  player_->play();
  const double giveUp = RunLoop::main().now() + 10;
  while (ends_ == 0 && RunLoop::main().now() < giveUp) RunLoop::main().runOnce(0.005);
  ASSERT_EQ(ends_, 1) << "the clip never ended";

  const std::vector<double> beeps = beepStarts(lastSound().samples);
  ASSERT_EQ(beeps.size(), std::size(test_videos::kMarkerTimes));
  for (std::size_t i = 0; i < beeps.size(); ++i) {
    EXPECT_NEAR(beeps[i], test_videos::kMarkerTimes[i], 0.005) << "beep " << i;
  }
  // A flash is one frame: one that came too late to be shown is skipped, and a stall
  // may cost one, but not most.
  ASSERT_GE(soundClockAtFlashes.size(), 2u) << "flashes shown";
  std::vector<double> offsets;
  for (double heard : soundClockAtFlashes) {
    const auto nearest = std::min_element(beeps.begin(), beeps.end(), [&](double a, double b) {
      return std::abs(a - heard) < std::abs(b - heard);
    });
    offsets.push_back(heard - *nearest);
  }
  std::sort(offsets.begin(), offsets.end());
  const double median = offsets[offsets.size() / 2];
  EXPECT_LT(std::abs(median), 2.0 / 30) << "picture minus sound, seconds";
}

}  // namespace
