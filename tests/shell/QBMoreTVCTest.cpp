/*
 * Tests the extras screen reached from the settings screen's More row, using EditorTest's show(),
 * tapRow() and navigation_. ringTimeoutRows() lays out the window, reads each built row of the
 * ring timeout section and reports which row carries the checkmark, flagging a second one. A
 * tapped length is stored through QBRingTimeout and checked, and survives reopening; a stored
 * value matching no choice shows Off. The presets section appears only when a scene is registered
 * under QBMoreTVC::kPresetsScene.
 */
#include "shell/QBMoreTVC.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "kit/foundation/Strings.h"
#include "kit/ui/NavigationController.h"
#include "model/QBPreferenceKeys.h"
#include "model/QBRingTimeout.h"
#include "shell/QBSettingsTVC.h"
#include "storyboard/QBMoreTVCScene.h"
#include "storyboard/QBSettingsTVCScene.h"
#include "tests/editors/EditorFixture.h"

namespace {

using kit::TableViewCellAccessory;

class MoreScreenTest : public EditorTest {
 protected:
  /// Opens the extras screen the way a user does: the settings' "More" row.
  QBMoreTVC& openFromSettings() {
    // Registering again on each call lets a test open the screen twice; the More row is section 3,
    // row 0, and it is scrolled into view first so its cell exists before the tap.
    QBSettingsTVCScene::registerIn(board());
    auto& settings = show<QBSettingsTVC>(QBSettingsTVCScene::kIdentifier);
    auto& list = *settings.tableView.lock();
    list.scrollToRow({3, 0}, false);
    tapRow(list, 3, 0);
    advance(1);
    auto* more = dynamic_cast<QBMoreTVC*>(navigation_->topViewController());
    EXPECT_NE(more, nullptr) << "the More row pushes the extras screen";
    return *more;
  }
  kit::TableView& table(QBMoreTVC& more) { return *more.tableView.lock(); }

  /// The ring timeout rows' texts and the row that carries the checkmark.
  std::pair<std::vector<std::string>, int> ringTimeoutRows(QBMoreTVC& more) {
    window_->layoutIfNeeded();
    std::vector<std::string> texts;
    int checked = -1;
    for (int row = 0; row < table(more).numberOfRows(QBMoreTVC::ringTimeoutSection); ++row) {
      auto* cell = table(more).cellForRow({QBMoreTVC::ringTimeoutSection, row});
      // Rows whose cells are not built are skipped, so the returned texts can be shorter than the
      // section's row count.
      if (!cell) continue;
      texts.push_back(cell->textLabel().text());
      if (cell->accessoryType() == TableViewCellAccessory::checkmark) {
        EXPECT_EQ(checked, -1) << "one checkmark only";
        checked = row;
      }
    }
    return {texts, checked};
  }
};

TEST_F(MoreScreenTest, StopRingingAfterOffersOffAndFourLengthsWithOffChecked) {
  auto& more = openFromSettings();
  EXPECT_EQ(more.navigationItem().title, kit::L("t_extras"));
  EXPECT_EQ(more.titleForHeader(table(more), 0), kit::L("t_stop_ringing_after"));
  EXPECT_EQ(more.titleForFooter(table(more), 0), kit::L("msg_stop_ringing_after"));
  const auto [texts, checked] = ringTimeoutRows(more);
  EXPECT_EQ(texts, (std::vector<std::string>{"Off", "20 seconds", "30 seconds", "45 seconds",
                                             "60 seconds"}));
  EXPECT_EQ(checked, 0) << "off by default";
  // Merely opening and reading the screen must not write the ring timeout key.
  EXPECT_FALSE(prefs().contains(QBKeys::ringTimeout)) << "looking stores nothing";
}

TEST_F(MoreScreenTest, ATappedLengthIsStoredAndCheckedAndSurvivesReopening) {
  auto& more = openFromSettings();
  // Row 2 is the third choice in Off, 20, 30, 45, 60, so 30 seconds is stored.
  tapRow(table(more), 0, 2);
  EXPECT_EQ(QBRingTimeout::seconds(), 30);
  EXPECT_EQ(ringTimeoutRows(more).second, 2);
  EXPECT_FALSE(table(more).indexPathForSelectedRow()) << "the row is deselected";

  // Reopening pushes a new instance, so its checkmark can only come from the stored value.
  auto& again = openFromSettings();
  EXPECT_EQ(ringTimeoutRows(again).second, 2);
  tapRow(table(again), 0, 0);
  EXPECT_EQ(QBRingTimeout::seconds(), 0);
  EXPECT_EQ(prefs().integer(QBKeys::ringTimeout), 0);
  EXPECT_EQ(ringTimeoutRows(again).second, 0);
}

TEST_F(MoreScreenTest, AStoredValueThatIsNoChoiceShowsOffChecked) {
  // 7 matches none of 0, 20, 30, 45 or 60 seconds, so the Off row is expected to carry the
  // checkmark.
  prefs().setInteger(QBKeys::ringTimeout, 7);
  auto& more = openFromSettings();
  EXPECT_EQ(ringTimeoutRows(more).second, 0);
}

/// Stands in for the presets screen.
class PresetsProbe : public kit::ViewController {
 public:
  std::string className() const override { return "PresetsProbe"; }
};

TEST_F(MoreScreenTest, PresetsShowOnlyWithTheirScreenAndOpenIt) {
  auto& more = openFromSettings();
  // With no presets scene registered the table has one section, and showPresets() leaves the
  // extras screen on top.
  EXPECT_EQ(table(more).numberOfSections(), 1) << "no presets screen: no section";
  more.showPresets();
  advance(1);
  EXPECT_EQ(navigation_->topViewController(), &more) << "nothing to open";

  // The scene is registered on the same board and the count is then checked on a newly opened
  // screen, which now shows two sections.
  board().registerScene(QBMoreTVC::kPresetsScene,
                        [](kit::Storyboard&) { return std::make_shared<PresetsProbe>(); });
  auto& withPresets = openFromSettings();
  ASSERT_EQ(table(withPresets).numberOfSections(), 2);
  EXPECT_EQ(withPresets.titleForHeader(table(withPresets), 1), kit::L("t_more_presets"));
  window_->layoutIfNeeded();
  table(withPresets).scrollToRow({1, 0}, false);
  tapRow(table(withPresets), 1, 0);
  advance(1);
  EXPECT_EQ(navigation_->topViewController()->className(), "PresetsProbe");
}

}  // namespace
