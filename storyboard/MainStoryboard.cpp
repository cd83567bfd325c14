#include "storyboard/MainStoryboard.h"

#include "kit/ui/Storyboard.h"
#include "storyboard/QBCallVCScene.h"
#include "storyboard/QBCallerTVCScene.h"
#include "storyboard/QBHomeVCScene.h"
#include "storyboard/QBImportTVCScene.h"
#include "storyboard/QBInitialVCScene.h"
#include "storyboard/QBSchedulerNCScene.h"
#include "storyboard/QBSchedulerTVCScene.h"
#include "storyboard/QBTabBarControllerScene.h"
#include "storyboard/QBTextViewVCScene.h"

void registerMainStoryboard() {
  auto& main = kit::Storyboard::named("Main");
  QBCallVCScene::registerIn(main);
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
