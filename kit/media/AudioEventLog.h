#pragma once
// What the app did with sound since start: each play, stop, finish and route change, and
// each vibration, with the run loop's time. The automation verb `log PATH` writes it
// beside the console lines; tests read it to see what a screen asked for.

#include <cstddef>
#include <deque>
#include <mutex>
#include <string_view>

#include <nlohmann/json.hpp>

namespace kit::media {

class AudioEventLog {
 public:
  /// The process's log.
  static AudioEventLog& shared();

  /// Appends `fields` plus "event" and "time" (the main run loop's clock). Any thread.
  void record(std::string_view event, nlohmann::json fields = nlohmann::json::object());
  /// Every kept event, oldest first, as a JSON array.
  nlohmann::json events() const;
  /// Forgets every event (tests).
  void clear();

 private:
  mutable std::mutex mutex_;
  std::deque<nlohmann::json> events_;
};

/// The log as one JSON object: {"audio": [play/stop/finish/route events],
/// "vibrations": [vibrate events]}.
nlohmann::json eventLogJson();

}  // namespace kit::media
