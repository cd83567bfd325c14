#include "kit/media/AudioSession.h"

#include <string>

#include "kit/media/AudioEventLog.h"

namespace kit::media {

AudioSession& AudioSession::shared() {
  static AudioSession session;
  return session;
}

std::optional<std::string> AudioSession::setCategory(AudioCategory category) {
  category_ = category;
  return std::nullopt;
}

std::optional<std::string> AudioSession::activate() {
  // The output device is opened lazily by the first sound; a machine without one plays
  // silently rather than failing the session, so activation always succeeds here.
  active_ = true;
  return std::nullopt;
}

std::optional<std::string> AudioSession::overrideOutputToSpeaker(bool speaker) {
  const AudioRoute route = speaker ? AudioRoute::speaker : AudioRoute::receiver;
  if (route_.exchange(route) != route) {
    AudioEventLog::shared().record("route", {{"route", std::string(routeName(route))}});
  }
  return std::nullopt;
}

void AudioSession::reset() {
  category_ = AudioCategory::playback;
  active_ = false;
  route_ = AudioRoute::speaker;
}

}  // namespace kit::media
