/*
 * Registers and builds the WhatsApp audio scene: the default call scene run through
 * WhatsAppSceneLayout's audio theme.
 */
#include "storyboard/QBCallWhatsAppAudioVCScene.h"

#include "storyboard/QBCallVCScene.h"
#include "storyboard/SceneRegistration.h"
#include "storyboard/WhatsAppSceneLayout.h"

void QBCallWhatsAppAudioVCScene::registerIn(kit::Storyboard& storyboard) {
  registerBuiltScene<QBCallWhatsAppAudioVCScene>(storyboard);
}

std::shared_ptr<QBCallWhatsAppAudioVC> QBCallWhatsAppAudioVCScene::build() {
  // One Views object goes to both the theme and the wiring lambda, so wiring works on the same
  // views.
  auto views = std::make_shared<WhatsAppSceneLayout::Views>();
  return QBCallVCScene::buildFor<QBCallWhatsAppAudioVC>(
      kIdentifier, WhatsAppSceneLayout::theme(WhatsAppSceneLayout::Kind::audio, views),
      [views](QBCallWhatsAppAudioVC& screen) { WhatsAppSceneLayout::wire(screen, *views); });
}
