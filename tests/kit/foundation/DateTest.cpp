/*
 * Checks that kit::date::now returns a pinned value while an override is set and the system clock
 * once it is cleared.
 */
#include "kit/foundation/Date.h"

#include <gtest/gtest.h>

namespace {

class DateTest : public testing::Test {
 protected:
  // Clears the override in the destructor so a pinned date cannot leak into later tests.
  ~DateTest() override { kit::date::setOverride(std::nullopt); }
};

TEST_F(DateTest, OverridePinsTheDate) {
  kit::date::setOverride(1'700'000'000.5);
  EXPECT_DOUBLE_EQ(kit::date::now(), 1'700'000'000.5);
  EXPECT_DOUBLE_EQ(kit::date::now(), 1'700'000'000.5);  // it does not move on its own
}

TEST_F(DateTest, ClearingTheOverrideReturnsToTheSystemClock) {
  // Zero is a real override distinct from having none.
  kit::date::setOverride(0.0);
  EXPECT_DOUBLE_EQ(kit::date::now(), 0.0);

  kit::date::setOverride(std::nullopt);
  EXPECT_GT(kit::date::now(), 1'600'000'000.0);  // some time after September 2020
}

}  // namespace
