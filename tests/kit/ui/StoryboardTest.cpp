// The scene registry: building scenes by identifier, the faults that stop the app, and
// segues that let the source prepare the destination before it is pushed or presented.

#include <gtest/gtest.h>

#include "kit/ui/NavigationController.h"
#include "kit/ui/Storyboard.h"
#include "tests/kit/ui/ControllerFixture.h"

namespace ui_test {
namespace {

/// A source screen that records the segues it prepares.
class SourceController : public RecordingController {
 public:
  using RecordingController::RecordingController;
  void prepareForSegue(const std::string& identifier, kit::ViewController& destination) override {
    prepared.push_back(identifier);
    preparedDestination = &destination;
    log->push_back("prepare " + identifier);
  }
  std::vector<std::string> prepared;
  kit::ViewController* preparedDestination = nullptr;
  std::shared_ptr<CallLog> log;
};

class StoryboardTest : public ControllerFixture {
 protected:
  StoryboardTest() {
    // Each test gets a storyboard of its own name: storyboards live for the whole run.
    const auto* info = testing::UnitTest::GetInstance()->current_test_info();
    board_ = &kit::Storyboard::named(std::string("Test.") + info->name());
    // The builders hold the log, not the fixture: the storyboard outlives the test.
    board_->registerScene("Source", [log = log_](kit::Storyboard&) {
      auto source = std::make_shared<SourceController>("source", log);
      source->log = log;
      return source;
    });
    board_->registerScene("Call", [log = log_](kit::Storyboard&) {
      return std::make_shared<RecordingController>("call", log);
    });
    board_->registerScene("SourceNC", [](kit::Storyboard& board) {
      return std::make_shared<kit::NavigationController>(board.instantiate("Source"));
    });
    board_->registerSegue("goCall", "Call", kit::Storyboard::SegueKind::push);
    board_->registerSegue("goModal", "Call", kit::Storyboard::SegueKind::presentModally);
  }

  kit::Storyboard* board_ = nullptr;
};

TEST_F(StoryboardTest, BuildsScenesAndTellsThemWhereTheyCameFrom) {
  EXPECT_EQ(&kit::Storyboard::named(board_->name()), board_);
  EXPECT_TRUE(board_->hasScene("Call"));
  EXPECT_FALSE(board_->hasScene("Nope"));
  auto call = board_->instantiate("Call");
  EXPECT_EQ(call->storyboard(), board_);
  EXPECT_NE(board_->instantiate("Call"), call);  // a new controller each time

  auto nav = board_->instantiate<kit::NavigationController>("SourceNC");
  ASSERT_NE(nav, nullptr);
  EXPECT_EQ(nav->topViewController()->storyboard(), board_);

  board_->setInitialScene("Call");
  EXPECT_EQ(board_->instantiateInitial()->className(), "Recording");
}

TEST_F(StoryboardTest, PushSegueIsPreparedBeforeTheDestinationLoads) {
  auto nav = board_->instantiate<kit::NavigationController>("SourceNC");
  showRoot(nav);
  auto* source = static_cast<SourceController*>(nav->topViewController());
  source->performSegue("goCall");
  EXPECT_EQ(source->prepared, (std::vector<std::string>{"goCall"}));
  ASSERT_EQ(nav->viewControllers().size(), 2u);
  EXPECT_EQ(nav->topViewController(), source->preparedDestination);
  EXPECT_EQ(takeLog(),
            (CallLog{"prepare goCall", "call didLoad", "source willDisappear", "call willAppear"}));
}

TEST_F(StoryboardTest, ModalSeguePresents) {
  auto source = board_->instantiate<SourceController>("Source");
  showRoot(source);
  source->performSegue("goModal");
  EXPECT_EQ(source->presentedViewController().get(), source->preparedDestination);
  // A push segue without a navigation controller falls back to presenting.
  advance(1);
  source->presentedViewController()->dismiss(false);
  source->performSegue("goCall");
  EXPECT_NE(source->presentedViewController(), nullptr);
  advance(1);
}

using StoryboardDeathTest = StoryboardTest;

TEST_F(StoryboardDeathTest, PackagingFaultsStopTheAppNamingTheCulprit) {
  EXPECT_EXIT(kit::Storyboard::named("Main").instantiate("QBNowhere"), testing::ExitedWithCode(1),
              "storyboard: no scene named “QBNowhere” in “Main”");
  EXPECT_EXIT(board_->instantiate<kit::NavigationController>("Call"), testing::ExitedWithCode(1),
              "“Call”.*not of the type");
  auto source = board_->instantiate("Source");
  EXPECT_EXIT(source->performSegue("goNowhere"), testing::ExitedWithCode(1),
              "no segue named “goNowhere”");
  auto orphan = recorder("orphan");
  EXPECT_EXIT(orphan->performSegue("goCall"), testing::ExitedWithCode(1), "no storyboard");
}

}  // namespace
}  // namespace ui_test
