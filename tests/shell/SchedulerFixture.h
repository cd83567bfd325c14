#pragma once
// Scheduler tests: the call screen fixture (fresh install, English, 390 x 844, virtual
// time, the "Main" storyboard) with the scheduler presented full screen in its navigation
// controller over a start screen, the way the home screen's call button opens it, and a
// finger for its rows and bar buttons.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "call/QBCallVC.h"
#include "kit/ui/IndexPath.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Storyboard.h"
#include "kit/ui/TableView.h"
#include "shell/QBSchedulerTVC.h"
#include "tests/call/CallScreenFixture.h"

/// Passes the table's questions on to the scheduler and notes which rows it built, so a
/// test can see exactly which rows a reload rebuilt.
class RowBuildRecorder : public kit::TableViewDataSource {
 public:
  explicit RowBuildRecorder(std::shared_ptr<QBSchedulerTVC> scheduler)
      : scheduler_(std::move(scheduler)) {}
  int numberOfSections(kit::TableView& table) override {
    return scheduler_->numberOfSections(table);
  }
  int numberOfRows(kit::TableView& table, int section) override {
    return scheduler_->numberOfRows(table, section);
  }
  std::shared_ptr<kit::TableViewCell> cellForRow(kit::TableView& table,
                                                 const kit::IndexPath& indexPath) override {
    built.push_back(indexPath);
    return scheduler_->cellForRow(table, indexPath);
  }
  std::vector<kit::IndexPath> built;

 private:
  std::shared_ptr<QBSchedulerTVC> scheduler_;
};

class SchedulerTest : public CallScreenTest {
 protected:
  void TearDown() override {
    scheduler_.reset();
    navigation_.reset();
    CallScreenTest::TearDown();
  }

  /// Opens the scheduler (from `storyboard`) as the home screen does and lets it settle.
  QBSchedulerTVC& open(kit::Storyboard& storyboard = kit::Storyboard::named("Main")) {
    navigation_ = storyboard.instantiate<kit::NavigationController>("QBSchedulerNC");
    scheduler_ = std::dynamic_pointer_cast<QBSchedulerTVC>(navigation_->viewControllers().front());
    EXPECT_NE(scheduler_, nullptr);
    start_->present(navigation_, true);
    advance(0.5);
    window_->layoutIfNeeded();
    return *scheduler_;
  }

  kit::TableView& table() { return *scheduler_->tableView.lock(); }

  /// The delay row's cell as the table builds it (visible or not).
  std::shared_ptr<kit::TableViewCell> delayRow(int row) {
    return scheduler_->cellForRow(table(), {QBSchedulerTVC::delaySection, row});
  }

  /// A finger tap on the middle of `view`.
  void tapView(const kit::View& view) {
    const auto size = view.bounds().size;
    const kit::Point local{view.bounds().origin.x + size.width / 2,
                           view.bounds().origin.y + size.height / 2};
    const kit::Point at = view.convertToWindow(local);
    window_->dispatchTouch(kit::TouchPhase::began, at);
    advance(0.05);
    window_->dispatchTouch(kit::TouchPhase::ended, at);
  }

  /// Scrolls the row into view and taps it.
  void tapRow(const kit::IndexPath& path) {
    table().scrollToRow(path, false);
    window_->layoutIfNeeded();
    auto* cell = table().cellForRow(path);
    ASSERT_NE(cell, nullptr) << path.row;
    tapView(*cell);
  }

  /// Taps the bar button on `side` ("left" or "right") and waits for what it starts.
  void tapBarButton(const std::string& side) {
    auto* button = navigation_->navigationBar().button(side);
    ASSERT_NE(button, nullptr) << side;
    tapView(*button);
    advance(kit::NavigationController::kTransitionDuration + 0.1);
  }

  /// The call screen on top of the scheduler's stack, if one was pushed.
  QBCallVC* pushedCall() const {
    return dynamic_cast<QBCallVC*>(navigation_->topViewController());
  }

  /// True when a console line contains `text`.
  static bool consoleHas(const std::string& text) {
    for (const auto& line : kit::console::captured()) {
      if (line.find(text) != std::string::npos) return true;
    }
    return false;
  }

  std::shared_ptr<QBSchedulerTVC> scheduler_;
  std::shared_ptr<kit::NavigationController> navigation_;
};
