/*
 * Registers a factory that instantiates the scheduler scene from the same storyboard and returns
 * it inside a full-screen navigation controller.
 */
#include "storyboard/QBSchedulerNCScene.h"

#include "storyboard/QBSchedulerTVCScene.h"

void QBSchedulerNCScene::registerIn(kit::Storyboard& storyboard) {
  storyboard.registerScene(kIdentifier, [](kit::Storyboard& board) {
    auto root = board.instantiate(QBSchedulerTVCScene::kIdentifier);
    auto navigation = std::make_shared<QBNavigationController>(std::move(root));
    navigation->setModalPresentationStyle(kit::ModalPresentationStyle::fullScreen);
    // The storyboard is kept as a raw pointer, so it must outlive the navigation controller.
    navigation->setStoryboard(&board);
    return std::shared_ptr<kit::ViewController>(navigation);
  });
}
