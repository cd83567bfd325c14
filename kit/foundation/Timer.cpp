/*
 * Keeps one run-loop entry per handle: the constructor schedules `tick` on `loop` with a first
 * delay and, for a repeating timer, the same delay as its period. `entry_` is the only state.
 * `invalidate()` cancels the entry and drops it, and the destructor and move assignment call it
 * first, so a handle never leaves a timer running once the handle lets go of it.
 */
#include "kit/foundation/Timer.h"

#include <string>
#include <utility>

#include "kit/foundation/Console.h"

namespace kit {

namespace {

// A repeating timer needs a positive interval, or it would fire forever at one instant.
constexpr double kMinimumRepeatInterval = 0.001;

}  // namespace

Timer::Timer(double interval, Repeat repeat, std::function<void()> tick, RunLoop& loop) {
  // An empty callback schedules nothing; `entry_` stays null, so `isValid()` is false and
  // `invalidate()` does nothing.
  if (!tick) return;
  // Negative and NaN intervals fail `> 0` and become an immediate first tick.
  double delay = interval > 0 ? interval : 0.0;
  const bool repeats = repeat == Repeat::repeating;
  // Written as `!(>=)` so NaN is caught too; a repeating interval of 0.0005 is raised to 0.001.
  if (repeats && !(interval >= kMinimumRepeatInterval)) {
    console::log("timer: repeat interval " + std::to_string(interval) + " is too short; using " +
                 std::to_string(kMinimumRepeatInterval));
    delay = kMinimumRepeatInterval;
  }
  entry_ = loop.schedule(loop.now() + delay, repeats ? delay : 0.0, std::move(tick));
}

Timer::~Timer() {
  invalidate();
}

Timer::Timer(Timer&& other) noexcept : entry_(std::move(other.entry_)) {}

Timer& Timer::operator=(Timer&& other) noexcept {
  if (this != &other) {
    // The timer this handle already owns is cancelled before it takes over another, so the old one
    // cannot keep firing with no owner.
    invalidate();
    entry_ = std::move(other.entry_);
  }
  return *this;
}

Timer Timer::repeating(double interval, std::function<void()> tick) {
  return Timer(interval, Repeat::repeating, std::move(tick));
}

Timer Timer::once(double delay, std::function<void()> tick) {
  return Timer(delay, Repeat::once, std::move(tick));
}

void Timer::invalidate() {
  if (!entry_) return;
  RunLoop::cancel(*entry_);
  entry_.reset();
}

bool Timer::isValid() const {
  return entry_ && RunLoop::isPending(*entry_);
}

}  // namespace kit
