#pragma once
// Records the microphone to an AAC .m4a file (AudioFileWriter): the microphone's thread
// only queues the samples and measures their loudness; a writer thread encodes and writes.
// The file appears under its name only when stop() finished it; a recording that is
// cancelled, fails, or ends with the process leaves at most a hidden temporary file, which
// the next recording into the same folder removes.
//
// At most `maximumDuration` seconds are kept (10 minutes unless set): past that the
// samples are dropped and `onLimitReached` runs on the main loop, where the owner calls
// stop() as if the user had.

#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "kit/media/AudioFileWriter.h"
#include "kit/media/Microphone.h"

namespace kit::media {

class AudioRecorder : public std::enable_shared_from_this<AudioRecorder> {
 public:
  static constexpr double kMaximumDuration = 600;

  /// A recorder that records from `microphone` (the current choice when null).
  static std::shared_ptr<AudioRecorder> make(std::unique_ptr<Microphone> microphone = nullptr);
  ~AudioRecorder();
  AudioRecorder(const AudioRecorder&) = delete;
  AudioRecorder& operator=(const AudioRecorder&) = delete;

  /// Starts recording into `file` (main thread). The error text when the microphone is
  /// missing or busy, or the file cannot be made; nothing is recording then.
  std::optional<std::string> record(const std::filesystem::path& file);
  /// Stops and finishes the file. The error text when it could not be written (no file is
  /// left then).
  std::optional<std::string> stop();
  /// Stops and throws away what was recorded.
  void cancel();

  bool isRecording() const { return recording_; }
  /// Seconds recorded so far (of the current or the last recording).
  double currentTime() const;
  /// The loudness of the newest samples, 0 (silence, -50 dBFS or less) to 1 (full scale).
  float level() const { return level_.load(); }
  void setMaximumDuration(double seconds) { maximumSamples_ = toSamples(seconds); }
  /// Runs on the main loop once the maximum duration is reached.
  std::function<void()> onLimitReached;

  struct Passkey {
    explicit Passkey() = default;
  };
  AudioRecorder(Passkey, std::unique_ptr<Microphone> microphone);

 private:
  static long long toSamples(double seconds);
  void receive(std::span<const float> samples);
  /// Adds the kept samples to the 10 ms peaks the cropper's waveform is drawn from.
  void measurePeaks(std::span<const float> kept);
  void writeLoop();
  void endWriter();
  static float loudness(std::span<const float> samples);

  std::unique_ptr<Microphone> microphone_;
  std::unique_ptr<AudioFileWriter> writer_;
  std::filesystem::path file_;
  std::thread thread_;
  bool recording_ = false;
  std::atomic<long long> received_{0};
  std::atomic<float> level_{0};
  std::atomic<long long> maximumSamples_;
  // On the microphone's thread while recording; read once it has stopped.
  std::vector<float> windowPeaks_;
  float windowPeak_ = 0;
  int inWindow_ = 0;

  // Between the microphone's thread and the writer thread.
  std::mutex lock_;
  std::condition_variable wake_;
  std::vector<float> queue_;
  bool closing_ = false;
  bool limitReported_ = false;
  std::optional<std::string> writeError_;
};

}  // namespace kit::media
