/*
 * Registers and builds the Viber audio scene: the default call scene run through
 * ViberSceneLayout's audio theme.
 */
#include "storyboard/QBCallViberAudioVCScene.h"

#include "storyboard/QBCallVCScene.h"
#include "storyboard/SceneRegistration.h"
#include "storyboard/ViberSceneLayout.h"

void QBCallViberAudioVCScene::registerIn(kit::Storyboard& storyboard) {
  registerBuiltScene<QBCallViberAudioVCScene>(storyboard);
}

std::shared_ptr<QBCallViberAudioVC> QBCallViberAudioVCScene::build() {
  // One Views object goes to both the theme and the wiring lambda, so wiring works on the same
  // views.
  auto views = std::make_shared<ViberSceneLayout::Views>();
  return QBCallVCScene::buildFor<QBCallViberAudioVC>(
      kIdentifier, ViberSceneLayout::theme(ViberSceneLayout::Kind::audio, views),
      [views](QBCallViberAudioVC& screen) { ViberSceneLayout::wire(screen, *views); });
}
