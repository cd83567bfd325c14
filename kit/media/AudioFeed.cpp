/*
 * Holds at most one attached player behind a mutex, so attach, detach and pull exclude one
 * another. pull renders frames and, once the sound is drained, reports the end, tells the player,
 * and detaches it; it then pads the buffer with silence.
 */
#include "kit/media/AudioFeed.h"

#include <algorithm>

#include "kit/media/AudioFormat.h"
#include "kit/media/AudioPlayer.h"

namespace kit::media {

void AudioFeed::attach(AudioPlayer& player) {
  std::lock_guard lock(mutex_);
  player_ = &player;
}

bool AudioFeed::detach(const AudioPlayer& player) {
  std::lock_guard lock(mutex_);
  if (player_ != &player) return false;
  player_ = nullptr;
  return true;
}

bool AudioFeed::isActive() const {
  std::lock_guard lock(mutex_);
  return player_ != nullptr;
}

AudioFeed::Pull AudioFeed::pull(std::span<float> interleaved, AudioDecoder::Wait wait) {
  Pull result;
  {
    std::lock_guard lock(mutex_);
    if (player_) {
      result.frames = player_->render(interleaved, wait);
      if (player_->isDrained(wait)) {
        result.ended = true;
        player_->reachedEnd();
        player_ = nullptr;
      }
    }
  }
  // With a 512-frame buffer and 300 rendered frames, floats 600 to 1023 become zero; with no
  // player attached, the whole buffer is zeroed.
  std::fill(interleaved.begin() + static_cast<std::ptrdiff_t>(result.frames * kOutputChannels),
            interleaved.end(), 0.0f);
  return result;
}

}  // namespace kit::media
