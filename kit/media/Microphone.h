#pragma once
// A source of recorded sound: the system's microphone (SdlMicrophone) or the built-in test
// microphone (TestMicrophone). Both deliver mono float samples at 48 kHz; a microphone that
// records at another rate or in stereo is converted before delivery.

#include <functional>
#include <optional>
#include <span>
#include <string>

namespace kit::media {

class Microphone {
 public:
  /// Receives samples; runs on the microphone's own thread (the audio device's, or the main
  /// run loop for the test microphone). Must not block.
  using Deliver = std::function<void(std::span<const float> samples)>;
  /// Sample rate of what is delivered.
  static constexpr int kSampleRate = 48000;

  virtual ~Microphone() = default;
  /// Starts delivering to `deliver`. The error text when there is no microphone or it
  /// cannot be opened (busy, refused); nothing is delivered then.
  virtual std::optional<std::string> start(Deliver deliver) = 0;
  /// Stops delivering; after it returns `deliver` is no longer called.
  virtual void stop() = 0;
};

}  // namespace kit::media
