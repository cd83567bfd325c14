#include "kit/ui/FrameRequest.h"

namespace kit {

namespace {
int active = 0;  // main thread only
}  // namespace

FrameRequest::FrameRequest() {
  ++active;
}

FrameRequest::~FrameRequest() {
  --active;
}

int FrameRequest::activeCount() {
  return active;
}

}  // namespace kit
