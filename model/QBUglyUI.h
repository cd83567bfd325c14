#pragma once
// The plain-look switch: before the cut-over instant several screens show a plainer look.
// It is evaluated afresh at every use, so a running app changes look once the instant passes.

class QBUglyUI {
 public:
  /// 2022-09-08 09:00:00 UTC, in seconds since 1970.
  static constexpr double cutOverInstant = 1662627600;
  /// True while the device clock reads no later than the cut-over instant.
  static bool isActive();
};
