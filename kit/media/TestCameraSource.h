#pragma once
// The built-in test camera: a front and a back camera that show the synthetic picture of
// TestCameraPicture.h, 30 pictures a second on the main run loop's clock, so in virtual
// time the picture shown at t is the one due at t. Tests can take a camera away while it
// is in use, or make opening it fail, to see how the layers above cope.

#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>

#include "kit/media/CameraSource.h"

namespace kit::media {

class TestCameraSource : public CameraSource {
 public:
  /// Pictures a second.
  static constexpr double kFrameRate = 30;
  /// The identifiers of the two cameras.
  static constexpr const char* kFrontId = "test-front";
  static constexpr const char* kBackId = "test-back";

  TestCameraSource();
  ~TestCameraSource() override;

  std::string name() const override { return "test"; }
  std::vector<CameraDevice> devices() override;
  CameraOpenResult open(const CameraDevice& device) override;

  /// Takes camera `id` away: it leaves the list and its open streams report it lost.
  void unplug(const std::string& id);
  /// Makes opening camera `id` fail with `error` (empty: open normally again).
  void setOpenError(const std::string& id, const std::string& error);
  /// How many times a camera was opened.
  int openCount() const;

  struct State;  // shared with the open streams

 private:
  std::shared_ptr<State> state_;
};

}  // namespace kit::media
