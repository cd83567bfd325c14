#pragma once
// Webcams that stream only compressed pictures (many UVC cameras above 640 x 480, and
// some at every size) send each one as a JPEG. This stream sits between such a camera's
// stream and the capture session: it decodes every JPEG with FFmpeg's mjpeg decoder and
// hands on the picture as bgrx at the camera's size, which the session converts and scales
// like any other picture. Pictures already uncompressed pass through untouched.
//
// A picture that does not decode (cut short by the USB transfer, empty, garbage) is
// dropped: the read returns `nothing`, and the console gets one line for a run of bad
// pictures ("Camera <name>: dropped a damaged picture (<why>)"), not one a frame.

#include <memory>
#include <string>
#include <variant>

#include "kit/media/CameraSource.h"

struct AVCodecContext;
struct AVFrame;
struct AVPacket;
struct SwsContext;

namespace kit::media {

class MjpegCameraStream : public CameraStream {
 public:
  /// Wraps `inner`, the stream of camera `cameraName`; loads FFmpeg when it is not yet
  /// (capture worker). The error text when FFmpeg or its mjpeg decoder is missing.
  static std::variant<std::unique_ptr<MjpegCameraStream>, std::string> wrap(
      std::unique_ptr<CameraStream> inner, std::string cameraName);
  ~MjpegCameraStream() override;

  CameraRead read(double timeoutSeconds) override;
  void interrupt() override { inner_->interrupt(); }

  /// Decodes one JPEG picture to bgrx; the reason when it cannot.
  std::variant<CameraFrame, std::string> decode(const CameraFrame& jpeg);

 private:
  MjpegCameraStream(std::unique_ptr<CameraStream> inner, std::string cameraName);
  std::string openDecoder();
  std::variant<CameraFrame, std::string> convert(double time);

  std::unique_ptr<CameraStream> inner_;
  std::string cameraName_;
  AVCodecContext* codec_ = nullptr;
  AVPacket* packet_ = nullptr;
  AVFrame* picture_ = nullptr;
  SwsContext* scaler_ = nullptr;
  bool reportedDamage_ = false;  // a bad picture was reported and no good one came since
};

}  // namespace kit::media
