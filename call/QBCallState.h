#pragma once
// The phases of one fake call. The raw values are part of the screen's contract with the
// themed screens and the scripts that read them, so their order must not change.

#include <cstdint>

enum class QBCallState : std::uint8_t {
  waiting = 0,     // shown, counting down; only the start hint is visible
  calling = 1,     // ringing
  connecting = 2,  // answered; the short transition to the call
  answer = 3,      // call in progress, time counting
  cancelled = 4,   // declined or hung up
};

/// The state's name as scripts and the view-tree dump show it ("calling").
constexpr const char* callStateName(QBCallState state) {
  switch (state) {
    case QBCallState::waiting:
      return "waiting";
    case QBCallState::calling:
      return "calling";
    case QBCallState::connecting:
      return "connecting";
    case QBCallState::answer:
      return "answer";
    case QBCallState::cancelled:
      return "cancelled";
  }
  return "unknown";
}
