#pragma once
// The tracking-permission request, as a stand-in: nothing on this platform tracks users
// across apps, so every request is answered "not authorized" (denied), without a prompt.

#include <functional>

namespace kit {

class TrackingAuthorization {
 public:
  enum class Status { kNotDetermined, kRestricted, kDenied, kAuthorized };

  /// Answers `completion` with kDenied on the main queue (on a later turn of the loop).
  static void requestAuthorization(std::function<void(Status)> completion);
  /// The current status: always kDenied.
  static Status status() { return Status::kDenied; }
  /// How many requests this process has made: the prompts a real service would have
  /// shown, for checking when an app asks.
  static int requestCount();
};

}  // namespace kit
