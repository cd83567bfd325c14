/*
 * Registers and builds the Viber video scene: the default call scene run through
 * ViberSceneLayout's video theme.
 */
#include "storyboard/QBCallViberVideoVCScene.h"

#include "storyboard/QBCallVCScene.h"
#include "storyboard/SceneRegistration.h"
#include "storyboard/ViberSceneLayout.h"

void QBCallViberVideoVCScene::registerIn(kit::Storyboard& storyboard) {
  registerBuiltScene<QBCallViberVideoVCScene>(storyboard);
}

std::shared_ptr<QBCallViberVideoVC> QBCallViberVideoVCScene::build() {
  // One Views object goes to both the theme and the wiring lambda, so wiring works on the same
  // views.
  auto views = std::make_shared<ViberSceneLayout::Views>();
  return QBCallVCScene::buildFor<QBCallViberVideoVC>(
      kIdentifier, ViberSceneLayout::theme(ViberSceneLayout::Kind::video, views),
      [views](QBCallViberVideoVC& screen) { ViberSceneLayout::wire(screen, *views); });
}
