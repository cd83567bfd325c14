#pragma once
// The sound card through SDL audio: float32 stereo at 48 kHz, opened once on the first
// sound and left running (silence between sounds).
//
// SDL calls back on its own audio thread; each callback pulls one buffer from the
// current player (AudioFeed) and applies the session's route to that buffer, so a route
// change never restarts a sound. A phone with a separate earpiece output (a device named
// "...earpiece..." or "...receiver...") gets the receiver route on that device; elsewhere
// the receiver route is the same sound made mono and 12 dB quieter.
//
// Without an audio device the app goes on: one console line says so, and sounds are
// consumed silently on the run loop's clock so that they still finish.

#include <array>
#include <memory>
#include <optional>
#include <span>

#include "kit/media/AudioFeed.h"
#include "kit/media/AudioOutput.h"
#include "kit/media/AudioRoute.h"

namespace kit::media {

class RecordingAudioOutput;

class SdlAudioOutput final : public AudioOutput {
 public:
  SdlAudioOutput();
  ~SdlAudioOutput() override;
  SdlAudioOutput(const SdlAudioOutput&) = delete;
  SdlAudioOutput& operator=(const SdlAudioOutput&) = delete;

  void start(AudioPlayer& player) override;
  void stop(const AudioPlayer& player) override;

  /// Opens the device now rather than on the first sound; true when one is open.
  bool open();
  /// True when a separate earpiece device carries the receiver route.
  bool hasEarpiece() const { return devices_[1].id != 0; }

 private:
  // One open SDL device and the route it carries.
  struct Device {
    SdlAudioOutput* owner = nullptr;
    unsigned id = 0;
    AudioRoute route = AudioRoute::speaker;
  };

  bool openDevices();
  unsigned openDevice(const char* name, Device& device);
  void fill(const Device& device, std::span<float> buffer);
  static void callback(void* device, unsigned char* stream, int length);

  AudioFeed feed_;
  std::array<Device, 2> devices_{};  // loudspeaker (default device), earpiece
  bool opened_ = false;
  bool subsystemStarted_ = false;
  std::unique_ptr<RecordingAudioOutput> silent_;  // stands in when there is no device
};

}  // namespace kit::media
