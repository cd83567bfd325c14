/*
 * Tests the behavior screen: its three sections of choices, how a tapped row is stored in the
 * preferences and reflected by checkmark and footer, and the wallpaper cell whose Change and Reset
 * buttons write the call and call-ended pictures into the app's wallpapers folder. The helpers
 * open the screen from the test's storyboard, reach rows through the table, scrolling first where
 * a row may be off screen, and drive the photo-library permission prompt, the source sheet and the
 * picker as a user would. Each test runs in a fresh process with its own preferences and files, so
 * no stored value carries over.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "editors/QBBehaviorTVC.h"
#include "editors/QBCellWallpapers.h"
#include "kit/foundation/Strings.h"
#include "kit/services/Permissions.h"
#include "kit/systemui/ImagePickerController.h"
#include "kit/systemui/PhotoGridVC.h"
#include "kit/systemui/PrivacySettingsVC.h"
#include "kit/systemui/ThumbnailLoader.h"
#include "model/ICFileManager.h"
#include "model/QBBehavior.h"
#include "model/QBPreferenceKeys.h"
#include "storyboard/QBBehaviorTVCScene.h"
#include "tests/editors/EditorFixture.h"

namespace {

using kit::AuthorizationStatus;
using kit::Permission;

class BehaviorScreenTest : public EditorTest {
 protected:
  // Registers the scene before showing it; loops call this once per case, and each call puts a new
  // screen at the root of a new stack.
  void open() {
    QBBehaviorTVCScene::registerIn(board());
    screen_ = &show<QBBehaviorTVC>(QBBehaviorTVCScene::kIdentifier);
  }
  kit::TableView& table() { return *screen_->tableView.lock(); }
  kit::TableViewCell& cell(int section, int row) {
    // Layout first, so the table has built the cells for its current rows before one is looked up.
    window_->layoutIfNeeded();
    auto* found = table().cellForRow({section, row});
    EXPECT_NE(found, nullptr) << "row " << section << " " << row;
    return *found;
  }
  QBCellWallpapers& wallpapers() {
    // The wallpaper row is 320 points high and can lie below the window, so it is scrolled into
    // view without animation before its cell is fetched.
    table().scrollToRow({2, 0}, false);
    return dynamic_cast<QBCellWallpapers&>(cell(2, 0));
  }
  /// The row of `section` that carries the checkmark, -1 when none does.
  int checkedRow(int section) {
    // Walks every row of the section; a second checkmark fails the test but the later row wins.
    // Example: checkmarks only on row 1 of three rows gives 1; none gives -1.
    int checked = -1;
    for (int row = 0; row < table().numberOfRows(section); ++row) {
      if (cell(section, row).accessoryType() == kit::TableViewCellAccessory::checkmark) {
        EXPECT_EQ(checked, -1) << "two checkmarks in section " << section;
        checked = row;
      }
    }
    return checked;
  }
  // A section without a footer reads as the empty string.
  std::string footer(int section) { return screen_->titleForFooter(table(), section).value_or(""); }
  static std::filesystem::path wallpaperFile(const char* name) {
    return std::filesystem::path(ICFileManager::shared().wallpapersDirectory()) / name;
  }
  static bool privacyPageShows() {
    // The privacy page is shown pushed inside a navigation controller presented on top, so both
    // levels are checked.
    auto* stack = dynamic_cast<kit::NavigationController*>(kit::topMostViewController());
    return stack && dynamic_cast<kit::PrivacySettingsVC*>(stack->topViewController());
  }
  /// Picks the only picture of the Pictures folder through Change of `view`.
  void pickThroughChange(QBViewWallpaper& view) {
    // Change opens the source sheet, whose library action opens the picker; the picker must not
    // offer editing, so the picture is kept as picked, uncropped.
    tap(*view.buttonChange.lock());
    selectAction(kit::L("t_photo_library"));
    auto* picker = dynamic_cast<kit::ImagePickerController*>(kit::topMostViewController());
    ASSERT_NE(picker, nullptr);
    EXPECT_FALSE(picker->allowsEditing);
    tapFirstLibraryItem(*picker);
    // A full second lets the picker close and the chosen picture be written.
    advance(1);
  }

  QBBehaviorTVC* screen_ = nullptr;
};

TEST_F(BehaviorScreenTest, AFreshInstallShowsTheFirstChoicesAndTheBuiltInWallpapers) {
  open();
  EXPECT_EQ(screen_->navigationItem().title, kit::L("t_behavior"));
  ASSERT_EQ(table().numberOfSections(), 3);
  EXPECT_EQ(table().numberOfRows(0), 3);
  EXPECT_EQ(table().numberOfRows(1), 2);
  EXPECT_EQ(table().numberOfRows(2), 1);
  // Choice rows are 48 points high; the single wallpaper row is 320.
  EXPECT_EQ(table().rectForRow({0, 0}).height(), 48);
  EXPECT_EQ(table().rectForRow({2, 0}).height(), 320);
  EXPECT_EQ(cell(0, 2).textLabel().text(), kit::L("t_go_home"));
  EXPECT_EQ(cell(1, 0).textLabel().text(), kit::L("t_loop"));
  // On a fresh install the first row of each choice section is the one marked.
  EXPECT_EQ(checkedRow(0), 0);
  EXPECT_EQ(checkedRow(1), 0);
  EXPECT_EQ(footer(0), kit::L("msg_bh_callend_wallpaper"));
  EXPECT_EQ(footer(1), kit::L("msg_bh_loop"));
  EXPECT_EQ(footer(2), "");

  auto& cell = wallpapers();
  EXPECT_EQ(cell.selectionStyle(), kit::TableViewCellSelectionStyle::none);
  auto call = cell.viewWallpaperCall.lock();
  auto hang = cell.viewWallpaperHang.lock();
  EXPECT_EQ(call->label.lock()->text(), kit::L("t_call"));
  EXPECT_EQ(hang->label.lock()->text(), kit::L("t_hang"));
  EXPECT_EQ(call->imageView.lock()->resourceName(), "im_wallpaper_call");
  // 844 points high: the picture made for that size.
  EXPECT_EQ(hang->imageView.lock()->resourceName(), QBBehavior::defaultHangWallpaperName(844));
}

// Each tap moves the checkmark away from the row marked by the case before, and the stored integer
// is the row index. Example: tapping row 2 of section 0 stores 2 under the call-end key and shows
// the kill footer.
TEST_F(BehaviorScreenTest, ATapStoresItsValueAndMovesCheckmarkAndFooterAtOnce) {
  struct Case {
    int section, row;
    const char* key;
    const char* footerKey;
  };
  const std::vector<Case> cases{
      {0, 2, QBKeys::behaviorCallEnd, "msg_bh_callend_kill"},
      {0, 1, QBKeys::behaviorCallEnd, "msg_bh_callend_beginning"},
      {1, 1, QBKeys::behaviorVideoEnd, "msg_bh_end_call"},
      {1, 0, QBKeys::behaviorVideoEnd, "msg_bh_loop"},
  };
  open();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.footerKey);
    tapRow(table(), c.section, c.row);
    EXPECT_EQ(prefs().integer(c.key), c.row);
    // Stored on disk, not only in memory: a fresh read of the file sees it.
    EXPECT_TRUE(prefs().synchronize());
    EXPECT_EQ(prefs().integer(c.key), c.row);
    EXPECT_EQ(checkedRow(c.section), c.row);
    EXPECT_EQ(footer(c.section), kit::L(c.footerKey));
    // The tapped row does not stay selected.
    EXPECT_FALSE(table().indexPathForSelectedRow());
  }
}

// 7 lies outside the three rows of section 0, so no row matches it, and no footer text exists for
// it.
TEST_F(BehaviorScreenTest, AValueTheAppNeverWritesMarksNothingAndDescribesNothing) {
  prefs().setInteger(QBKeys::behaviorCallEnd, 7);
  open();
  EXPECT_EQ(checkedRow(0), -1);
  EXPECT_EQ(footer(0), "");
}

TEST_F(BehaviorScreenTest, ChangeAsksForThePhotoLibraryFirst) {
  struct Case {
    AuthorizationStatus before;
    const char* answer;
    bool sheet;
    bool privacyPage;
  };
  // With no answer stored the prompt shows and Allow leads straight to the sheet; Don’t Allow ends
  // the flow; denied and restricted skip the prompt and show the privacy page; an earlier grant
  // goes straight to the sheet.
  const std::vector<Case> cases{
      {AuthorizationStatus::notDetermined, "Allow", true, false},  // straight on
      {AuthorizationStatus::notDetermined, "Don’t Allow", false, false},
      {AuthorizationStatus::denied, nullptr, false, true},
      {AuthorizationStatus::restricted, nullptr, false, true},
      {AuthorizationStatus::authorized, nullptr, true, false},
  };
  for (const auto& c : cases) {
    // The answers use the typographic apostrophe, and action titles are matched exactly.
    SCOPED_TRACE(kit::Permissions::name(c.before) + (c.answer ? c.answer : ""));
    open();
    // The status is set before the tap; a non-empty result means it could not be set.
    ASSERT_FALSE(kit::Permissions::setStatus(Permission::photoLibrary, c.before));
    tap(*wallpapers().viewWallpaperHang.lock()->buttonChange.lock());
    if (c.answer) {
      ASSERT_NE(alertOnTop(), nullptr);
      EXPECT_EQ(alertOnTop()->title(), kit::L("msg_permission_photos"));
      selectAction(c.answer);
      advance(0.6);
    }
    EXPECT_EQ(privacyPageShows(), c.privacyPage);
    EXPECT_EQ(alertOnTop() != nullptr, c.sheet);
    if (c.sheet) {
      // Photos from the library only: no camera, no videos.
      EXPECT_EQ(actionTitles(),
                (std::vector<std::string>{kit::L("t_photo_library"), kit::L("b_cancel")}));
      selectAction(kit::L("b_cancel"));
    }
    // No case picks a picture, so no call-ended wallpaper file may appear.
    EXPECT_FALSE(std::filesystem::exists(wallpaperFile("hang.png")));
  }
}

TEST_F(BehaviorScreenTest, APickedPhotoBecomesTheCallEndedWallpaper) {
  // The only picture in the Pictures folder, taller than wide, with a fill colour of its own.
  picture("trip/sunset.png", 300, 600, 0xFFCC3300);
  ASSERT_FALSE(
      kit::Permissions::setStatus(Permission::photoLibrary, AuthorizationStatus::authorized));
  open();
  auto hang = wallpapers().viewWallpaperHang.lock();
  pickThroughChange(*hang);
  EXPECT_EQ(kit::topMostViewController(), navigation_.get());
  auto stored = kit::Image::fromFile(wallpaperFile("hang.png"));
  ASSERT_TRUE(stored);
  // Stored at its full 300 pixels width, as the picker does not crop here; the centre pixel (150,
  // 300) carries the fill.
  EXPECT_EQ(stored->widthPx(), 300);
  EXPECT_EQ(stored->pixel(150, 300), 0xFFCC3300u);
  // Only the call-ended wallpaper changes; the call wallpaper file is never created.
  EXPECT_FALSE(std::filesystem::exists(wallpaperFile("call.png")));
  // What the call screens read from now on, and what the preview shows.
  EXPECT_EQ(QBBehavior::hangWallpaper(844).pixel(150, 300), 0xFFCC3300u);
  EXPECT_EQ(hang->imageView.lock()->image()->widthPx(), 300);
}

TEST_F(BehaviorScreenTest, ResetWritesTheBuiltInPictureIntoTheFile) {
  // Seeds both wallpaper files with 20 by 20 pictures so each Reset can be told apart from them.
  std::filesystem::create_directories(wallpaperFile("call.png").parent_path());
  ASSERT_FALSE(kit::Image::filled(20, 20, 0xFF00FF00).writePng(wallpaperFile("call.png")));
  ASSERT_FALSE(kit::Image::filled(20, 20, 0xFF00FF00).writePng(wallpaperFile("hang.png")));
  open();
  auto& cell = wallpapers();
  EXPECT_EQ(cell.viewWallpaperCall.lock()->imageView.lock()->image()->widthPx(), 20);

  tap(*cell.viewWallpaperCall.lock()->buttonReset.lock());
  const auto builtIn = kit::Image::named("im_wallpaper_call");
  auto call = kit::Image::fromFile(wallpaperFile("call.png"));
  ASSERT_TRUE(call);
  // After Reset the file holds the built-in call picture: same width and the same centre pixel.
  EXPECT_EQ(call->widthPx(), builtIn.widthPx());
  EXPECT_EQ(call->pixel(call->widthPx() / 2, call->heightPx() / 2),
            builtIn.pixel(builtIn.widthPx() / 2, builtIn.heightPx() / 2));
  EXPECT_EQ(cell.viewWallpaperCall.lock()->imageView.lock()->image()->widthPx(), builtIn.widthPx());
  // The other wallpaper is left alone until its own Reset.
  EXPECT_EQ(kit::Image::fromFile(wallpaperFile("hang.png"))->widthPx(), 20);

  // Reset of the call-ended wallpaper writes the default picked for an 844-point-high screen.
  tap(*cell.viewWallpaperHang.lock()->buttonReset.lock());
  const auto hangDefault = QBBehavior::defaultHangWallpaper(844);
  EXPECT_EQ(kit::Image::fromFile(wallpaperFile("hang.png"))->widthPx(), hangDefault.widthPx());
}

TEST_F(BehaviorScreenTest, APictureThatCannotBeEncodedLeavesTheOldWallpaper) {
  std::filesystem::create_directories(wallpaperFile("hang.png").parent_path());
  ASSERT_FALSE(kit::Image::filled(20, 20, 0xFF00FF00).writePng(wallpaperFile("hang.png")));
  const kit::Image unencodable = kit::Image::filled(0, 0, 0);
  // The test only means something where a 0 by 0 picture gives no PNG bytes; elsewhere it is
  // skipped.
  if (!unencodable.encodePng().empty()) GTEST_SKIP() << "an empty picture encodes here";
  open();
  // Saving bytes that cannot be encoded must not replace or delete the existing 20-pixel file.
  wallpapers().saveWallpaper(unencodable, true);
  EXPECT_EQ(kit::Image::fromFile(wallpaperFile("hang.png"))->widthPx(), 20);
}

}  // namespace
