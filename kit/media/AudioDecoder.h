#pragma once
// Decodes one sound with FFmpeg (m4a/AAC, mp3, wav, ogg/opus, flac, ...) into interleaved
// float stereo at the output rate.
//
// Opening reads the container header and probes the stream on the calling thread (a few
// milliseconds). start() then decodes on a worker thread into a bounded buffer of about
// half a second that the output drains with read(); the worker sleeps while the buffer
// is full, so a long file never sits decoded in memory and starting a sound never waits
// for the whole file.
//
// The container is read through a MediaInput, which keeps the demuxer to the bytes given.

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <thread>
#include <variant>
#include <vector>

#include "kit/media/DecoderThread.h"
#include "kit/media/MediaInput.h"

struct AVCodecContext;
struct SwrContext;
struct AVFrame;

namespace kit::media {

class AudioDecoder {
 public:
  /// Whether read() may wait for the worker: outputs on the real clock never wait (the
  /// device thread must not block); virtual time waits so results are deterministic.
  enum class Wait { never, forData };
  /// A decoder, or the error text that explains why the sound cannot be played.
  using Opened = std::variant<std::unique_ptr<AudioDecoder>, std::string>;

  /// Opens a file. `typeHint` is a file type ("m4a", "mp3", ...); a wrong hint falls back
  /// to probing.
  static Opened openFile(const std::filesystem::path& path,
                         const std::optional<std::string>& typeHint = std::nullopt);
  /// Opens a sound held in memory.
  static Opened openData(std::vector<std::uint8_t> bytes,
                         const std::optional<std::string>& typeHint = std::nullopt);

  ~AudioDecoder();
  AudioDecoder(const AudioDecoder&) = delete;
  AudioDecoder& operator=(const AudioDecoder&) = delete;

  /// Length of the sound in seconds (0 when the container does not say).
  double duration() const { return duration_; }
  /// Starts the worker (nothing when it runs already).
  void start();
  /// Moves frames into `interleaved` (2 floats a frame); returns how many frames it
  /// moved. With Wait::forData it returns fewer only at the end of the sound.
  std::size_t read(std::span<float> interleaved, Wait wait);
  /// True when decoding has ended and every frame has been read. With Wait::forData it
  /// first waits until either more frames or the end are known.
  bool isDrained(Wait wait);
  /// True when decoding stopped on an error rather than at the end of the data.
  bool endedWithError() const { return worker_.failed.load(); }
  /// Stops the worker and goes back to the start of the sound (playing again).
  void rewind();

  /// One decoded piece as the file holds it: a plane of float samples per channel, at
  /// `sampleRate` (the same for every piece of a sound), and where its first sample lies
  /// in samples at nativeSampleRate() by the container's timestamps (nothing when the
  /// container gives none).
  using TakeSamples = std::function<void(std::span<const float* const> planes, int frames,
                                         int sampleRate, std::optional<std::int64_t> position)>;
  /// Asked before each packet of the sound is decoded, with where its first sample lies
  /// (as above); false stops reading there (what was already sent is still handed out).
  using KeepReading = std::function<bool(std::optional<std::int64_t> position)>;
  /// Decodes the sound on the calling thread at its own rate and channel count, without
  /// the conversion to the output format (for measuring a sound, not playing it), and
  /// hands every piece to `take`; to the end, or until `keepReading` says no. Returns the
  /// sample rate, or nothing when decoding failed before any sound came out. Use on a
  /// fresh decoder, never with start().
  std::optional<int> decodeNative(const TakeSamples& take, const KeepReading& keepReading = {});
  /// The rate the container gives for the sound (0 when it does not say), which positions
  /// are counted in.
  int nativeSampleRate() const;
  /// Moves to the last packet that starts at or before `seconds`, for decodeNative; false
  /// when the container cannot seek there.
  bool seekBefore(double seconds);

  struct Passkey {
    explicit Passkey() = default;
  };
  AudioDecoder(Passkey, std::unique_ptr<MediaInput> input);

 private:
  static Opened open(MediaInput::Opened input);
  std::optional<std::string> openCodec();
  void stopWorker();
  void decodeLoop();
  bool decodePacket();
  bool drainFrames();
  bool convertFrame(const AVFrame* frame);
  bool configureResampler(const AVFrame* frame);
  bool flushResampler();
  bool resample(const std::uint8_t** input, int inputFrames);
  bool push(const float* samples, std::size_t frames);
  void finish(bool failed);
  /// A timestamp of the sound's stream in samples at nativeSampleRate().
  std::optional<std::int64_t> samplePosition(std::int64_t timestamp) const;

  std::unique_ptr<MediaInput> input_;
  std::unique_ptr<AVCodecContext, void (*)(AVCodecContext*)> codec_;
  std::unique_ptr<SwrContext, void (*)(SwrContext*)> resampler_;
  std::unique_ptr<AVFrame, void (*)(AVFrame*)> frame_;
  int streamIndex_ = -1;
  double duration_ = 0;
  // The resampler's input, so a stream that changes format mid-way is reconfigured.
  int resamplerFormat_ = -1;
  int resamplerRate_ = 0;
  int resamplerChannels_ = 0;
  std::vector<float> converted_;

  // The bounded buffer between the worker and the output.
  std::vector<float> ring_;
  std::size_t ringStart_ = 0;  // index of the oldest sample
  std::size_t ringCount_ = 0;  // samples held
  DecoderThread worker_;
};

}  // namespace kit::media
