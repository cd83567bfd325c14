/*
 * Keeps one process-wide list of sound and vibration events behind a mutex, capped at kEventLimit
 * by dropping the oldest. record stamps each event with its name and the main run loop's time,
 * events() copies the list out under the lock, and eventLogJson splits that copy into audio and
 * vibration arrays.
 */
#include "kit/media/AudioEventLog.h"

#include <string>

#include "kit/foundation/RunLoop.h"

namespace kit::media {
namespace {

// A long session rings many times; only the newest events are kept, as the console does.
constexpr std::size_t kEventLimit = 10000;

}  // namespace

AudioEventLog& AudioEventLog::shared() {
  static AudioEventLog log;
  return log;
}

void AudioEventLog::record(std::string_view event, nlohmann::json fields) {
  // A value that is not an object is replaced by an empty one, so the "event" and "time" keys can
  // always be set.
  if (!fields.is_object()) fields = nlohmann::json::object();
  fields["event"] = std::string(event);
  fields["time"] = RunLoop::main().now();
  std::lock_guard lock(mutex_);
  // At the limit, one pop before the push keeps the size at exactly kEventLimit.
  if (events_.size() == kEventLimit) events_.pop_front();
  events_.push_back(std::move(fields));
}

nlohmann::json AudioEventLog::events() const {
  std::lock_guard lock(mutex_);
  nlohmann::json list = nlohmann::json::array();
  for (const auto& event : events_) list.push_back(event);
  return list;
}

void AudioEventLog::clear() {
  std::lock_guard lock(mutex_);
  events_.clear();
}

nlohmann::json eventLogJson() {
  nlohmann::json audio = nlohmann::json::array();
  nlohmann::json vibrations = nlohmann::json::array();
  // This loops over the copy returned by events(), so moving each element out leaves the shared
  // log untouched.
  for (auto& event : AudioEventLog::shared().events()) {
    (event["event"] == "vibrate" ? vibrations : audio).push_back(std::move(event));
  }
  return {{"audio", std::move(audio)}, {"vibrations", std::move(vibrations)}};
}

}  // namespace kit::media
