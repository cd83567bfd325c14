/*
 * Gives wall-clock seconds from the system clock unless a pinned override is set; one mutex guards
 * the override across threads.
 */
#include "kit/foundation/Date.h"

#include <chrono>
#include <mutex>

namespace kit::date {

namespace {

std::mutex overrideMutex;
std::optional<double> overrideSeconds;

}  // namespace

double now() {
  {
    // The inner scope releases the lock before the system clock is read.
    std::lock_guard lock(overrideMutex);
    if (overrideSeconds) return *overrideSeconds;
  }
  return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}

void setOverride(std::optional<double> secondsSince1970) {
  std::lock_guard lock(overrideMutex);
  overrideSeconds = secondsSince1970;
}

}  // namespace kit::date
