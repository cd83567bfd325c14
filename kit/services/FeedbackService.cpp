/*
 * Starts and ends haptic feedback over the session bus. trigger() sends TriggerFeedback
 * asynchronously and returns a handle whose State the reply callback shares. end() marks that
 * State ended and sends EndFeedback once the service's id is known; otherwise the callback sends
 * it when the id arrives.
 */
#include "kit/services/FeedbackService.h"

#include "kit/foundation/Console.h"

namespace kit {

namespace {
// The service's timeout argument: 0 repeats the event until it is ended.
constexpr gint32 kUntilEnded = 0;
}  // namespace

struct FeedbackEvent::State {
  std::shared_ptr<SessionBus> bus;
  // Zero until the reply callback stores the service's id. sendEnd is only called once it is
  // nonzero.
  guint32 id = 0;
  bool ended = false;

  void sendEnd() const {
    bus->send(FeedbackService::kBusName, FeedbackService::kPath, FeedbackService::kInterface,
              "EndFeedback", g_variant_new("(u)", id));
  }
};

// The current event is ended before the other's state is taken, so assigning over a running handle
// stops its feedback.
FeedbackEvent& FeedbackEvent::operator=(FeedbackEvent&& other) noexcept {
  if (this != &other) {
    end();
    state_ = std::move(other.state_);
  }
  return *this;
}

bool FeedbackEvent::isActive() const {
  return state_ && !state_->ended;
}

void FeedbackEvent::end() {
  if (!isActive()) return;
  state_->ended = true;
  if (state_->id != 0) state_->sendEnd();
}

std::shared_ptr<FeedbackService> FeedbackService::on(std::shared_ptr<SessionBus> bus) {
  if (!bus || !bus->hasService(kBusName)) return nullptr;
  return std::shared_ptr<FeedbackService>(new FeedbackService(std::move(bus)));
}

FeedbackEvent FeedbackService::trigger(const std::string& event, const std::string& profile) {
  FeedbackEvent handle;
  handle.state_ = std::make_shared<FeedbackEvent::State>();
  handle.state_->bus = bus_;
  GVariantBuilder hints;
  g_variant_builder_init(&hints, G_VARIANT_TYPE_VARDICT);
  g_variant_builder_add(&hints, "{sv}", "profile", g_variant_new_string(profile.c_str()));
  bus_->callAsync(kBusName, kPath, kInterface, "TriggerFeedback",
                  g_variant_new("(ssa{sv}i)", kAppId, event.c_str(), &hints, kUntilEnded),
                  [state = handle.state_, event](const BusReply& reply) {
                    if (!reply.ok()) {
                      console::log("Feedback: " + event + " failed: " + reply.error);
                      return;
                    }
                    // The callback may run after end(), which found no id and only set `ended`.
                    g_variant_get(reply.value.get(), "(u)", &state->id);
                    // Ended before the service answered: end it now that it has a name.
                    if (state->ended && state->id != 0) state->sendEnd();
                  });
  return handle;
}

}  // namespace kit
