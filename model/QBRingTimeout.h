#pragma once
// How long an unanswered call rings before it gives up, as a real one does: off (rings
// until someone answers or declines) or one of a few lengths in seconds. Off unless the
// user picks a length on the extras screen. Read afresh at every use, like every store.

#include <array>

class QBRingTimeout {
 public:
  /// The choices offered, in display order; 0 is off.
  static constexpr std::array<int, 5> kChoices = {0, 20, 30, 45, 60};

  /// The chosen length in seconds, 0 for off. A stored value that is not one of the
  /// choices (a hand-edited file) reads as off.
  static int seconds();
  /// Stores `seconds` when it is one of the choices; false (nothing stored) otherwise.
  static bool setSeconds(int seconds);
  /// True for 0 and the lengths of kChoices.
  static bool isChoice(long long seconds);
};
