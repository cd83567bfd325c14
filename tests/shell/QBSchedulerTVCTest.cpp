/*
 * Tests the scheduler list opened through the scheduler fixture's open(): a note section and a
 * delay section of twenty rows built from QBSchedulerTVC::kOptions, with one checkmark on the
 * selected delay. Done pushes the call screen whose scene matches the current theme's storyboard
 * id, or the default screen plus a console line naming the missing id; Cancel dismisses the whole
 * scheduler from start_. RowBuildRecorder, installed as the table's data source, records which
 * rows are rebuilt, so a pick can be shown to reload only the old and new rows. consoleLinesWith()
 * counts captured console lines containing a text, telling a fallback from a direct hit.
 */
#include "shell/QBSchedulerTVC.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "kit/foundation/Console.h"
#include "kit/foundation/Strings.h"
#include "kit/ui/Animation.h"
#include "model/QBPreferenceKeys.h"
#include "model/QBTheme.h"
#include "shell/QBCellMessage.h"
#include "storyboard/QBCallVCScene.h"
#include "storyboard/QBSchedulerNCScene.h"
#include "storyboard/QBSchedulerTVCScene.h"
#include "tests/shell/SchedulerFixture.h"

namespace {

using kit::IndexPath;
using kit::TableViewCellAccessory;
using Paths = std::vector<IndexPath>;

constexpr int kDelays = QBSchedulerTVC::delaySection;

/// How many console lines contain `text`.
int consoleLinesWith(const std::string& text) {
  // A line counts once however often the text appears in it, because only the first find result is
  // tested.
  const auto lines = kit::console::captured();
  return static_cast<int>(std::count_if(lines.begin(), lines.end(), [&](const std::string& line) {
    return line.find(text) != std::string::npos;
  }));
}

// ---------------------------------------------------------------------------------------
// the list

TEST_F(SchedulerTest, OpensTitledWithSystemBarItemsAndTheFirstDelayChecked) {
  auto& scheduler = open();
  EXPECT_EQ(navigation_->className(), "QBNavigationController");
  EXPECT_EQ(navigation_->modalPresentationStyle(), kit::ModalPresentationStyle::fullScreen);
  EXPECT_EQ(kit::visibleViewController(*window_), &scheduler);
  EXPECT_EQ(table().name(), "tableView");
  EXPECT_EQ(navigation_->navigationBar().title(), "Schedule Call");
  EXPECT_EQ(scheduler.navigationItem().leftItem->system, kit::BarButtonItem::System::cancel);
  EXPECT_EQ(scheduler.navigationItem().rightItem->system, kit::BarButtonItem::System::done);
  EXPECT_EQ(navigation_->navigationBar().leftLabel(), "Cancel");
  EXPECT_EQ(navigation_->navigationBar().rightLabel(), "Done");

  ASSERT_EQ(table().numberOfSections(), 2);
  EXPECT_EQ(table().numberOfRows(QBSchedulerTVC::noteSection), 1);
  // Twenty rows, one per entry of kOptions, with row 0 selected on opening.
  EXPECT_EQ(table().numberOfRows(kDelays), 20);
  EXPECT_EQ(scheduler.selectedIndex(), 0);
  for (int row = 0; row < 20; ++row) {
    EXPECT_EQ(delayRow(row)->accessoryType(),
              row == 0 ? TableViewCellAccessory::checkmark : TableViewCellAccessory::none)
        << row;
  }
}

TEST_F(SchedulerTest, DelayRowsReadSecondsBelowAMinuteThenWholeMinutes) {
  struct Case {
    int row;
    int seconds;
    const char* text;
  };
  // Delays under a minute read in seconds; from 60 seconds on they read as whole minutes, 60
  // giving the singular "1 minute", 120 / 60 = 2 giving "2 minutes", and 3600 staying "60
  // minutes".
  const Case cases[] = {
      {0, 3, "In 3 seconds"},    {7, 50, "In 50 seconds"},     {8, 60, "In 1 minute"},
      {9, 120, "In 2 minutes"},  {17, 2700, "In 45 minutes"},  {19, 3600, "In 60 minutes"},
  };
  open();
  for (const Case& c : cases) {
    EXPECT_EQ(QBSchedulerTVC::kOptions[static_cast<std::size_t>(c.row)], c.seconds) << c.row;
    EXPECT_EQ(delayRow(c.row)->textLabel().text(), c.text) << c.row;
  }
}

TEST_F(SchedulerTest, TheNoteEmphasisesItsNoteWordsWrapsAndCannotBeTapped) {
  auto& scheduler = open();
  auto* cell = dynamic_cast<QBCellMessage*>(table().cellForRow({QBSchedulerTVC::noteSection, 0}));
  ASSERT_NE(cell, nullptr);
  auto label = cell->label.lock();
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->name(), "label");
  EXPECT_EQ(label->text(), kit::L("t_app_need_running"));
  // The emphasis covers the localised note word from offset 0 to its length, set in a 17-point
  // semibold system font.
  const kit::TextEmphasis note{0, kit::L("t_note").size(),
                               kit::Font::system(17, kit::FontWeight::semibold)};
  EXPECT_EQ(label->emphasis(), std::vector<kit::TextEmphasis>{note});
  EXPECT_EQ(label->numberOfLines(), 0);
  // The whole note shows: the row grew to the wrapped text.
  EXPECT_GT(table().rectForRow({QBSchedulerTVC::noteSection, 0}).height(),
            kit::TableViewCell::kStandardHeight);
  EXPECT_GE(label->frame().height(), label->sizeThatFits({label->frame().width(), 0}).height);

  // The recorder is installed after opening, the table laid out, and its list cleared, so only
  // rebuilds caused by the tap on the note are recorded, and none are expected.
  auto recorder = std::make_shared<RowBuildRecorder>(scheduler_);
  table().setDataSource(recorder);
  window_->layoutIfNeeded();
  recorder->built.clear();
  tapView(*cell);
  advance(0.5);
  EXPECT_EQ(scheduler.selectedIndex(), 0);
  EXPECT_FALSE(table().indexPathForSelectedRow().has_value());
  EXPECT_TRUE(recorder->built.empty());
}

TEST_F(SchedulerTest, PickingARowMovesTheCheckmarkAndRebuildsOnlyTheOldAndNewRows) {
  auto& scheduler = open();
  auto recorder = std::make_shared<RowBuildRecorder>(scheduler_);
  table().setDataSource(recorder);
  window_->layoutIfNeeded();
  recorder->built.clear();

  tapRow({kDelays, 5});
  // The exact comparison expects the old row 0 and then the new row 5 to be rebuilt, and no other
  // row.
  EXPECT_EQ(recorder->built, (Paths{{kDelays, 0}, {kDelays, 5}}));
  EXPECT_EQ(scheduler.selectedIndex(), 5);
  EXPECT_EQ(table().cellForRow({kDelays, 5})->accessoryType(), TableViewCellAccessory::checkmark);
  EXPECT_EQ(table().cellForRow({kDelays, 0})->accessoryType(), TableViewCellAccessory::none);
  // The two rows fade to their new look; the selection is cleared only once the fade has run, so
  // the test waits its duration plus 0.1 seconds.
  EXPECT_TRUE(kit::animationsRunning());  // the two rows fade to their new look
  advance(kit::TableView::kReloadFadeDuration + 0.1);
  EXPECT_FALSE(table().indexPathForSelectedRow().has_value());  // deselected again

  // The last row, far below: the checkmark leaves row 5 for it, nothing else is rebuilt.
  table().scrollToRow({kDelays, 19}, false);
  window_->layoutIfNeeded();
  recorder->built.clear();
  tapRow({kDelays, 19});
  advance(kit::TableView::kReloadFadeDuration + 0.1);
  ASSERT_FALSE(recorder->built.empty());
  for (const IndexPath& path : recorder->built) {
    EXPECT_TRUE(path == (IndexPath{kDelays, 5}) || path == (IndexPath{kDelays, 19})) << path.row;
  }
  EXPECT_EQ(scheduler.selectedIndex(), 19);
  EXPECT_EQ(table().cellForRow({kDelays, 19})->accessoryType(), TableViewCellAccessory::checkmark);
  EXPECT_EQ(delayRow(5)->accessoryType(), TableViewCellAccessory::none);
}

// ---------------------------------------------------------------------------------------
// Done

TEST_F(SchedulerTest, DoneAtOncePushesTheDefaultCallScreenThatRingsAfterThreeSeconds) {
  open();
  // The right bar button is Done; with no pick the delay is kOptions[0] = 3 seconds.
  tapBarButton("right");
  ASSERT_NE(pushedCall(), nullptr);
  EXPECT_EQ(pushedCall()->className(), "QBCallDefaultVC");
  EXPECT_EQ(pushedCall()->delay(), 3);
  EXPECT_EQ(navigation_->viewControllers().size(), 2u);
  EXPECT_EQ(consoleLinesWith("QBCallVC"), 0);  // the default style's scene exists

  // At 2.5 seconds the call is still waiting; 0.6 seconds later, past the 3-second delay, it is
  // calling.
  advance(2.5);
  EXPECT_EQ(pushedCall()->state(), QBCallState::waiting);
  advance(0.6);
  EXPECT_EQ(pushedCall()->state(), QBCallState::calling);
}

TEST_F(SchedulerTest, DoneHandsTheChosenDelayToTheCallScreen) {
  open();
  // Row 1 is the 5-second option, handed over unchanged when Done is tapped.
  tapRow({kDelays, 1});
  advance(0.5);
  tapBarButton("right");
  ASSERT_NE(pushedCall(), nullptr);
  EXPECT_EQ(pushedCall()->delay(), 5);
}

/// A storyboard of this test's own, so that which call scenes exist does not depend on
/// what the app has registered so far.
class SchedulerStyleTest : public SchedulerTest {
 protected:
  // A named board holding only the call, scheduler and navigation scenes, so hasScene() reports a
  // missing call style independently of the default board.
  void SetUp() override {
    SchedulerTest::SetUp();
    board_ = &kit::Storyboard::named("SchedulerStyleTest");
    QBCallVCScene::registerIn(*board_);
    QBSchedulerTVCScene::registerIn(*board_);
    QBSchedulerNCScene::registerIn(*board_);
  }
  kit::Storyboard* board_ = nullptr;
};

TEST_F(SchedulerStyleTest, AStyleWithItsOwnScenePushesThatScene) {
  std::weak_ptr<kit::ViewController> built;
  // The builder keeps a weak pointer to the screen it returns, so the test can check that the
  // pushed call screen is that exact instance.
  board_->registerScene("QBCallZoomVideoVC", [&built](kit::Storyboard& board) {
    auto screen = QBCallVCScene::build();
    screen->setStoryboard(&board);
    built = screen;
    return std::shared_ptr<kit::ViewController>(screen);
  });
  QBTheme::setCurrent(QBTheme::zoomVideo);
  open(*board_);
  tapBarButton("right");
  ASSERT_NE(pushedCall(), nullptr);
  EXPECT_EQ(pushedCall(), built.lock().get());
  EXPECT_EQ(pushedCall()->delay(), 3);
  EXPECT_EQ(consoleLinesWith("QBCallZoomVideoVC"), 0);
}

TEST_F(SchedulerStyleTest, AStyleWithoutASceneYetRingsOnTheDefaultScreenAndSaysSo) {
  // Each style is first asserted absent from the board; it then rings on the default screen with
  // exactly one console line naming its id, and the scheduler is dismissed before the next style.
  for (QBTheme theme : {QBTheme(QBTheme::viberVideo), QBTheme(QBTheme::messengerAudio),
                        QBTheme(QBTheme::telegramAudio)}) {
    const std::string missing = theme.storyboardId();
    ASSERT_FALSE(board_->hasScene(missing));
    QBTheme::setCurrent(theme);
    kit::console::clearCaptured();
    open(*board_);
    tapBarButton("right");
    ASSERT_NE(pushedCall(), nullptr) << missing;
    EXPECT_EQ(pushedCall()->className(), "QBCallDefaultVC") << missing;
    EXPECT_EQ(pushedCall()->delay(), 3) << missing;
    EXPECT_EQ(consoleLinesWith(missing), 1) << missing;
    start_->dismiss(false);
    advance(0.5);
  }
}

// These styles are checked on the default board through open(), where their scenes are expected to
// exist, so no console line names them.
TEST_F(SchedulerTest, TheFaceTimeAndWhatsAppStylesRingOnTheirOwnScreens) {
  const std::pair<QBTheme, const char*> styles[] = {
      {QBTheme::faceTime, "QBCallFaceTimeVideoVC"},
      {QBTheme::whatsAppAudio, "QBCallWhatsAppAudioVC"},
      {QBTheme::whatsAppVideo, "QBCallWhatsAppVideoVC"}};
  for (const auto& [theme, screen] : styles) {
    QBTheme::setCurrent(theme);
    kit::console::clearCaptured();
    open();
    tapBarButton("right");
    ASSERT_NE(pushedCall(), nullptr) << screen;
    EXPECT_EQ(pushedCall()->className(), screen);
    EXPECT_EQ(consoleLinesWith(screen), 0) << "no fallback";
    start_->dismiss(false);
    advance(0.5);
  }
}

TEST_F(SchedulerStyleTest, AStoredStyleOutsideTheCatalogueRingsOnTheDefaultScreen) {
  // 42 is no catalogue theme; it rings on the default screen without any fallback line.
  prefs().setInteger(QBKeys::themeCurrent, 42);
  open(*board_);
  tapBarButton("right");
  ASSERT_NE(pushedCall(), nullptr);
  EXPECT_EQ(pushedCall()->className(), "QBCallDefaultVC");
  EXPECT_EQ(consoleLinesWith("QBCallVC"), 0);  // the default style itself, no fallback
}

// ---------------------------------------------------------------------------------------
// Cancel and the segue

TEST_F(SchedulerTest, CancelClosesTheWholeSchedulerAndStoresNothing) {
  // The preferences snapshot taken before opening must match after Cancel, so picking row 3 stored
  // nothing.
  const auto before = prefs().snapshot();
  open();
  tapRow({kDelays, 3});
  advance(0.5);
  tapBarButton("left");
  EXPECT_EQ(start_->presentedViewController(), nullptr);
  EXPECT_EQ(kit::visibleViewController(*window_), start_.get());
  EXPECT_EQ(prefs().snapshot(), before);

  EXPECT_EQ(open().selectedIndex(), 0);  // the next opening starts at 3 seconds again
}

TEST_F(SchedulerTest, TheCallSegueHandsOverTheChosenDelayAndOtherSeguesPassUntouched) {
  auto& scheduler = open();
  tapRow({kDelays, 2});
  advance(0.5);
  // Performing the segue directly hands over kOptions[2], 10 seconds, once the push transition has
  // run.
  scheduler.performSegue(QBSchedulerTVC::kCallSegue);
  advance(kit::NavigationController::kTransitionDuration + 0.1);
  ASSERT_NE(pushedCall(), nullptr);
  EXPECT_EQ(pushedCall()->delay(), 10);

  // A segue with another identifier leaves a call screen's delay untouched, so the 7 set here
  // survives.
  auto other = kit::Storyboard::named("Main").instantiate<QBCallVC>("QBCallVC");
  other->setDelay(7);
  scheduler.prepareForSegue("showSettings", *other);
  EXPECT_EQ(other->delay(), 7);
}

}  // namespace
