/*
 * Registers and builds the Messenger audio scene: the default call scene run through
 * MessengerSceneLayout's audio theme.
 */
#include "storyboard/QBCallMessengerAudioVCScene.h"

#include "storyboard/MessengerSceneLayout.h"
#include "storyboard/QBCallVCScene.h"
#include "storyboard/SceneRegistration.h"

void QBCallMessengerAudioVCScene::registerIn(kit::Storyboard& storyboard) {
  registerBuiltScene<QBCallMessengerAudioVCScene>(storyboard);
}

std::shared_ptr<QBCallMessengerAudioVC> QBCallMessengerAudioVCScene::build() {
  // One Views object goes to both the theme and the wiring lambda, so wiring works on the same
  // views.
  auto views = std::make_shared<MessengerSceneLayout::Views>();
  return QBCallVCScene::buildFor<QBCallMessengerAudioVC>(
      kIdentifier, MessengerSceneLayout::theme(MessengerSceneLayout::Kind::audio, views),
      [views](QBCallMessengerAudioVC& screen) { MessengerSceneLayout::wire(screen, *views); });
}
