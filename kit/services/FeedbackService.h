#pragma once
// The haptics service of Linux phones (feedbackd, "org.sigxcpu.Feedback" on the session
// bus): it runs the phone's feedback for a named event (the incoming-call buzz) in the
// user's chosen profile, or in one the app asks for, until the app ends it.
//
// A triggered event is a FeedbackEvent: it ends when end() is called or the handle goes.
// The service answers the trigger with the event's id later, on the main run loop; an
// end that comes first is held and sent once the id is known.

#include <memory>
#include <string>

#include "kit/services/SessionBus.h"

namespace kit {

class FeedbackEvent {
 public:
  FeedbackEvent() = default;
  ~FeedbackEvent() { end(); }
  FeedbackEvent(FeedbackEvent&&) = default;
  FeedbackEvent& operator=(FeedbackEvent&& other) noexcept;
  FeedbackEvent(const FeedbackEvent&) = delete;
  FeedbackEvent& operator=(const FeedbackEvent&) = delete;

  /// True from the trigger until end().
  bool isActive() const;
  /// Ends the feedback (once; nothing when it never started).
  void end();

 private:
  friend class FeedbackService;
  struct State;
  std::shared_ptr<State> state_;
};

class FeedbackService {
 public:
  static constexpr const char* kBusName = "org.sigxcpu.Feedback";
  static constexpr const char* kPath = "/org/sigxcpu/Feedback";
  static constexpr const char* kInterface = "org.sigxcpu.Feedback";
  /// The event of a ringing phone call.
  static constexpr const char* kIncomingCallEvent = "phone-incoming-call";
  /// The profile that runs the motor (and the LED) but plays no sound.
  static constexpr const char* kQuietProfile = "quiet";
  /// How the app names itself to the service.
  static constexpr const char* kAppId = "quibo";

  /// The service on `bus`, when the bus has it (running or startable); null otherwise.
  static std::shared_ptr<FeedbackService> on(std::shared_ptr<SessionBus> bus);

  /// Starts `event` in `profile`, repeating until it is ended.
  FeedbackEvent trigger(const std::string& event, const std::string& profile);

 private:
  explicit FeedbackService(std::shared_ptr<SessionBus> bus) : bus_(std::move(bus)) {}
  std::shared_ptr<SessionBus> bus_;
};

}  // namespace kit
