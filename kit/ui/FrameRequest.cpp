/*
 * Keeps a process-wide list of the live FrameRequest objects, with no locking. Each constructor
 * adds its object to the list and the destructor removes it. activeCount() and highestRate() read
 * only this list.
 */
#include "kit/ui/FrameRequest.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace kit {

namespace {
std::vector<const FrameRequest*>& requests() {  // main thread only
  static std::vector<const FrameRequest*> all;
  return all;
}

// A rate that is NaN, infinite, zero or negative becomes kFullRate, and higher rates are capped:
// 120 becomes 60.
double validRate(double framesPerSecond) {
  return std::isfinite(framesPerSecond) && framesPerSecond > 0
             ? std::min(framesPerSecond, FrameRequest::kFullRate)
             : FrameRequest::kFullRate;
}
}  // namespace

FrameRequest::FrameRequest(double framesPerSecond) : FrameRequest(framesPerSecond, nullptr) {}

FrameRequest::FrameRequest(double framesPerSecond, std::function<bool()> wanted)
    : rate_(validRate(framesPerSecond)), wanted_(std::move(wanted)) {
  requests().push_back(this);
}

FrameRequest::~FrameRequest() {
  std::erase(requests(), this);
}

int FrameRequest::activeCount() {
  return static_cast<int>(requests().size());
}

double FrameRequest::highestRate() {
  double highest = 0;
  // By index: a condition must not change the list, but a stray change must not crash.
  for (std::size_t i = 0; i < requests().size(); ++i) {
    const FrameRequest* request = requests()[i];
    // The rate is compared first, so wanted_ is asked only of requests that could raise the
    // maximum.
    if (request->rate_ <= highest) continue;
    if (request->wanted_ && !request->wanted_()) continue;
    highest = request->rate_;
  }
  return highest;
}

}  // namespace kit
