/*
 * Checks QBBehavior's wallpaper choices and end-call notification name, and the QBUglyUI cut-over
 * rule, under a fresh install. Wallpapers come from user files in the wallpapers folder when they
 * decode, and otherwise from built-in pictures picked by exact screen height. The console is
 * captured to tell a quiet fallback from a logged one, and time is pinned with
 * kit::date::setOverride and released at the end.
 */
#include <gtest/gtest.h>

#include "kit/foundation/Console.h"
#include "kit/foundation/Date.h"
#include "model/ICFileManager.h"
#include "model/QBBehavior.h"
#include "model/QBPreferenceKeys.h"
#include "model/QBUglyUI.h"
#include "tests/model/ModelFixture.h"

using BehaviorTest = ModelTest;

TEST_F(BehaviorTest, DefaultHangWallpaperByExactScreenHeight) {
  struct Case {
    double height;
    const char* name;
  } cases[] = {
      {568, "im_wallpapaer_hang_se"},   {667, "im_wallpapaer_hang_8"},
      {736, "im_wallpapaer_hang_8p"},   {812, "im_wallpapaer_hang_x"},
      {896, "im_wallpapaer_hang_xmax"}, {844, "im_wallpapaer_hang_x"},
      {667.5, "im_wallpapaer_hang_x"},
  };
  // Only the five listed heights have their own picture; any other height, such as 844 or 667.5
  // just past 667, gets the x picture.
  for (const auto& c : cases) {
    EXPECT_EQ(QBBehavior::defaultHangWallpaper(c.height).resourceName(), c.name) << c.height;
  }
}

TEST_F(BehaviorTest, WallpapersPreferReadableUserFiles) {
  const std::string folder = ICFileManager::shared().wallpapersDirectory();
  // No wallpaper chosen is the usual case: the built-in pictures, without a word.
  kit::console::clearCaptured();
  // With no files present the built-ins are returned and nothing is logged.
  EXPECT_EQ(QBBehavior::callWallpaper().resourceName(), "im_wallpaper_call");
  EXPECT_EQ(QBBehavior::hangWallpaper(844).resourceName(), "im_wallpapaer_hang_x");
  EXPECT_TRUE(kit::console::captured().empty());

  // A file that is there but broken falls back too, and says so.
  writeFile(folder + "/call.png", "garbage");
  writeFile(folder + "/hang.png", "garbage");
  EXPECT_EQ(QBBehavior::callWallpaper().resourceName(), "im_wallpaper_call");
  EXPECT_EQ(QBBehavior::hangWallpaper(844).resourceName(), "im_wallpapaer_hang_x");
  // Each undecodable file logs one line, two in all, and the built-ins still win.
  EXPECT_EQ(kit::console::captured().size(), 2u);

  auto png = kit::Image::filled(2, 2, 0xFF00FF00).encodePng();
  // A real 2 by 2 PNG saved over the garbage replaces it, and width 2 shows the user file is now
  // read.
  ICFileManager::shared().saveFile(png, "call.png", folder);
  ICFileManager::shared().saveFile(png, "hang.png", folder);
  EXPECT_EQ(QBBehavior::callWallpaper().widthPx(), 2);
  EXPECT_EQ(QBBehavior::hangWallpaper(844).widthPx(), 2);
}

TEST_F(BehaviorTest, EndCallNotificationName) {
  EXPECT_EQ(QBBehavior::shouldEndCallNotification(), "com.zembra.quibo3.behavior.shouldendcall");
}

TEST_F(BehaviorTest, PlainLookEndsAfterTheCutOverInstant) {
  struct Case {
    double now;
    bool active;
  } cases[] = {
      {QBUglyUI::cutOverInstant - 86400, true},
      {1662627600, true},  // 2022-09-08 09:00:00 UTC itself
      {1662627601, false},
      {1765000000, false},
  };
  // The instant itself still counts as active and one second later does not, so the rule is less
  // than or equal.
  for (const auto& c : cases) {
    kit::date::setOverride(c.now);
    EXPECT_EQ(QBUglyUI::isActive(), c.active) << static_cast<long long>(c.now);
  }
  // Clearing the override returns to the system clock, which must read as past the cut-over.
  kit::date::setOverride(std::nullopt);
  EXPECT_FALSE(QBUglyUI::isActive());
}
