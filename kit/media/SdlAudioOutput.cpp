/*
 * Plays players through SDL. open() runs only once: it starts the audio subsystem and the default
 * device as the loudspeaker. When a device's name mentions an earpiece or receiver, it also opens
 * that device for the receiver route. If the loudspeaker fails, a discarding RecordingAudioOutput
 * takes every start and stop instead. Both devices share one AudioFeed. Each SDL callback brings
 * its Device to fill(), which pulls or writes silence according to the session route.
 */
#include "kit/media/SdlAudioOutput.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <string>

#include "kit/foundation/Console.h"
#include "kit/media/AudioFormat.h"
#include "kit/media/AudioSession.h"
#include "kit/media/RecordingAudioOutput.h"

namespace kit::media {
namespace {

// 1024 frames is about 21 ms at 48 kHz: low enough that a ringtone starts promptly,
// large enough that a phone's slow core never underruns.
constexpr Uint16 kDeviceBufferFrames = 1024;

// The match ignores case, so "Earpiece" matches too. A null name counts as no match.
bool namesEarpiece(const char* name) {
  if (!name) return false;
  std::string lower(name);
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return lower.find("earpiece") != std::string::npos || lower.find("receiver") != std::string::npos;
}

}  // namespace

// Each Device carries this object as its owner, so the static callback can reach fill(). An id of
// 0 marks a device that is not open.
SdlAudioOutput::SdlAudioOutput() {
  devices_[0] = {this, 0, AudioRoute::speaker};
  devices_[1] = {this, 0, AudioRoute::receiver};
}

// Only devices that were opened are closed. The subsystem is quit only if this object started it.
SdlAudioOutput::~SdlAudioOutput() {
  for (Device& device : devices_) {
    if (device.id != 0) SDL_CloseAudioDevice(device.id);
  }
  if (subsystemStarted_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool SdlAudioOutput::open() {
  if (!opened_) {
    // Set before trying, so a failed open is not retried. Later calls return false, and sounds go
    // to silent_.
    opened_ = true;
    if (!openDevices())
      silent_ = std::make_unique<RecordingAudioOutput>(RecordingAudioOutput::Samples::discard);
  }
  return !silent_;
}

void SdlAudioOutput::start(AudioPlayer& player) {
  if (!open()) {
    silent_->start(player);
    return;
  }
  feed_.attach(player);
}

// No device is opened here: stop() without a start has nothing to detach.
void SdlAudioOutput::stop(const AudioPlayer& player) {
  if (silent_) {
    silent_->stop(player);
    return;
  }
  feed_.detach(player);
}

bool SdlAudioOutput::openDevices() {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    console::log(std::string("audio: no output device (") + SDL_GetError() +
                 "); sounds are not played");
    return false;
  }
  subsystemStarted_ = true;
  // The loudspeaker is required, while the earpiece is optional. Only a loudspeaker failure turns
  // on the silent fallback.
  if (openDevice(nullptr, devices_[0]) == 0) {
    console::log(std::string("audio: no output device (") + SDL_GetError() +
                 "); sounds are not played");
    return false;
  }
  const int count = SDL_GetNumAudioDevices(0);
  for (int index = 0; index < count; ++index) {
    const char* name = SDL_GetAudioDeviceName(index, 0);
    // Takes the first earpiece-named device that opens, then stops looking.
    if (namesEarpiece(name) && openDevice(name, devices_[1]) != 0) break;
  }
  for (const Device& device : devices_) {
    // SDL opens devices paused; unpausing them starts their callbacks.
    if (device.id != 0) SDL_PauseAudioDevice(device.id, 0);
  }
  return true;
}

unsigned SdlAudioOutput::openDevice(const char* name, Device& device) {
  SDL_AudioSpec wanted{};
  wanted.freq = kOutputSampleRate;
  wanted.format = AUDIO_F32SYS;
  wanted.channels = kOutputChannels;
  wanted.samples = kDeviceBufferFrames;
  wanted.callback = &SdlAudioOutput::callback;
  // The callback gets the address of the Device slot in devices_, which stays fixed for this
  // object's life. This is why the object cannot be copied.
  wanted.userdata = &device;
  SDL_AudioSpec obtained{};
  // No allowed changes: SDL converts to whatever the hardware wants.
  device.id = SDL_OpenAudioDevice(name, 0, &wanted, &obtained, 0);
  return device.id;
}

// length is in bytes, so the float count is length divided by sizeof(float).
void SdlAudioOutput::callback(void* device, unsigned char* stream, int length) {
  const auto& target = *static_cast<const Device*>(device);
  std::span<float> buffer(reinterpret_cast<float*>(stream),
                          static_cast<std::size_t>(length) / sizeof(float));
  target.owner->fill(target, buffer);
}

// Runs on SDL's audio thread, once per device buffer.
void SdlAudioOutput::fill(const Device& device, std::span<float> buffer) {
  const AudioRoute route = AudioSession::shared().route();
  const bool separateEarpiece = hasEarpiece();
  // With an earpiece device each device plays only its own route; the other stays silent.
  if (separateEarpiece && device.route != route) {
    std::fill(buffer.begin(), buffer.end(), 0.0f);
    return;
  }
  // The audio thread never waits for the decoder.
  const AudioFeed::Pull pulled = feed_.pull(buffer, AudioDecoder::Wait::never);
  // Without an earpiece device the loudspeaker carries both routes. The receiver route is shaped
  // in place over the pulled frames only.
  if (!separateEarpiece && route == AudioRoute::receiver) {
    shapeForReceiver(buffer.first(pulled.frames * kOutputChannels));
  }
}

}  // namespace kit::media
