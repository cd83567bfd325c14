#pragma once
// Where the sound comes out: the loudspeaker, or the receiver (the earpiece a phone holds
// to the ear).

#include <span>
#include <string_view>

namespace kit::media {

enum class AudioRoute { speaker, receiver };

/// "speaker" or "receiver" (logs and recordings).
std::string_view routeName(AudioRoute route);

/// Makes interleaved stereo sound like an earpiece: mono and about 12 dB quieter. Used
/// where there is no separate earpiece device, so the route can change per buffer without
/// restarting the sound.
void shapeForReceiver(std::span<float> interleavedStereo);

/// The receiver's gain relative to the loudspeaker (-12 dB).
inline constexpr float kReceiverGain = 0.25118864f;

}  // namespace kit::media
