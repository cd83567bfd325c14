/*
 * Registers and builds the Zoom audio scene: the default call scene run through ZoomSceneLayout's
 * audio theme.
 */
#include "storyboard/QBCallZoomAudioVCScene.h"

#include "storyboard/QBCallVCScene.h"
#include "storyboard/SceneRegistration.h"
#include "storyboard/ZoomSceneLayout.h"

void QBCallZoomAudioVCScene::registerIn(kit::Storyboard& storyboard) {
  registerBuiltScene<QBCallZoomAudioVCScene>(storyboard);
}

std::shared_ptr<QBCallZoomAudioVC> QBCallZoomAudioVCScene::build() {
  // The theme and the wiring lambda share one Views object, so wiring works on the same views.
  auto views = std::make_shared<ZoomSceneLayout::Views>();
  return QBCallVCScene::buildFor<QBCallZoomAudioVC>(
      kIdentifier, ZoomSceneLayout::theme(ZoomSceneLayout::Kind::audio, views),
      [views](QBCallZoomAudioVC& screen) { ZoomSceneLayout::wire(screen, *views); });
}
