/*
 * Checks that the ring timeout reads as off (zero) until one of the lengths in kChoices is stored,
 * and that reading it alone writes nothing. setSeconds refuses any other length and keeps the
 * stored choice, and stored values outside the list or of the wrong type read as off.
 */
#include "model/QBRingTimeout.h"

#include "model/QBPreferenceKeys.h"
#include "tests/model/ModelFixture.h"

namespace {

class RingTimeoutTest : public ModelTest {};

TEST_F(RingTimeoutTest, OffUntilALengthIsChosen) {
  EXPECT_EQ(QBRingTimeout::seconds(), 0);
  EXPECT_FALSE(store().contains(QBKeys::ringTimeout)) << "reading writes nothing";
  for (int choice : QBRingTimeout::kChoices) {
    SCOPED_TRACE(choice);
    EXPECT_TRUE(QBRingTimeout::setSeconds(choice));
    EXPECT_EQ(QBRingTimeout::seconds(), choice);
    EXPECT_EQ(store().integer(QBKeys::ringTimeout), choice);
  }
}

TEST_F(RingTimeoutTest, LengthsThatAreNoChoiceAreRefusedAndReadAsOff) {
  ASSERT_TRUE(QBRingTimeout::setSeconds(30));
  for (int other : {-20, 1, 25, 3600}) {
    SCOPED_TRACE(other);
    EXPECT_FALSE(QBRingTimeout::setSeconds(other));
    EXPECT_EQ(QBRingTimeout::seconds(), 30) << "the stored choice stays";
  }
  // A hand-edited store: a call must neither give up at once nor after a day.
  for (long long stored : {-5LL, 3LL, 86400LL}) {
    // Writing the store directly bypasses setSeconds, so only the reading side's range check
    // stands between these values and a call.
    store().setInteger(QBKeys::ringTimeout, stored);
    EXPECT_EQ(QBRingTimeout::seconds(), 0) << stored;
  }
  store().setString(QBKeys::ringTimeout, "45");
  EXPECT_EQ(QBRingTimeout::seconds(), 0) << "text is no length";
}

}  // namespace
