#include "kit/foundation/Clock.h"

#include <chrono>

namespace kit {

double SteadyClock::now() const {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void VirtualClock::set(double seconds) {
  // Only ever moves forward, even when two threads set it at once; NaN is ignored.
  double current = now_.load();
  while (seconds > current && !now_.compare_exchange_weak(current, seconds)) {
  }
}

}  // namespace kit
