#pragma once
// The vibration of a ringing phone: it goes on until it is stopped or its handle goes.
//
// Where the phone has a haptics service (feedbackd on SessionBus::desktop()) the service runs
// its incoming-call event in the motor-only profile, so the phone's own vibration pattern
// and strength apply and the service's sound stays out of our ringtone's way. Elsewhere a
// run-loop timer buzzes the motor once per interval (Vibration: the force-feedback
// device, and the audio event log, which is all headless runs and tests have).

#include "kit/foundation/Timer.h"
#include "kit/services/FeedbackService.h"

namespace kit::media {

class RingVibration {
 public:
  /// Not vibrating.
  RingVibration() = default;

  /// Starts vibrating; the fallback buzzes every `interval` seconds, the first after one.
  static RingVibration start(double interval);

  /// True from start() until stop().
  bool isActive() const { return ticks_.isValid() || feedback_.isActive(); }
  /// Stops the vibration (nothing when it is not running).
  void stop();

 private:
  Timer ticks_;
  FeedbackEvent feedback_;
};

}  // namespace kit::media
