/*
 * Registers and builds the Messenger video scene: the default call scene run through
 * MessengerSceneLayout's video theme.
 */
#include "storyboard/QBCallMessengerVideoVCScene.h"

#include "storyboard/MessengerSceneLayout.h"
#include "storyboard/QBCallVCScene.h"
#include "storyboard/SceneRegistration.h"

void QBCallMessengerVideoVCScene::registerIn(kit::Storyboard& storyboard) {
  registerBuiltScene<QBCallMessengerVideoVCScene>(storyboard);
}

std::shared_ptr<QBCallMessengerVideoVC> QBCallMessengerVideoVCScene::build() {
  // One Views object goes to both the theme and the wiring lambda, so wiring works on the same
  // views.
  auto views = std::make_shared<MessengerSceneLayout::Views>();
  return QBCallVCScene::buildFor<QBCallMessengerVideoVC>(
      kIdentifier, MessengerSceneLayout::theme(MessengerSceneLayout::Kind::video, views),
      [views](QBCallMessengerVideoVC& screen) { MessengerSceneLayout::wire(screen, *views); });
}
