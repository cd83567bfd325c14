/*
 * Registers and builds the Zoom video call screen through the shared call-scene builder, with the
 * video theme and a callback that wires the screen's outlets.
 */
#include "storyboard/QBCallZoomVideoVCScene.h"

#include "storyboard/QBCallVCScene.h"
#include "storyboard/SceneRegistration.h"
#include "storyboard/ZoomSceneLayout.h"

void QBCallZoomVideoVCScene::registerIn(kit::Storyboard& storyboard) {
  registerBuiltScene<QBCallZoomVideoVCScene>(storyboard);
}

std::shared_ptr<QBCallZoomVideoVC> QBCallZoomVideoVCScene::build() {
  // The theme and the wiring callback share this holder; the lambda's copy of the pointer keeps it
  // alive until wiring runs.
  auto views = std::make_shared<ZoomSceneLayout::Views>();
  return QBCallVCScene::buildFor<QBCallZoomVideoVC>(
      kIdentifier, ZoomSceneLayout::theme(ZoomSceneLayout::Kind::video, views),
      [views](QBCallZoomVideoVC& screen) { ZoomSceneLayout::wire(screen, *views); });
}
