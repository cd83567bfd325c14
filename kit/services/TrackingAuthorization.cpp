#include "kit/services/TrackingAuthorization.h"

#include "kit/foundation/RunLoop.h"

namespace kit {

void TrackingAuthorization::requestAuthorization(std::function<void(Status)> completion) {
  if (!completion) return;
  RunLoop::main().async([completion = std::move(completion)] { completion(status()); });
}

}  // namespace kit
