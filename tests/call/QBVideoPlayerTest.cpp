/*
 * Tests the shared video player that plays the current video message: looping or ending the call
 * at the clip's end, the layer it shows frames in, and unplayable files. playMessage copies a clip
 * into the video-messages directory, makes it current, sets the video-end preference and calls
 * play(). Time then moves to absolute targets on RunLoop::main(). SetUp counts end-call
 * notification posts and TearDown removes that observer before the base fixture tears down.
 */
#include "call/QBVideoPlayer.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "kit/foundation/Console.h"
#include "kit/foundation/NotificationCenter.h"
#include "kit/foundation/Preferences.h"
#include "kit/ui/Screen.h"
#include "model/ICFileManager.h"
#include "model/QBPreferenceKeys.h"
#include "model/QBVideoMessage.h"
#include "tests/call/CallFixture.h"
#include "tests/kit/media/TestVideos.h"

namespace {
using kit::RunLoop;

class QBVideoPlayerTest : public CallTest {
 protected:
  void SetUp() override {
    CallTest::SetUp();
    kit::console::clearCaptured();
    // Each end-call post bumps endCallPosts_, so tests can count how often the player ended the
    // call.
    endCallToken_ = kit::NotificationCenter::defaultCenter().addObserver(
        QBNotifications::shouldEndCall, [this] { ++endCallPosts_; });
  }
  void TearDown() override {
    kit::NotificationCenter::defaultCenter().removeObserver(endCallToken_);
    CallTest::TearDown();
  }

  QBVideoPlayer& shared() { return QBVideoPlayer::shared(); }

  /// Plays `path` as the current video message (imported into "videom" when it exists)
  /// with the given video-end setting.
  void playMessage(const std::filesystem::path& path, QBVideoEndBehavior behavior) {
    // The copy is skipped when the source is missing, so the current message then names a file
    // that does not exist.
    const std::filesystem::path imported =
        ICFileManager::shared().videoMessagesDirectory() + "/" + path.filename().string();
    std::filesystem::create_directories(imported.parent_path());
    if (std::filesystem::exists(path)) {
      std::filesystem::copy_file(path, imported, std::filesystem::copy_options::overwrite_existing);
    }
    QBVideoMessage::setCurrent(QBVideoRecord::imported(imported.string()));
    kit::Preferences::standard().setInteger(QBKeys::behaviorVideoEnd, static_cast<int>(behavior));
    shared().play();
  }

  // Moves the clock to an absolute time rather than by a step.
  static void advanceTo(double time) { RunLoop::main().advance(time - RunLoop::main().now()); }

  // Samples the shown frame at half its width and a third of its height; 0 when there is no frame.
  std::uint32_t shownPixel() {
    const auto& frame = shared().avPlayerLayer->currentVideoFrame();
    return frame ? frame->pixel(frame->widthPx() / 2, frame->heightPx() / 3) : 0;
  }

  kit::NotificationCenter::Token endCallToken_ = 0;
  int endCallPosts_ = 0;
};

TEST_F(QBVideoPlayerTest, LoopingRestartsFromTheFirstFrameUntilStopped) {
  playMessage(test_videos::clip(), QBVideoEndBehavior::playAgain);
  RunLoop::main().advance(0);
  const auto firstFrame = shownPixel();
  ASSERT_NE(firstFrame, 0u);
  advanceTo(0.9);
  EXPECT_NE(shownPixel(), firstFrame) << "the face moves";

  // The clip loops each second: just after 1 s and 2 s the shown frame is back at time 0 with the
  // first pixel.
  for (double loopStart : {1.0, 2.0}) {
    advanceTo(loopStart + 0.01);
    EXPECT_EQ(shared().avPlayer->shownFrameTime(), 0.0) << "loop at " << loopStart;
    EXPECT_EQ(shownPixel(), firstFrame);
  }
  EXPECT_EQ(endCallPosts_, 0);
  EXPECT_GE(sounds().size(), 3u) << "the sound starts again with each loop";

  // After stop the player is gone and no end-call has been posted.
  shared().stop();
  advanceTo(5);
  EXPECT_FALSE(shared().avPlayer);
  EXPECT_EQ(endCallPosts_, 0);
}

TEST_F(QBVideoPlayerTest, VideoEndOnePostsTheEndOfTheCallOnceAtTheEnd) {
  playMessage(test_videos::clip(), QBVideoEndBehavior::endCall);
  // The post comes once between 0.98 s and 1.02 s, at the clip's end, and never again.
  advanceTo(0.98);
  EXPECT_EQ(endCallPosts_, 0);
  advanceTo(1.02);
  EXPECT_EQ(endCallPosts_, 1);
  advanceTo(4);
  EXPECT_EQ(endCallPosts_, 1);
  EXPECT_TRUE(shared().avPlayerLayer->currentVideoFrame()) << "the last frame stays";
}

TEST_F(QBVideoPlayerTest, StopWhenNothingPlaysChangesNothing) {
  // Stop with nothing playing, and stop repeated, leave both members null and log nothing.
  shared().stop();
  EXPECT_FALSE(shared().avPlayer);
  EXPECT_FALSE(shared().avPlayerLayer);
  playMessage(test_videos::clip(), QBVideoEndBehavior::endCall);
  shared().stop();
  shared().stop();
  EXPECT_FALSE(shared().avPlayer);
  EXPECT_FALSE(shared().avPlayerLayer);
  advanceTo(3);
  EXPECT_EQ(endCallPosts_, 0);
  EXPECT_TRUE(kit::console::captured().empty());
}

TEST_F(QBVideoPlayerTest, TheLayerHasTheScreensBoundsInTheViewItJoinsAndLeavesOnStop) {
  auto videoView = std::make_shared<kit::View>(kit::Rect{{20, 40}, {100, 120}});
  videoView->setClipsToBounds(true);
  playMessage(test_videos::clip(), QBVideoEndBehavior::playAgain);
  auto layer = shared().avPlayerLayer;
  ASSERT_TRUE(layer);
  videoView->addSubview(layer);
  // The layer takes the whole screen's bounds even inside a 100 x 120 clipped view.
  EXPECT_EQ(layer->frame(), kit::Screen::main().bounds());
  EXPECT_EQ(layer->gravity(), kit::VideoGravity::aspectFill);
  RunLoop::main().advance(0.1);
  // Aspect-fill of a 96 x 160 picture into 390 x 844 points at 3x: scaled once, to fill.
  const auto& frame = layer->currentVideoFrame();
  ASSERT_TRUE(frame);
  // 844 points at 3x is 2532 pixels high; the 96 x 160 picture scales by 844 / 160 = 5.275, so its
  // width, about 506 points, overflows 390.
  EXPECT_EQ(frame->heightPx(), 844 * 3);
  EXPECT_GE(frame->widthPx(), 390 * 3);

  shared().stop();
  // Stop removes the layer from the view it joined.
  EXPECT_FALSE(layer->superview());
  EXPECT_TRUE(videoView->subviews().empty());
}

TEST_F(QBVideoPlayerTest, AnUnplayableMessageLeavesAnEmptyLayerAndTheCallGoesOn) {
  const auto broken = folder_.path() / "broken.mp4";
  test_videos::writeBytes(broken, std::vector<std::uint8_t>(5000, 7));
  for (const auto& path : {folder_.path() / "missing.mp4", broken}) {
    SCOPED_TRACE(path.filename().string());
    kit::console::clearCaptured();
    playMessage(path, QBVideoEndBehavior::endCall);
    // A layer exists but shows no frame, no end-call is posted, and one console line names the
    // file.
    ASSERT_TRUE(shared().avPlayerLayer);
    advanceTo(RunLoop::main().now() + 3);
    EXPECT_FALSE(shared().avPlayerLayer->currentVideoFrame());
    EXPECT_EQ(endCallPosts_, 0);
    const auto lines = kit::console::captured();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find(path.filename().string()), std::string::npos) << lines[0];
    shared().stop();
  }
}

TEST_F(QBVideoPlayerTest, TheBuiltInVideosPlayWithSound) {
  // Built-in videos 0 and 1 each show a frame within 0.2 s and log a sound under their own URL.
  for (int index : {0, 1}) {
    SCOPED_TRACE(index);
    QBVideoMessage::setCurrent(QBVideoRecord::builtIn(index));
    shared().play();
    advanceTo(RunLoop::main().now() + 0.2);
    EXPECT_TRUE(shared().avPlayerLayer->currentVideoFrame());
    ASSERT_FALSE(sounds().empty());
    EXPECT_EQ(sounds().back().source, QBVideoRecord::builtIn(index).url().string());
    shared().stop();
  }
  EXPECT_TRUE(kit::console::captured().empty());
}

}  // namespace
