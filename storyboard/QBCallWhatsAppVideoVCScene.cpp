/*
 * Registers and builds the WhatsApp video scene: the default call scene run through
 * WhatsAppSceneLayout's video theme.
 */
#include "storyboard/QBCallWhatsAppVideoVCScene.h"

#include "storyboard/QBCallVCScene.h"
#include "storyboard/SceneRegistration.h"
#include "storyboard/WhatsAppSceneLayout.h"

void QBCallWhatsAppVideoVCScene::registerIn(kit::Storyboard& storyboard) {
  registerBuiltScene<QBCallWhatsAppVideoVCScene>(storyboard);
}

std::shared_ptr<QBCallWhatsAppVideoVC> QBCallWhatsAppVideoVCScene::build() {
  // One Views object goes to both the theme and the wiring lambda, so wiring works on the same
  // views.
  auto views = std::make_shared<WhatsAppSceneLayout::Views>();
  return QBCallVCScene::buildFor<QBCallWhatsAppVideoVC>(
      kIdentifier, WhatsAppSceneLayout::theme(WhatsAppSceneLayout::Kind::video, views),
      [views](QBCallWhatsAppVideoVC& screen) { WhatsAppSceneLayout::wire(screen, *views); });
}
