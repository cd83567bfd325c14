/*
 * Names the routes for logs and folds stereo into quieter mono for the receiver.
 */
#include "kit/media/AudioRoute.h"

#include <cstddef>

namespace kit::media {

std::string_view routeName(AudioRoute route) {
  return route == AudioRoute::receiver ? "receiver" : "speaker";
}

void shapeForReceiver(std::span<float> interleavedStereo) {
  // Works frame by frame; an odd trailing sample stays unchanged.
  for (std::size_t i = 0; i + 1 < interleavedStereo.size(); i += 2) {
    const float mono = 0.5f * (interleavedStereo[i] + interleavedStereo[i + 1]) * kReceiverGain;
    interleavedStereo[i] = mono;
    interleavedStereo[i + 1] = mono;
  }
}

}  // namespace kit::media
