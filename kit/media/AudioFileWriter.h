#pragma once
// Writes mono float samples at 48 kHz to an AAC .m4a file with FFmpeg's own AAC encoder,
// the index at the front (+faststart) so a player can start before reading the whole file.
// The file is written under a hidden temporary name beside its final one, flushed to the
// disk and renamed when finished: it appears whole or not at all, and may replace an
// older file of the same name in one step. An abandoned writer removes what it wrote.
//
// Not thread-safe: one thread feeds it (the recorder's writer thread, or the trimmer).

#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <variant>

namespace kit::media {

class AudioFileWriter {
 public:
  /// Sample rate of the samples given to write().
  static constexpr int kSampleRate = 48000;
  /// Bits a second of the AAC stream (mono speech).
  static constexpr long kBitRate = 96000;

  using Created = std::variant<std::unique_ptr<AudioFileWriter>, std::string>;
  /// A writer for `file`; the error text when FFmpeg or its AAC encoder is missing or the
  /// temporary file cannot be made.
  static Created create(const std::filesystem::path& file);
  ~AudioFileWriter();
  AudioFileWriter(const AudioFileWriter&) = delete;
  AudioFileWriter& operator=(const AudioFileWriter&) = delete;

  /// Adds mono samples (-1..1). The error text on failure.
  std::optional<std::string> write(std::span<const float> samples);
  /// Ends the file and gives it its name. The error text on failure (nothing is left then).
  std::optional<std::string> finish();
  /// Samples written so far.
  long long sampleCount() const { return samples_; }
  /// The hidden name the file has until it is finished (".Name.partial.m4a").
  static std::filesystem::path partialPathFor(const std::filesystem::path& file);

  struct Context;

 private:
  explicit AudioFileWriter(std::unique_ptr<Context> context);
  /// Encodes `count` samples (at most one encoder frame).
  std::optional<std::string> encodeFrame(const float* samples, int count);

  std::unique_ptr<Context> context_;
  long long samples_ = 0;
};

}  // namespace kit::media
