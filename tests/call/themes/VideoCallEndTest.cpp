// The video screens and the end of the video message: with the video-end setting 1 the
// call ends by itself, as if the user had hung up; with 0 the message plays again and the
// call goes on.
#include <gtest/gtest.h>

#include <filesystem>

#include "call/QBVideoPlayer.h"
#include "model/QBVideoMessage.h"
#include "tests/call/themes/ThemedCallFixture.h"
#include "tests/kit/media/TestVideos.h"

namespace {

// One row per screen and setting; afterTheMessage is the call state expected once the one-second
// message has played to its end.
struct Case {
  const char* scene;
  QBTheme style;
  QBVideoEndBehavior videoEnd;
  QBCallState afterTheMessage;
};

class VideoCallEndTest : public ThemedCallTest, public testing::WithParamInterface<Case> {};

// The clip is imported as the current message and the video-end preference is set before the
// screen is shown.
TEST_P(VideoCallEndTest, TheMessagesEndFollowsTheSetting) {
  // A one-second message.
  const auto imported =
      std::filesystem::path(ICFileManager::shared().videoMessagesDirectory()) / "clip.mp4";
  // copy_file needs the target folder to exist, so it is made first.
  std::filesystem::create_directories(imported.parent_path());
  std::filesystem::copy_file(test_videos::clip(), imported);
  QBVideoMessage::setCurrent(QBVideoRecord::imported(imported.string()));
  prefs().setInteger(QBKeys::behaviorVideoEnd, static_cast<int>(GetParam().videoEnd));

  auto& screen = showScene<QBCallVC>(GetParam().scene, GetParam().style);
  advance(1);
  answer();
  // Answered one second in; 0.5 s later the message is still playing, and the further 1.0 s takes
  // the clock past its one-second length.
  advance(0.5);
  ASSERT_EQ(screen.state(), QBCallState::answer);
  advance(1.0);
  EXPECT_EQ(screen.state(), GetParam().afterTheMessage);
  // The player is kept only while the call goes on: gone with endCall, still there with playAgain.
  EXPECT_EQ(QBVideoPlayer::shared().avPlayer != nullptr,
            GetParam().afterTheMessage == QBCallState::answer);
}

// Each of the four video screens appears twice, once per video-end setting, so every screen is
// checked both ending the call and replaying.
INSTANTIATE_TEST_SUITE_P(VideoScreens, VideoCallEndTest,
                         testing::Values(Case{"QBCallFaceTimeVideoVC", QBTheme::faceTime,
                                              QBVideoEndBehavior::endCall, QBCallState::cancelled},
                                         Case{"QBCallFaceTimeVideoVC", QBTheme::faceTime,
                                              QBVideoEndBehavior::playAgain, QBCallState::answer},
                                         Case{"QBCallWhatsAppVideoVC", QBTheme::whatsAppVideo,
                                              QBVideoEndBehavior::endCall, QBCallState::cancelled},
                                         Case{"QBCallWhatsAppVideoVC", QBTheme::whatsAppVideo,
                                              QBVideoEndBehavior::playAgain, QBCallState::answer},
                                         // Viber and Zoom
                                         Case{"QBCallViberVideoVC", QBTheme::viberVideo,
                                              QBVideoEndBehavior::endCall, QBCallState::cancelled},
                                         Case{"QBCallViberVideoVC", QBTheme::viberVideo,
                                              QBVideoEndBehavior::playAgain, QBCallState::answer},
                                         Case{"QBCallZoomVideoVC", QBTheme::zoomVideo,
                                              QBVideoEndBehavior::endCall, QBCallState::cancelled},
                                         Case{"QBCallZoomVideoVC", QBTheme::zoomVideo,
                                              QBVideoEndBehavior::playAgain, QBCallState::answer}));

}  // namespace
