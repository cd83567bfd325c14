#pragma once
// Where decoded sound goes: a device (SdlAudioOutput) or a recorder (RecordingAudioOutput).
// One sound plays at a time; starting another replaces it.
//
// Which output the process uses is a setting of the backend: install() picks it (the
// headless backend and tests install a RecordingAudioOutput); without one, the first
// sound opens the SDL device.
//
// A player removes itself from its output when it stops or is destroyed, so an output
// never touches a player that is gone (see AudioFeed).

#include <memory>

namespace kit::media {

class AudioPlayer;

class AudioOutput {
 public:
  virtual ~AudioOutput() = default;

  /// Starts pulling sound from `player`, replacing whatever was playing (main thread).
  virtual void start(AudioPlayer& player) = 0;
  /// Stops pulling from `player` if it is the one playing (main thread).
  virtual void stop(const AudioPlayer& player) = 0;

  /// The process's output; an SdlAudioOutput unless another was installed.
  static std::shared_ptr<AudioOutput> current();
  /// Makes `output` the process's output for sounds played from now on (nothing resets
  /// to the default).
  static void install(std::shared_ptr<AudioOutput> output);
};

}  // namespace kit::media
