/*
 * Registers and builds the Telegram video scene: the default call scene run through
 * TelegramSceneLayout's video theme.
 */
#include "storyboard/QBCallTelegramVideoVCScene.h"

#include "storyboard/QBCallVCScene.h"
#include "storyboard/SceneRegistration.h"
#include "storyboard/TelegramSceneLayout.h"

void QBCallTelegramVideoVCScene::registerIn(kit::Storyboard& storyboard) {
  registerBuiltScene<QBCallTelegramVideoVCScene>(storyboard);
}

std::shared_ptr<QBCallTelegramVideoVC> QBCallTelegramVideoVCScene::build() {
  // One Views object goes to both the theme and the wiring lambda, so wiring works on the same
  // views.
  auto views = std::make_shared<TelegramSceneLayout::Views>();
  return QBCallVCScene::buildFor<QBCallTelegramVideoVC>(
      kIdentifier, TelegramSceneLayout::theme(TelegramSceneLayout::Kind::video, views),
      [views](QBCallTelegramVideoVC& screen) { TelegramSceneLayout::wire(screen, *views); });
}
