#include "storyboard/MainStoryboard.h"

#include "kit/ui/Storyboard.h"
#include "storyboard/QBCallFaceTimeVideoVCScene.h"
#include "storyboard/QBCallVCScene.h"
#include "storyboard/QBCallWhatsAppAudioVCScene.h"
#include "storyboard/QBCallWhatsAppVideoVCScene.h"
#include "storyboard/QBCallerTVCScene.h"
#include "storyboard/QBHomeVCScene.h"
#include "storyboard/QBImportTVCScene.h"
#include "storyboard/QBInitialVCScene.h"
#include "storyboard/QBSchedulerNCScene.h"
#include "storyboard/QBSchedulerTVCScene.h"
#include "storyboard/QBTabBarControllerScene.h"
#include "storyboard/QBTextViewVCScene.h"
// Viber and Zoom
#include "storyboard/QBCallViberAudioVCScene.h"
#include "storyboard/QBCallViberVideoVCScene.h"
#include "storyboard/QBCallZoomAudioVCScene.h"
#include "storyboard/QBCallZoomVideoVCScene.h"

void registerMainStoryboard() {
  auto& main = kit::Storyboard::named("Main");
  QBCallVCScene::registerIn(main);
  QBCallFaceTimeVideoVCScene::registerIn(main);
  QBCallWhatsAppAudioVCScene::registerIn(main);
  QBCallWhatsAppVideoVCScene::registerIn(main);
  // Viber and Zoom
  QBCallViberAudioVCScene::registerIn(main);
  QBCallViberVideoVCScene::registerIn(main);
  QBCallZoomAudioVCScene::registerIn(main);
  QBCallZoomVideoVCScene::registerIn(main);
  QBHomeVCScene::registerIn(main);
  QBTabBarControllerScene::registerIn(main);
  QBSchedulerTVCScene::registerIn(main);
  QBSchedulerNCScene::registerIn(main);
  QBInitialVCScene::registerIn(main);
  QBCallerTVCScene::registerIn(main);
  QBTextViewVCScene::registerIn(main);
  QBImportTVCScene::registerIn(main);
  main.setInitialScene(QBInitialVCScene::kIdentifier);
}
