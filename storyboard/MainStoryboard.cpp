/*
 * Fills the "Main" storyboard by calling each scene class's registerIn with the same storyboard
 * object, then makes QBInitialVCScene's identifier the starting scene. The call scenes come first,
 * grouped by service: the default call scene, FaceTime, WhatsApp, Viber, Zoom, Messenger and
 * Telegram. The home, tab bar, scheduler, caller, text, import, settings, behavior and presets
 * scenes follow, then the video message manager, the pickers and the voice message list.
 */
#include "storyboard/MainStoryboard.h"

#include "kit/ui/Storyboard.h"
#include "storyboard/QBBehaviorTVCScene.h"
#include "storyboard/QBCallFaceTimeVideoVCScene.h"
// Messenger
#include "storyboard/QBCallMessengerAudioVCScene.h"
#include "storyboard/QBCallMessengerVideoVCScene.h"
// end Messenger
// Telegram
#include "storyboard/QBCallTelegramAudioVCScene.h"
#include "storyboard/QBCallTelegramVideoVCScene.h"
// end Telegram
#include "storyboard/QBCallVCScene.h"
#include "storyboard/QBCallWhatsAppAudioVCScene.h"
#include "storyboard/QBCallWhatsAppVideoVCScene.h"
#include "storyboard/QBCallerTVCScene.h"
#include "storyboard/QBHomeVCScene.h"
#include "storyboard/QBImportTVCScene.h"
#include "storyboard/QBInitialVCScene.h"
#include "storyboard/QBPresetsTVCScene.h"
#include "storyboard/QBSchedulerNCScene.h"
#include "storyboard/QBSchedulerTVCScene.h"
#include "storyboard/QBSettingsTVCScene.h"
#include "storyboard/QBTabBarControllerScene.h"
#include "storyboard/QBTextViewVCScene.h"
// Pickers
#include "storyboard/QBRingtoneTVCScene.h"
#include "storyboard/QBThemesCVCScene.h"
// end Pickers
// Voice messages
#include "storyboard/QBVoiceMessageTVCScene.h"
// end Voice messages
// Viber and Zoom
#include "storyboard/QBCallViberAudioVCScene.h"
#include "storyboard/QBCallViberVideoVCScene.h"
#include "storyboard/QBCallZoomAudioVCScene.h"
#include "storyboard/QBCallZoomVideoVCScene.h"
// Video message manager
#include "storyboard/QBVideoMessageCVCScene.h"
// end Video message manager

void registerMainStoryboard() {
  // Looked up once by name and held as a reference, so every registration below and the
  // initial-scene choice go to one storyboard.
  auto& main = kit::Storyboard::named("Main");
  // The default call scene; the FaceTime scene registered next builds itself through
  // QBCallVCScene::buildFor.
  QBCallVCScene::registerIn(main);
  QBCallFaceTimeVideoVCScene::registerIn(main);
  QBCallWhatsAppAudioVCScene::registerIn(main);
  QBCallWhatsAppVideoVCScene::registerIn(main);
  // Viber and Zoom
  QBCallViberAudioVCScene::registerIn(main);
  QBCallViberVideoVCScene::registerIn(main);
  QBCallZoomAudioVCScene::registerIn(main);
  QBCallZoomVideoVCScene::registerIn(main);
  // Messenger
  QBCallMessengerAudioVCScene::registerIn(main);
  QBCallMessengerVideoVCScene::registerIn(main);
  // end Messenger
  // Telegram
  QBCallTelegramAudioVCScene::registerIn(main);
  QBCallTelegramVideoVCScene::registerIn(main);
  // end Telegram
  QBHomeVCScene::registerIn(main);
  QBTabBarControllerScene::registerIn(main);
  QBSchedulerTVCScene::registerIn(main);
  QBSchedulerNCScene::registerIn(main);
  // The initial scene is registered here, before setInitialScene names its identifier at the end.
  QBInitialVCScene::registerIn(main);
  QBCallerTVCScene::registerIn(main);
  QBTextViewVCScene::registerIn(main);
  QBImportTVCScene::registerIn(main);
  QBSettingsTVCScene::registerIn(main);
  QBBehaviorTVCScene::registerIn(main);
  QBPresetsTVCScene::registerIn(main);
  // Video message manager
  QBVideoMessageCVCScene::registerIn(main);
  // end Video message manager
  // Pickers
  QBThemesCVCScene::registerIn(main);
  QBRingtoneTVCScene::registerIn(main);
  // end Pickers
  // Voice messages
  QBVoiceMessageTVCScene::registerIn(main);
  // end Voice messages
  main.setInitialScene(QBInitialVCScene::kIdentifier);
}
