#pragma once
// An output without a device: it consumes sound in step with the main run loop's clock
// and remembers what was played. The headless backend and the tests use it; the SDL
// output falls back to it (without keeping samples) when there is no audio device, so
// sounds still take their time and still finish.
//
// The samples kept are bounded: past `keptSeconds` of sound in all, the oldest sounds
// lose their samples (their entries stay, and the mixdown is silent there). A headless run
// that rings for hours of virtual time would otherwise hold gigabytes of sound.
//
// While a sound plays, a 10 ms timer on the main run loop pulls the frames that fall due.
// In virtual time each pull waits for the decoder, so a test sees every frame at the
// instant it would have been heard; on the real clock a pull never waits.

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "kit/foundation/Timer.h"
#include "kit/media/AudioFeed.h"
#include "kit/media/AudioOutput.h"
#include "kit/media/AudioRoute.h"

namespace kit::media {

class RecordingAudioOutput final : public AudioOutput {
 public:
  enum class Samples { keep, discard };

  /// A stretch of one sound played on one route.
  struct RouteSegment {
    AudioRoute route = AudioRoute::speaker;
    double startTime = 0;        // run loop time
    std::size_t firstFrame = 0;  // index into the sound's frames
  };

  /// One sound from start to stop or finish.
  struct Sound {
    std::string source;                // file path, or the name the player was given
    double startTime = 0;              // run loop time of start()
    std::optional<double> stopTime;    // when it was stopped or played its last frame
    bool finished = false;             // played to the end (not stopped)
    std::vector<RouteSegment> routes;  // at least one
    std::size_t frames = 0;            // frames played
    std::vector<float> samples;        // interleaved stereo as it came out (Samples::keep)
    bool samplesDropped = false;       // some or all samples were let go to bound memory
  };

  /// Five minutes of sound: 110 MB of samples.
  static constexpr double kDefaultKeptSeconds = 300;

  explicit RecordingAudioOutput(Samples samples = Samples::keep,
                                double keptSeconds = kDefaultKeptSeconds);

  void start(AudioPlayer& player) override;
  void stop(const AudioPlayer& player) override;

  /// Every sound so far, oldest first (main thread).
  const std::vector<Sound>& sounds() const { return sounds_; }
  /// Every kept sound on one timeline from run-loop time 0 (where the headless clock
  /// starts), each at its start time, overlaps added and clipped to -1...1: interleaved
  /// stereo at kOutputSampleRate up to the end of the last sound. Empty with
  /// Samples::discard or before any sound.
  std::vector<float> mixdown() const;
  /// Forgets the recorded sounds (a playing sound goes on being recorded as a new one).
  void clear();

 private:
  void pullDue();
  void closeCurrent(double stopTime, bool finished);
  void keepSamples(Sound& sound, std::span<const float> played);

  Samples keep_;
  std::size_t keptSamplesLimit_;
  std::size_t keptSamples_ = 0;
  std::size_t oldestWithSamples_ = 0;  // index in sounds_ where dropping resumes
  AudioFeed feed_;
  Timer timer_;
  std::optional<std::size_t> current_;  // index in sounds_ of the sound playing
  std::vector<Sound> sounds_;
  std::vector<float> scratch_;
};

}  // namespace kit::media
