/*
 * Checks the home screen's shell after launch. The tab bar holds two navigation controllers, and
 * each tab title matches the navigation title of that tab's root screen. The tabs and bars use the
 * green accent. A screen pushed from a home tile shows a white back button with no title, and that
 * button pops back to the tiles.
 */
#include <gtest/gtest.h>

#include "shell/QBColors.h"
#include "shell/QBNavigationController.h"
#include "tests/shell/HomeFixture.h"

namespace {

TEST_F(HomeTest, TabBarHoldsHomeAndSettingsEachInAGreenNavigationBar) {
  launch();
  ASSERT_EQ(tabs_->viewControllers().size(), 2u);
  const char* titles[] = {"Fake Calls", "Settings"};
  for (std::size_t index = 0; index < 2; ++index) {
    // Each tab must be a QBNavigationController. The index is streamed so that a failure names the
    // tab.
    auto* navigation = dynamic_cast<QBNavigationController*>(tabs_->viewControllers()[index].get());
    ASSERT_NE(navigation, nullptr) << index;
    EXPECT_EQ(navigation->tabBarItem().title, titles[index]);
    EXPECT_TRUE(navigation->tabBarItem().image.has_value());
    EXPECT_EQ(navigation->topViewController()->navigationItem().title, titles[index]);
  }
  EXPECT_EQ(tabs_->tabBar().selectedTint(), qb::accentGreen());
  EXPECT_EQ(tabs_->tabBar().unselectedTint(), kit::Color::systemGray());
  EXPECT_TRUE(tabs_->tabBar().shadowColor().isClear());

  const auto& bar = homeNavigation().navigationBar().appearance();
  EXPECT_EQ(bar.backgroundColor, qb::accentGreen());
  EXPECT_EQ(bar.titleColor, kit::Color::whiteColor());
  EXPECT_EQ(bar.titleFont, kit::Font::system(21, kit::FontWeight::bold));
  EXPECT_EQ(chrome().statusBarStyle, kit::StatusBarStyle::lightContent);
}

TEST_F(HomeTest, ScreensPushedOnHomeGetTheWhiteChevronAlone) {
  provide("QBRingtoneTVC");
  launch();
  home().cellDidTap(tile(1));
  // One second of virtual time lets the push transition finish before the bar is read.
  advance(1);
  auto& bar = homeNavigation().navigationBar();
  ASSERT_NE(bar.backButton(), nullptr);
  EXPECT_EQ(bar.backButton()->title(), "");
  EXPECT_EQ(bar.appearance().buttonColor, kit::Color::whiteColor());
  // Popping goes back to the tiles.
  bar.backButton()->sendActions(kit::ControlEvent::touchUpInside);
  advance(1);
  EXPECT_EQ(homeNavigation().viewControllers().size(), 1u);
}

}  // namespace
