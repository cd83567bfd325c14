#pragma once
// The process's audio session: what kind of sound the app makes and where it comes out.
//
// The route is read by the output on every buffer, so changing it moves a playing sound
// at once without restarting it. It starts on the loudspeaker; removing the loudspeaker
// override sends sound to the receiver, as a call-like session does. Setting the category
// leaves the route alone (a voice message that follows a route change must keep it).

#include <atomic>
#include <optional>
#include <string>

#include "kit/media/AudioRoute.h"

namespace kit::media {

enum class AudioCategory { playback, playAndRecord };

class AudioSession {
 public:
  /// The process's session.
  static AudioSession& shared();

  /// Sets the category; nothing on success, else the error text.
  std::optional<std::string> setCategory(AudioCategory category);
  /// Activates the session; nothing on success, else the error text.
  std::optional<std::string> activate();
  /// Loudspeaker (true) or no override, i.e. the receiver (false); nothing on success.
  std::optional<std::string> overrideOutputToSpeaker(bool speaker);

  /// The current category.
  AudioCategory category() const { return category_.load(); }
  /// True once activate() has succeeded.
  bool isActive() const { return active_.load(); }
  /// Where sound goes now. Safe from the audio device thread.
  AudioRoute route() const { return route_.load(); }

  /// Back to the start state: playback, inactive, loudspeaker (tests).
  void reset();

 private:
  std::atomic<AudioCategory> category_{AudioCategory::playback};
  std::atomic<bool> active_{false};
  std::atomic<AudioRoute> route_{AudioRoute::speaker};
};

}  // namespace kit::media
