#pragma once
// The sound an output is playing: the current player behind a lock, so the device thread
// can pull samples while the main thread starts, stops or destroys players.
//
// A player is attached by start() and detached by stop() or its destructor; detach()
// waits for a pull in progress, so once it returns the output will never touch that
// player again. When a pull finds the sound drained, the feed tells the player
// (reachedEnd) and lets go of it.

#include <cstddef>
#include <mutex>
#include <span>

#include "kit/media/AudioDecoder.h"

namespace kit::media {

class AudioPlayer;

class AudioFeed {
 public:
  struct Pull {
    std::size_t frames = 0;  // frames of sound at the start of the buffer
    bool ended = false;      // the sound played its last frame in this pull
  };

  /// Makes `player` the one pulled from.
  void attach(AudioPlayer& player);
  /// Lets go of `player` if it is attached; returns true if it was.
  bool detach(const AudioPlayer& player);
  /// True while a player is attached.
  bool isActive() const;
  /// Fills `interleaved` from the attached player and silence after it.
  Pull pull(std::span<float> interleaved, AudioDecoder::Wait wait);

 private:
  mutable std::mutex mutex_;
  AudioPlayer* player_ = nullptr;
};

}  // namespace kit::media
