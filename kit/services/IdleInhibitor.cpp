/*
 * Counts live holds in one process-wide state and tells the installed switch only when the count
 * crosses between zero and one, so any number of overlapping holds gives one true and one false. A
 * hold that was moved from or already released is inactive and never counts down again.
 */
#include "kit/services/IdleInhibitor.h"

#include <utility>

namespace kit {

namespace {

struct InhibitorState {
  int holds = 0;
  IdleInhibitor::Switch platformSwitch;
};

InhibitorState& state() {
  static InhibitorState inhibitor;
  return inhibitor;
}

void tell(bool inhibited) {
  // A copy: the switch may replace itself while it runs.
  if (auto platformSwitch = state().platformSwitch) platformSwitch(inhibited);
}

}  // namespace

IdleInhibitor::Hold& IdleInhibitor::Hold::operator=(Hold&& other) noexcept {
  if (this != &other) {
    release();
    active_ = std::exchange(other.active_, false);
  }
  return *this;
}

void IdleInhibitor::Hold::release() {
  if (!active_) return;
  active_ = false;
  InhibitorState& inhibitor = state();
  // The holds > 0 check keeps the count from going below zero. For example, two holds released in
  // turn leave counts 1 and then 0, and only the second calls tell(false).
  if (inhibitor.holds > 0 && --inhibitor.holds == 0) tell(false);
}

IdleInhibitor::Hold IdleInhibitor::hold() {
  if (state().holds++ == 0) tell(true);
  return Hold(true);
}

bool IdleInhibitor::isInhibited() {
  return state().holds > 0;
}

int IdleInhibitor::holdCount() {
  return state().holds;
}

void IdleInhibitor::setSwitch(Switch platformSwitch) {
  state().platformSwitch = std::move(platformSwitch);
  tell(isInhibited());
}

}  // namespace kit
