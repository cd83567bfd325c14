#pragma once
// The system's microphone through SDL's audio capture (PipeWire, PulseAudio or ALSA
// underneath). SDL converts whatever the device records to mono float at 48 kHz, so the
// recorder never sees the hardware's own format.

#include <mutex>

#include "kit/media/Microphone.h"

namespace kit::media {

class SdlMicrophone final : public Microphone {
 public:
  ~SdlMicrophone() override;
  std::optional<std::string> start(Deliver deliver) override;
  void stop() override;

 private:
  static void callback(void* self, unsigned char* stream, int length);

  unsigned device_ = 0;  // SDL_AudioDeviceID, 0 when closed
  std::mutex lock_;      // guards deliver_ against the device thread
  Deliver deliver_;
};

}  // namespace kit::media
