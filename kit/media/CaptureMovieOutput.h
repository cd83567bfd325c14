#pragma once
// Short movies from a running capture session: its pictures, as they come, encoded to an
// MP4 file on the capture worker (MovieWriter.h). The file appears whole or not at all.

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "kit/media/CaptureSession.h"

namespace kit::media {

class CaptureMovieOutput {
 public:
  /// Called once on the main thread: nothing on success, else the error text.
  using Completion = std::function<void(std::optional<std::string> error)>;

  explicit CaptureMovieOutput(std::weak_ptr<CaptureSession> session);
  /// Abandons a recording still running (its file is not written).
  ~CaptureMovieOutput();
  CaptureMovieOutput(const CaptureMovieOutput&) = delete;
  CaptureMovieOutput& operator=(const CaptureMovieOutput&) = delete;

  /// Records the session's pictures to `file` until `maxSeconds` of them were taken, the
  /// session ends or stopRecording() is called. One recording at a time.
  void startRecording(const std::filesystem::path& file, double maxSeconds, Completion completion);
  /// Ends the recording now and writes the file.
  void stopRecording();
  bool isRecording() const;

  class Recorder;

 private:
  std::weak_ptr<CaptureSession> session_;
  std::shared_ptr<Recorder> recorder_;
};

}  // namespace kit::media
