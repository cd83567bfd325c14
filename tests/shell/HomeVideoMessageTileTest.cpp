// The home screen's message tile with the real video message manager behind it.
#include <gtest/gtest.h>

#include <filesystem>

#include "editors/QBVideoMessageCVC.h"
#include "model/ICFileManager.h"
#include "model/QBTheme.h"
#include "model/QBVideoMessage.h"
#include "storyboard/QBVideoMessageCVCScene.h"
#include "tests/shell/HomeFixture.h"

namespace {

// Copying a clip into the video messages folder before launch gives the real manager an imported
// clip to list, so its grid is expected to hold three items when it opens.
TEST_F(HomeTest, AVideoStyleMessageTileOpensTheVideoMessageManagerAndShowsItsChoiceOnReturn) {
  QBVideoMessageCVCScene::registerIn(board());
  const auto folder = std::filesystem::path(ICFileManager::shared().videoMessagesDirectory());
  std::filesystem::copy_file(std::filesystem::path(QUIBO_TEST_DATA) / "clip.mp4",
                             folder / "Beach.mp4");
  // Setting this call style before launch makes tile 2 the video message tile, whose subtitle
  // reads "Default 1" until a clip is chosen.
  QBTheme::setCurrent(QBTheme::faceTime);
  launch();
  EXPECT_EQ(subtitleOf(2), "Default 1");
  home().cellDidTap(tile(2));
  advance(1);
  auto* manager = dynamic_cast<QBVideoMessageCVC*>(homeNavigation().topViewController());
  ASSERT_NE(manager, nullptr);
  EXPECT_EQ(manager->collectionView.lock()->numberOfItems(0), 3);

  // The choice is made while the manager is on top; popping it and laying out again checks that
  // the home screen rereads the current message when it reappears.
  QBVideoMessage::setCurrent(QBVideoRecord::imported((folder / "Beach.mp4").string()));
  homeNavigation().popViewController(false);
  advance(1);
  window_->layoutIfNeeded();
  EXPECT_EQ(subtitleOf(2), "Beach");
}

}  // namespace
