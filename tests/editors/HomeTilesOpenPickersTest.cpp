/*
 * Checks that tapping the theme tile and the ringtone tile of the home screen pushes the matching
 * picker onto the navigation stack. The fixture adds the home, themes and ringtone scenes to the
 * test's own storyboard before each test, on top of the editor scenes the base fixture registers,
 * so all three screens can be instantiated from it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/ui/CollectionView.h"
#include "shell/QBCellHomeCV.h"
#include "shell/QBHomeTile.h"
#include "shell/QBHomeVC.h"
#include "storyboard/QBHomeVCScene.h"
#include "storyboard/QBRingtoneTVCScene.h"
#include "storyboard/QBThemesCVCScene.h"
#include "tests/editors/EditorFixture.h"

namespace {

class HomeTilesOpenPickersTest : public EditorTest {
 protected:
  void SetUp() override {
    EditorTest::SetUp();
    QBHomeVCScene::registerIn(board());
    QBThemesCVCScene::registerIn(board());
    QBRingtoneTVCScene::registerIn(board());
  }
};

TEST_F(HomeTilesOpenPickersTest, TheStyleAndRingtoneTilesPushTheirPickers) {
  struct Case {
    int item;
    const char* screen;
  };
  // Each case shows a fresh home screen under a new navigation controller, so the stack starts
  // with one controller and a single push makes it two.
  for (const auto& c : std::vector<Case>{{QBHomeTile::theme, "QBThemesCVC"},
                                         {QBHomeTile::ringtone, "QBRingtoneTVC"}}) {
    auto& home = show<QBHomeVC>(QBHomeVCScene::kIdentifier);
    window_->layoutIfNeeded();
    auto* tile = dynamic_cast<QBCellHomeCV*>(home.collectionView.lock()->cellForItem({0, c.item}));
    ASSERT_NE(tile, nullptr) << c.screen;
    // The tap goes to the tile's container view, at its centre in window coordinates, as a finger
    // would.
    tap(*tile->containerView.lock());
    ASSERT_NE(navigation_->topViewController(), nullptr);
    EXPECT_EQ(navigation_->topViewController()->className(), c.screen);
    EXPECT_EQ(navigation_->viewControllers().size(), 2u);
  }
}

}  // namespace
