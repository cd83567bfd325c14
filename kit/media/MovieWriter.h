#pragma once
// Writes camera pictures to an MP4 file: H.264 where the system's FFmpeg has an encoder
// for it, else MPEG-4 Part 2. Used on the capture worker. The file is written under a
// temporary name beside its final one and renamed when finished, so it appears whole or
// not at all; an abandoned writer removes what it wrote.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "kit/media/CameraFrame.h"

namespace kit::media {

class MovieWriter {
 public:
  using Created = std::variant<std::unique_ptr<MovieWriter>, std::string>;
  /// A writer for pictures of `size` (cut to even sides) going to `file`; the error text
  /// when FFmpeg or an encoder is missing or the file cannot be made.
  static Created create(const std::filesystem::path& file, PixelSize size);
  ~MovieWriter();
  MovieWriter(const MovieWriter&) = delete;
  MovieWriter& operator=(const MovieWriter&) = delete;

  /// Adds `frame`, shown `seconds` after the start (later than the last one, else it is
  /// skipped). The error text on failure.
  std::optional<std::string> write(const CameraFrame& frame, double seconds);
  /// Ends the file and gives it its name. The error text on failure (nothing is left then).
  std::optional<std::string> finish();
  /// Pictures written so far.
  int frameCount() const { return frames_; }

  struct Context;

 private:
  explicit MovieWriter(std::unique_ptr<Context> context);

  std::unique_ptr<Context> context_;
  int frames_ = 0;
};

}  // namespace kit::media
