#pragma once
// Holds the wall clock still for a test's life. A test that compares the window's kept
// frame with a fresh snapshot would otherwise see the status bar's clock turn to the next
// minute between the two.

#include "kit/foundation/Date.h"

namespace test_support {

class PinnedWallClock {
 public:
  explicit PinnedWallClock(double secondsSince1970 = 1'700'000'000.0) {
    kit::date::setOverride(secondsSince1970);
  }
  ~PinnedWallClock() { kit::date::setOverride(std::nullopt); }
  PinnedWallClock(const PinnedWallClock&) = delete;
  PinnedWallClock& operator=(const PinnedWallClock&) = delete;
};

}  // namespace test_support
