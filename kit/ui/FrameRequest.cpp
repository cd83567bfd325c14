#include "kit/ui/FrameRequest.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <set>

namespace kit {

namespace {
std::multiset<double>& rates() {  // main thread only
  static std::multiset<double> all;
  return all;
}
}  // namespace

FrameRequest::FrameRequest(double framesPerSecond)
    : rate_(std::isfinite(framesPerSecond) && framesPerSecond > 0
                ? std::min(framesPerSecond, kFullRate)
                : kFullRate) {
  rates().insert(rate_);
}

FrameRequest::~FrameRequest() {
  rates().erase(rates().find(rate_));
}

int FrameRequest::activeCount() {
  return static_cast<int>(rates().size());
}

double FrameRequest::highestRate() {
  return rates().empty() ? 0 : *std::prev(rates().end());
}

}  // namespace kit
