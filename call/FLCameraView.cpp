/*
 * Sets up the camera tile. Each setupCamera call takes a new number and asks the current camera
 * source for its devices. The answer is used only if the view is still alive and no later set-up
 * has begun. It then picks the front or back camera and builds a capture session, a photo output
 * and a fresh preview subview that becomes the session's sink. switchCamera flips the side, stops
 * the running session and sets up again, and layout keeps the preview filling the bounds.
 */
#include "call/FLCameraView.h"

#include "kit/foundation/Console.h"
#include "kit/media/CameraSelection.h"
#include "kit/media/CameraSources.h"

FLCameraView::FLCameraView() {
  setupCamera();
}

FLCameraView::FLCameraView(const kit::Rect& frame) : View(frame) {
  setupCamera();
}

void FLCameraView::setupCamera() {
  auto source = kit::media::CameraSources::current();
  // Pre-increment: the first set-up is number 1, and the answer compares its captured number with
  // setups_ when it arrives.
  const int setup = ++setups_;
  // The source is captured so it lives until its answer comes; the weak pointer to alive_ tells
  // the answer whether the view has been released.
  source->listDevices([this, alive = std::weak_ptr<int>(alive_), setup,
                       source](std::vector<kit::media::CameraDevice> devices) {
    if (!alive.lock() || setup != setups_) return;  // released, or set up again since
    startCamera(source, devices);
  });
}

void FLCameraView::startCamera(const std::shared_ptr<kit::media::CameraSource>& source,
                               const std::vector<kit::media::CameraDevice>& devices) {
  const auto position =
      isFrontal ? kit::media::CameraPosition::front : kit::media::CameraPosition::back;
  auto device = kit::media::selectCamera(devices, position);
  if (!device) {
    kit::console::log("No video device found");
    return;
  }
  // Opening the device happens on the session's worker; a device that cannot be opened is
  // reported there ("Cannot open camera ...") and the tile stays empty.
  captureSession = std::make_shared<kit::media::CaptureSession>(source, *device);
  capturePhotoOutput = std::make_shared<kit::media::CapturePhotoOutput>(captureSession);
  capturePhotoOutput->setHighResolutionCaptureEnabled(true);
  // The preview is replaced before it is set as the sink, so the session draws into the new view,
  // not the one just removed.
  replacePreview();
  captureSession->setPreviewSink(videoPreviewLayer);
  captureSession->startRunning();
}

void FLCameraView::replacePreview() {
  // Sized to the bounds at this moment; layoutSubviews keeps it matched to later bounds.
  auto preview = kit::make<kit::VideoLayerView>(bounds());
  preview->setGravity(kit::VideoGravity::aspectFill);
  if (videoPreviewLayer) {
    // A screen that rounded the tile keeps it rounded after a switch.
    preview->layer().setCornerRadius(videoPreviewLayer->layer().cornerRadius());
    preview->setClipsToBounds(videoPreviewLayer->clipsToBounds());
    // The old preview is removed only after its rounding and clipping have been copied.
    videoPreviewLayer->removeFromSuperview();
  }
  videoPreviewLayer = preview;
  addSubview(preview);
}

void FLCameraView::switchCamera() {
  isFrontal = !isFrontal;
  // Only stopped here: captureSession still points at the old session until a new device answer
  // replaces it, and stays stopped if no camera is found.
  if (captureSession) captureSession->stopRunning();
  setupCamera();
}

void FLCameraView::setCameraOn(bool on) {
  setHidden(!on);
}

void FLCameraView::layoutSubviews() {
  View::layoutSubviews();
  if (videoPreviewLayer) videoPreviewLayer->setFrame(bounds());
}
