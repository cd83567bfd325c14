#include "call/CameraTile.h"

#include "call/AddShadow.h"

void styleCameraTile(FLCameraView& camera, double radius, double previewRadius) {
  // The tile itself does not clip: its shadow falls outside it.
  camera.layer().setCornerRadius(radius);
  addShadow(camera);
  if (auto& preview = camera.videoPreviewLayer) {
    preview->layer().setCornerRadius(previewRadius);
    preview->setClipsToBounds(true);
  }
}
