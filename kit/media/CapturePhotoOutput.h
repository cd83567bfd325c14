#pragma once
// Still photos from a running capture session, written to PNG files. The file appears
// whole or not at all (written to a temporary name, then renamed).

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "kit/media/CaptureSession.h"

namespace kit::media {

class CapturePhotoOutput {
 public:
  /// Called on the main thread with nothing on success, else the error text.
  using Completion = std::function<void(std::optional<std::string> error)>;

  /// Takes photos from `session` (held weakly: a photo asked for after it went fails).
  explicit CapturePhotoOutput(std::weak_ptr<CaptureSession> session)
      : session_(std::move(session)) {}

  /// Whether photos keep the camera's full size (else they are made at most 1280 pixels
  /// on their longer side).
  bool isHighResolutionCaptureEnabled() const { return highResolution_; }
  void setHighResolutionCaptureEnabled(bool enabled) { highResolution_ = enabled; }

  /// Takes the camera's next picture and writes it to `file` as PNG.
  void capturePhoto(const std::filesystem::path& file, Completion completion);

 private:
  std::weak_ptr<CaptureSession> session_;
  bool highResolution_ = false;
};

}  // namespace kit::media
