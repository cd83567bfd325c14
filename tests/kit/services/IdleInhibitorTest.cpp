/*
 * Checks reference-counted display inhibition: each live Hold adds one to the count, and
 * releasing, destroying or assigning over it takes that one off. The installed switch is told only
 * when the count moves between zero and non-zero. The fixture installs a recording switch and
 * clears what installing reported, so told_ holds only changes made during the test.
 */
#include "kit/services/IdleInhibitor.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

using kit::IdleInhibitor;

/// Records what the platform's switch was told.
class IdleInhibitorTest : public testing::Test {
 protected:
  void SetUp() override {
    IdleInhibitor::setSwitch([this](bool inhibited) { told_.push_back(inhibited); });
    // setSwitch calls the new switch at once with the current state.
    told_.clear();  // installing tells the current state
  }
  // Removes the recording switch, which captures this fixture.
  void TearDown() override { IdleInhibitor::setSwitch({}); }

  std::vector<bool> told_;
};

TEST_F(IdleInhibitorTest, DisplayStaysAwakeUntilTheLastHoldGoes) {
  ASSERT_FALSE(IdleInhibitor::isInhibited());
  {
    auto first = IdleInhibitor::hold();
    auto second = IdleInhibitor::hold();
    EXPECT_TRUE(IdleInhibitor::isInhibited());
    first.release();
    first.release();  // a second release gives up nothing more
    EXPECT_TRUE(IdleInhibitor::isInhibited()) << "the second hold keeps it";
    // Only the second hold remains.
    EXPECT_EQ(IdleInhibitor::holdCount(), 1);
  }
  EXPECT_FALSE(IdleInhibitor::isInhibited());
  // Two holds and their releases still give one true and one false.
  EXPECT_EQ(told_, (std::vector<bool>{true, false})) << "told only of the changes";
}

TEST_F(IdleInhibitorTest, AMovedHoldIsReleasedOnceByItsNewOwner) {
  auto hold = IdleInhibitor::hold();
  IdleInhibitor::Hold moved(std::move(hold));
  EXPECT_FALSE(hold.isActive());  // NOLINT(bugprone-use-after-move): checking the moved-from
  EXPECT_TRUE(moved.isActive());
  IdleInhibitor::Hold assigned;
  assigned = std::move(moved);
  EXPECT_EQ(IdleInhibitor::holdCount(), 1);
  // Assigning a new hold releases the old one first: the count never drifts.
  assigned = IdleInhibitor::hold();
  EXPECT_EQ(IdleInhibitor::holdCount(), 1);
  // Assigning an empty Hold releases the held one, bringing the count to zero.
  assigned = IdleInhibitor::Hold();
  EXPECT_EQ(IdleInhibitor::holdCount(), 0);
  EXPECT_EQ(told_, (std::vector<bool>{true, false}));
}

TEST_F(IdleInhibitorTest, ASwitchInstalledLaterIsToldTheCurrentState) {
  auto hold = IdleInhibitor::hold();
  std::vector<bool> late;
  IdleInhibitor::setSwitch([&](bool inhibited) { late.push_back(inhibited); });
  // Installing while a hold is live reports true straight away.
  EXPECT_EQ(late, std::vector<bool>{true});
  hold.release();
  EXPECT_EQ(late, (std::vector<bool>{true, false}));
  IdleInhibitor::setSwitch({});
  // With no switch installed the state is still tracked, just not reported.
  auto unseen = IdleInhibitor::hold();
  EXPECT_TRUE(IdleInhibitor::isInhibited()) << "kept without a switch";
  EXPECT_EQ(late.size(), 2U);
}

}  // namespace
