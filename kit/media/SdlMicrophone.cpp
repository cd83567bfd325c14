/*
 * Captures mono float audio from the default recording device through SDL and passes each
 * callback's buffer to the Deliver function. Every start() first stops any earlier capture. A
 * successful start holds one reference on the SDL audio subsystem, which stop() gives back. lock_
 * keeps the device thread from calling deliver_ while deliver_ is being set or cleared.
 */
#include "kit/media/SdlMicrophone.h"

#include <SDL.h>

#include <string>

namespace kit::media {

namespace {

constexpr Uint16 kBufferFrames = 1024;  // about 21 ms

}  // namespace

SdlMicrophone::~SdlMicrophone() {
  stop();
}

// Returns nullopt when capture runs, otherwise a message. Every failure after the subsystem starts
// releases it again.
std::optional<std::string> SdlMicrophone::start(Deliver deliver) {
  stop();
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    return std::string("No microphone: ") + SDL_GetError();
  }
  if (SDL_GetNumAudioDevices(1) == 0) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return std::string("No microphone was found.");
  }
  {
    // deliver_ is set before the device opens, so the first callback already finds it.
    std::lock_guard guard(lock_);
    deliver_ = std::move(deliver);
  }
  SDL_AudioSpec wanted{};
  wanted.freq = kSampleRate;
  wanted.format = AUDIO_F32SYS;
  wanted.channels = 1;
  wanted.samples = kBufferFrames;
  wanted.callback = &SdlMicrophone::callback;
  wanted.userdata = this;
  SDL_AudioSpec obtained{};
  // No allowed changes: SDL resamples and mixes down whatever the device records.
  device_ = SDL_OpenAudioDevice(nullptr, 1, &wanted, &obtained, 0);
  if (device_ == 0) {
    std::string reason = SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    std::lock_guard guard(lock_);
    deliver_ = nullptr;
    return "The microphone cannot be opened (it may be in use): " + reason;
  }
  SDL_PauseAudioDevice(device_, 0);
  return std::nullopt;
}

void SdlMicrophone::stop() {
  if (device_ == 0) return;
  // Closing waits for a callback in progress.
  SDL_CloseAudioDevice(device_);
  device_ = 0;
  // The subsystem is released only after the device is closed and its callbacks are done.
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  std::lock_guard guard(lock_);
  deliver_ = nullptr;
}

// Converts the byte length to a float count. After stop(), deliver_ is empty, and a late callback
// delivers nothing.
void SdlMicrophone::callback(void* self, unsigned char* stream, int length) {
  auto* microphone = static_cast<SdlMicrophone*>(self);
  std::lock_guard guard(microphone->lock_);
  if (!microphone->deliver_) return;
  const auto* samples = reinterpret_cast<const float*>(stream);
  microphone->deliver_(
      std::span<const float>(samples, static_cast<std::size_t>(length) / sizeof(float)));
}

}  // namespace kit::media
