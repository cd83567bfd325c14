#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "kit/foundation/Console.h"
#include "kit/ui/AlertController.h"
#include "kit/ui/ReviewPrompt.h"
#include "model/QBContact.h"
#include "model/QBTheme.h"
#include "model/QBVideoMessage.h"
#include "model/QBVoiceMessage.h"
#include "shell/BTRateApp.h"
#include "tests/shell/HomeFixture.h"

namespace {

using kit::Rect;

TEST_F(HomeTest, TilesSummariseAFreshInstall) {
  launch();
  EXPECT_EQ(home().navigationItem().title, "Fake Calls");
  EXPECT_EQ(home().buttonCall.lock()->title(), "Schedule Call");
  // Subtitles that come from model defaults are compared against the model's own getters, not
  // fixed text, so the test does not depend on those defaults.
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"Caller", QBContact::name()},
      {"Ringtone", "Opening"},
      {"Voice Message", QBVoiceMessage::current().title()},
      {"Call Style", QBTheme(QBTheme::default_).fullTitle()},
      {"After the Call", "Show Wallpaper"}};
  ASSERT_EQ(grid().numberOfItems(0), 5);
  for (int item = 0; item < 5; ++item) {
    EXPECT_EQ(titleOf(item), expected[item].first) << item;
    EXPECT_EQ(subtitleOf(item), expected[item].second) << item;
  }
  EXPECT_EQ(tile(1).imageView.lock()->resourceName(), "ic_ringtone");
  EXPECT_EQ(tile(3).imageView.lock()->resourceName(), "ic_palette");
  EXPECT_EQ(tile(4).imageView.lock()->resourceName(), "ic_behavior");
}

TEST_F(HomeTest, TilesShowStoredValuesAsTheyStand) {
  prefs().setString(QBKeys::contactName, "Mum");
  // The imported ringtone of this name is gone; the tile still shows the name.
  prefs().setString(QBKeys::toneName, "Deleted Tune");
  // Values are written before launch so the first layout reads them; here 2 reads as "Close the
  // App", and below 1 reads as "Back to Start".
  prefs().setInteger(QBKeys::behaviorCallEnd, 2);
  QBTheme::setCurrent(QBTheme::whatsAppAudio);
  launch();
  EXPECT_EQ(subtitleOf(0), "Mum");
  EXPECT_EQ(subtitleOf(1), "Deleted Tune");
  EXPECT_EQ(subtitleOf(3), QBTheme(QBTheme::whatsAppAudio).fullTitle());
  EXPECT_EQ(subtitleOf(4), "Close the App");

  // Changes made while another screen was on top show when the home screen comes back.
  prefs().setInteger(QBKeys::behaviorCallEnd, 1);
  prefs().setString(QBKeys::contactName, "Boss");
  leaveAndComeBack();
  EXPECT_EQ(subtitleOf(0), "Boss");
  EXPECT_EQ(subtitleOf(4), "Back to Start");
}

TEST_F(HomeTest, TileSizesFollowTheScreenWidth) {
  launch();
  // Worked from the 375-point width: a full tile is 375 - 10 - 10 = 355 wide; two half tiles split
  // (355 - 5) / 2 = 175 each, the second starting at 10 + 175 + 5 = 190; rows stack with 10-point
  // gaps: 10 + 176 + 10 = 196, 196 + 120 + 10 = 326, 326 + 120 + 10 = 456.
  const std::vector<Rect> frames = {
      Rect::make(10, 10, 355, 176), Rect::make(10, 196, 175, 120), Rect::make(190, 196, 175, 120),
      Rect::make(10, 326, 355, 120), Rect::make(10, 456, 355, 120)};
  for (int item = 0; item < 5; ++item) {
    EXPECT_EQ(grid().frameForItem({0, item}), frames[static_cast<std::size_t>(item)]) << item;
  }
  EXPECT_EQ(home().sizeForItem(grid(), {0, 1}), (kit::Size{175, 120}));
  // The visible card fills its cell, whatever size the cell was made at.
  for (int item = 0; item < 5; ++item) {
    // Only sizes are compared, because the card's frame is relative to its superview inside the
    // cell while the expected frames are in grid coordinates.
    EXPECT_EQ(tile(item).containerView.lock()->frame().size,
              frames[static_cast<std::size_t>(item)].size)
        << item;
  }
}

TEST_F(HomeTest, MessageTileFollowsTheCallStyleWithoutRestart) {
  provide("QBVideoMessageCVC");
  provide("QBVoiceMessageTVC");
  QBTheme::setCurrent(QBTheme::whatsAppVideo);
  launch();
  EXPECT_EQ(titleOf(2), "Video Message");
  EXPECT_EQ(subtitleOf(2), QBVideoMessage::current().title());
  EXPECT_EQ(tile(2).imageView.lock()->resourceName(), "ic_video_message");
  home().cellDidTap(tile(2));
  advance(1);
  EXPECT_EQ(homeNavigation().topViewController()->className(), "StandIn QBVideoMessageCVC");
  // Popping without animation leaves only the home screen on the stack before the style changes.
  homeNavigation().popViewController(false);

  QBTheme::setCurrent(QBTheme::whatsAppAudio);
  leaveAndComeBack();
  EXPECT_EQ(titleOf(2), "Voice Message");
  EXPECT_EQ(subtitleOf(2), QBVoiceMessage::current().title());
  EXPECT_EQ(tile(2).imageView.lock()->resourceName(), "ic_vm");
  home().cellDidTap(tile(2));
  advance(1);
  EXPECT_EQ(homeNavigation().topViewController()->className(), "StandIn QBVoiceMessageTVC");
}

// The placeholder is aspect-fit and unclipped; a stored photo clears the resource name, fills and
// clips, and its corner radius of half its height makes it round.
TEST_F(HomeTest, CallerTileShowsThePlaceholderOrARoundPhoto) {
  launch();
  auto placeholder = tile(0).imageView.lock();
  EXPECT_EQ(placeholder->resourceName(), "ic_contact");
  EXPECT_EQ(placeholder->contentMode(), kit::ContentMode::aspectFit);
  EXPECT_FALSE(placeholder->clipsToBounds());

  // storeCallerPhoto() writes an 8 x 8 PNG as contact.png under the wallpapers directory; the tile
  // picks it up only after the screen reappears.
  storeCallerPhoto();
  leaveAndComeBack();
  auto photo = tile(0).imageView.lock();
  EXPECT_EQ(photo->resourceName(), "");
  EXPECT_EQ(photo->contentMode(), kit::ContentMode::aspectFill);
  EXPECT_TRUE(photo->clipsToBounds());
  EXPECT_GT(photo->bounds().height(), 0);
  EXPECT_DOUBLE_EQ(photo->layer().cornerRadius(), photo->bounds().height() / 2);
}

TEST_F(HomeTest, TilesWithoutTheirEditorYetOpenNothingAndSayNothing) {
  launch();
  // The console is cleared after launch so that only output caused by the taps is checked.
  kit::console::clearCaptured();
  for (int item = 0; item < 5; ++item) home().cellDidTap(tile(item));
  advance(1);
  EXPECT_EQ(homeNavigation().viewControllers().size(), 1u);
  EXPECT_TRUE(kit::console::captured().empty());
}

// Each call counts one consultation, and the stored count reads 5 after the fifth; only the fourth
// call answers true.
TEST_F(HomeTest, RatingCounterAnswersYesOnTheFourthConsultationOnly) {
  std::vector<bool> answers;
  for (int consultation = 1; consultation <= 6; ++consultation) {
    answers.push_back(BTRateApp::shouldRequestReview());
    if (consultation == 5) {
      EXPECT_EQ(prefs().integer(QBKeys::ratingCounter), 5);
    }
  }
  EXPECT_EQ(answers, (std::vector<bool>{false, false, false, true, false, false}));
}

// Each launch consults the counter once; a prompt is detected by its log line appearing exactly
// once in that launch's console output.
TEST_F(HomeTest, RatingPromptComesOnTheFourthLoadOnly) {
  std::vector<bool> prompted;
  for (int load = 1; load <= 5; ++load) {
    kit::console::clearCaptured();
    launch();
    const auto lines = kit::console::captured();
    prompted.push_back(std::count(lines.begin(), lines.end(), kit::ReviewPrompt::kLogLine) == 1);
    if (load == 4) {
      auto sheet = kit::ReviewPrompt::visibleSheet();
      ASSERT_NE(sheet, nullptr);
      EXPECT_EQ(sheet->title(), kit::ReviewPrompt::kTitle);
      // The fourth load's sheet is dismissed so the later launches start without a visible prompt;
      // after five loads the counter stands at 5.
      sheet->dismiss(false);
      advance(1);
      EXPECT_EQ(kit::ReviewPrompt::visibleSheet(), nullptr);
    }
  }
  EXPECT_EQ(prompted, (std::vector<bool>{false, false, false, true, false}));
  EXPECT_EQ(prefs().integer(QBKeys::ratingCounter), 5);
}

TEST_F(HomeTest, ScheduleButtonPresentsTheSchedulerFullScreen) {
  provide("QBSchedulerNC");
  prefs().setInteger(QBKeys::behaviorCallEnd, 2);
  launch();
  auto button = home().buttonCall.lock();
  // A touch that goes down and up at the button's centre, in window points, goes through the
  // window's touch dispatch rather than calling the action directly.
  const auto at = centreOf(*button);
  down(at);
  up(at);
  // The scheduler is presented modally by the tab bar controller, not pushed onto the home
  // navigation stack.
  auto scheduler = tabs_->presentedViewController();
  ASSERT_NE(scheduler, nullptr);
  EXPECT_EQ(scheduler->className(), "StandIn QBSchedulerNC");
  EXPECT_EQ(scheduler->modalPresentationStyle(), kit::ModalPresentationStyle::fullScreen);
}

// No QBSchedulerNC scene is registered on this test's board, so onSchedule() finds nothing to
// present.
TEST_F(HomeTest, ScheduleButtonWaitsForTheSchedulerScene) {
  launch();
  home().onSchedule();
  EXPECT_EQ(tabs_->presentedViewController(), nullptr);
}

}  // namespace
