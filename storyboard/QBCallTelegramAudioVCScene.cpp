/*
 * Registers and builds the Telegram audio scene: the default call scene run through
 * TelegramSceneLayout's audio theme.
 */
#include "storyboard/QBCallTelegramAudioVCScene.h"

#include "storyboard/QBCallVCScene.h"
#include "storyboard/SceneRegistration.h"
#include "storyboard/TelegramSceneLayout.h"

void QBCallTelegramAudioVCScene::registerIn(kit::Storyboard& storyboard) {
  registerBuiltScene<QBCallTelegramAudioVCScene>(storyboard);
}

std::shared_ptr<QBCallTelegramAudioVC> QBCallTelegramAudioVCScene::build() {
  // One Views object goes to both the theme and the wiring lambda, so wiring works on the same
  // views.
  auto views = std::make_shared<TelegramSceneLayout::Views>();
  return QBCallVCScene::buildFor<QBCallTelegramAudioVC>(
      kIdentifier, TelegramSceneLayout::theme(TelegramSceneLayout::Kind::audio, views),
      [views](QBCallTelegramAudioVC& screen) { TelegramSceneLayout::wire(screen, *views); });
}
