#include "storyboard/MainStoryboard.h"

#include "kit/ui/Storyboard.h"
#include "storyboard/QBCallVCScene.h"

void registerMainStoryboard() {
  auto& main = kit::Storyboard::named("Main");
  QBCallVCScene::registerIn(main);
}
