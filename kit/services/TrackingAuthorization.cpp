/*
 * Counts each authorization request in a process-wide atomic, including one with no completion,
 * and hands any given completion the current status on a later turn of the main run loop.
 */
#include "kit/services/TrackingAuthorization.h"

#include <atomic>

#include "kit/foundation/RunLoop.h"

namespace kit {

namespace {

std::atomic<int> requestsMade{0};

}  // namespace

void TrackingAuthorization::requestAuthorization(std::function<void(Status)> completion) {
  ++requestsMade;
  if (!completion) return;
  RunLoop::main().async([completion = std::move(completion)] { completion(status()); });
}

int TrackingAuthorization::requestCount() {
  return requestsMade.load();
}

}  // namespace kit
