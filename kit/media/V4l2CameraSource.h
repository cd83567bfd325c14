#pragma once
// Webcams through the kernel's video interface (V4L2), spoken to directly with ioctl: no
// library to load, so choosing this source costs nothing at start-up. Lists the
// /dev/video* nodes that capture video (not the metadata nodes UVC cameras add), with the
// side they face when the driver reports it (the camera orientation control), and reads
// YUYV pictures through memory-mapped buffers, or JPEG pictures (decoded by
// MjpegCameraStream) from the webcams that offer no YUYV.

#include <filesystem>

#include "kit/media/CameraSource.h"

namespace kit::media {

class V4l2CameraSource : public CameraSource {
 public:
  /// Looks for video nodes in `deviceFolder` (tests point it at a folder of their own).
  explicit V4l2CameraSource(std::filesystem::path deviceFolder = "/dev");

  std::string name() const override { return "v4l2"; }
  std::vector<CameraDevice> devices() override;
  /// Whether the folder has video nodes ("video<N>"), without opening any.
  bool mayHaveCameras() override;
  CameraOpenResult open(const CameraDevice& device) override;

 private:
  std::filesystem::path deviceFolder_;
};

}  // namespace kit::media
