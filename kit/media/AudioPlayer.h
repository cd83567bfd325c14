#pragma once
// Plays one sound, from a file or from bytes in memory, through the process's audio
// output (AudioOutput::current()).
//
// - Creation opens and probes the sound at once, so an unreadable or corrupt one is
//   reported by its error text before anything plays.
// - play() starts decoding on a worker thread and hands the player to the output; stop()
//   halts it and keeps the position (play() goes on from there).
// - When the sound reaches its end the finished handler runs on the main run loop, never
//   for a stopped sound and never for a player that has been destroyed meanwhile.
// - Main thread only, except the render/isDrained/reachedEnd calls an output makes.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "kit/media/AudioDecoder.h"

namespace kit::media {

class AudioOutput;

class AudioPlayer : public std::enable_shared_from_this<AudioPlayer> {
 public:
  /// A ready player, or the error text that says why the sound cannot be played.
  using Created = std::variant<std::shared_ptr<AudioPlayer>, std::string>;
  /// Called on the main run loop when the sound has played to its end; false when
  /// decoding failed part-way.
  using FinishedHandler = std::function<void(bool successfully)>;

  /// A player for the file at `path` (its source name is the path).
  static Created fromFile(const std::filesystem::path& path,
                          const std::optional<std::string>& typeHint = std::nullopt);
  /// A player for a sound in memory; `typeHint` is a file type such as "m4a", `source`
  /// names the sound in logs and recordings ("asset:opening").
  static Created fromData(std::vector<std::uint8_t> bytes,
                          const std::optional<std::string>& typeHint, std::string source);

  ~AudioPlayer();
  AudioPlayer(const AudioPlayer&) = delete;
  AudioPlayer& operator=(const AudioPlayer&) = delete;

  /// Starts or resumes playing (from the start again once the sound has finished); a
  /// sound another player is playing stops first.
  bool play();
  /// Stops playing; the finished handler is not called.
  void stop();
  /// Goes back to the start of the sound (playing on from there if playing).
  void rewind();
  /// True from play() until stop() or the end of the sound.
  bool isPlaying() const { return playing_; }
  /// Seconds of the sound handed to the output so far.
  double currentTime() const;
  /// Length of the sound in seconds.
  double duration() const { return decoder_->duration(); }
  /// Gain from 0 to 1 (1 at creation).
  float volume() const { return volume_.load(); }
  /// Sets the gain, clamped to 0...1; takes effect with the next buffer.
  void setVolume(float volume);
  /// The sound's name for logs: the file path, or the name given to fromData.
  const std::string& source() const { return source_; }
  /// Installs the end-of-sound handler (replacing any previous one).
  void setFinishedHandler(FinishedHandler handler) { finished_ = std::move(handler); }

  // For outputs (may run on the audio device thread).
  /// Fills `interleaved` with the next frames at the player's volume; returns the count.
  std::size_t render(std::span<float> interleaved, AudioDecoder::Wait wait);
  /// True when everything has been rendered.
  bool isDrained(AudioDecoder::Wait wait) { return decoder_->isDrained(wait); }
  /// The output has played the last frame: the finish is posted to the main run loop.
  void reachedEnd();

  struct Passkey {
    explicit Passkey() = default;
  };
  AudioPlayer(Passkey, std::unique_ptr<AudioDecoder> decoder, std::string source);

 private:
  static Created make(AudioDecoder::Opened opened, std::string source);
  void finish(std::uint64_t generation, bool successfully);

  std::unique_ptr<AudioDecoder> decoder_;
  std::string source_;
  std::shared_ptr<AudioOutput> output_;  // the output it plays on, once it has played
  FinishedHandler finished_;
  bool playing_ = false;
  bool atEnd_ = false;                        // reached the end: the next play() starts over
  std::atomic<std::uint64_t> generation_{0};  // bumped by every play() and stop()
  std::atomic<std::uint64_t> renderedFrames_{0};
  std::atomic<float> volume_{1.0f};
};

}  // namespace kit::media
