#pragma once
// The live camera tile of the video call screens: the picture of the front camera (or the
// back one) filling the view. Created, it starts its camera at once; the camera comes up on
// a worker thread and the picture appears when the first one arrives, so the screen never
// waits for the device. A camera that is missing, refused or unplugged leaves the tile
// empty or on its last picture, with a console line.

#include <functional>
#include <memory>
#include <optional>

#include "kit/graphics/Image.h"
#include "kit/media/CapturePhotoOutput.h"
#include "kit/media/CaptureSession.h"
#include "kit/ui/VideoLayerView.h"
#include "kit/ui/View.h"

class FLCameraView : public kit::View {
 public:
  /// An empty frame; starts the camera.
  FLCameraView();
  /// Starts the camera; the screens that make one in code give it the screen's bounds.
  explicit FLCameraView(const kit::Rect& frame);
  std::string className() const override { return "FLCameraView"; }

  /// The session of the latest set-up; replaced by each later one.
  std::shared_ptr<kit::media::CaptureSession> captureSession;
  /// The view the session's pictures are drawn into; a subview filling this view.
  std::shared_ptr<kit::VideoLayerView> videoPreviewLayer;
  /// Still photos from the session (full size).
  std::shared_ptr<kit::media::CapturePhotoOutput> capturePhotoOutput;
  /// Which camera setupCamera() opens: the front one when true, else the back one.
  bool isFrontal = true;
  /// For a photo taker; nothing in the call screens sets or calls it.
  std::function<void(std::optional<kit::Image>)> onCapture;

  /// Finds the camera isFrontal selects and starts it with a new session, photo output and
  /// preview. With no such camera: "No video device found" and the tile keeps what it shows.
  void setupCamera();
  /// The other camera: flips isFrontal, stops the current session, sets up again.
  void switchCamera();
  /// Shows or hides the tile for the pad's camera button; the session keeps running.
  void setCameraOn(bool on);

  void layoutSubviews() override;

 private:
  void replacePreview();
};
