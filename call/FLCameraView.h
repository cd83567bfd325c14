#pragma once
// The live camera tile of the video call screens: the picture of the front camera (or the
// back one) filling the view. Created, it starts its camera at once; the cameras are listed
// and the camera comes up on worker threads, and the picture appears when the first one
// arrives, so the screen never waits for the portal or the device. Until then the tile
// shows what it showed (nothing at first, the last picture after a switch). A camera that is
// missing, refused or unplugged leaves the tile empty or on its last picture, with a console line.

#include <functional>
#include <memory>
#include <optional>

#include "kit/graphics/Image.h"
#include "kit/media/CameraSource.h"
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
  /// The source answers at once or later on the main queue (the system's cameras): a later
  /// set-up overrides an answer still on its way.
  void setupCamera();
  /// The other camera: flips isFrontal, stops the current session, sets up again.
  void switchCamera();
  /// Shows or hides the tile for the pad's camera button; the session keeps running.
  void setCameraOn(bool on);

  void layoutSubviews() override;

 private:
  void startCamera(const std::shared_ptr<kit::media::CameraSource>& source,
                   const std::vector<kit::media::CameraDevice>& devices);
  void replacePreview();

  int setups_ = 0;  // numbers the set-ups: only the latest one's answer counts
  // Held weakly by the answers on their way: the view can be made and released before the
  // cameras are listed, and in its constructor it has no weak pointer to itself yet.
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};
