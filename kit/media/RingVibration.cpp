/*
 * Starts a ringing vibration: through the haptics service when one is found on the desktop session
 * bus, logging that it did, or else a repeating timer that buzzes once per interval. stop() ends
 * whichever of the two is running.
 */
#include "kit/media/RingVibration.h"

#include "kit/media/AudioEventLog.h"
#include "kit/media/Vibration.h"

namespace kit::media {

RingVibration RingVibration::start(double interval) {
  RingVibration vibration;
  if (auto service = FeedbackService::on(SessionBus::desktop())) {
    vibration.feedback_ =
        service->trigger(FeedbackService::kIncomingCallEvent, FeedbackService::kQuietProfile);
    AudioEventLog::shared().record("vibrate", {{"service", FeedbackService::kBusName}});
    return vibration;
  }
  vibration.ticks_ = Timer::repeating(interval, [] { vibrate(); });
  return vibration;
}

void RingVibration::stop() {
  ticks_.invalidate();
  feedback_.end();
}

}  // namespace kit::media
