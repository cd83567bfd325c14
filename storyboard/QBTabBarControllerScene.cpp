/*
 * Builds the root tab bar controller with home and settings, in that order, each wrapped in its
 * own navigation controller whose tab item gets a localized title and an icon.
 */
#include "storyboard/QBTabBarControllerScene.h"

#include "kit/foundation/Strings.h"
#include "kit/graphics/Image.h"
#include "shell/QBColors.h"
#include "shell/QBNavigationController.h"
#include "storyboard/QBHomeVCScene.h"

namespace {

/// The settings screen from the storyboard, or an empty titled page until it exists.
std::shared_ptr<kit::ViewController> settingsScreen(kit::Storyboard& storyboard) {
  // Settings comes from the storyboard only if the storyboard holds that scene; otherwise a plain
  // page on page grey, titled with the localized settings string, takes its place.
  if (storyboard.hasScene(QBTabBarControllerScene::kSettingsScene)) {
    return storyboard.instantiate(QBTabBarControllerScene::kSettingsScene);
  }
  auto page = std::make_shared<kit::ViewController>();
  page->setTitle(kit::Strings::main().localized("t_settings"));
  page->view().setBackgroundColor(qb::pageGrey());
  return page;
}

std::shared_ptr<QBNavigationController> tab(std::shared_ptr<kit::ViewController> root,
                                            const char* titleKey, const char* icon) {
  auto navigation = std::make_shared<QBNavigationController>(std::move(root));
  auto& item = navigation->tabBarItem();
  item.title = kit::Strings::main().localized(titleKey);
  item.image = kit::Image::named(icon);
  return navigation;
}

}  // namespace

void QBTabBarControllerScene::registerIn(kit::Storyboard& storyboard) {
  storyboard.registerScene(kIdentifier, [](kit::Storyboard& board) {
    return std::shared_ptr<kit::ViewController>(build(board));
  });
}

std::shared_ptr<QBTabBarController> QBTabBarControllerScene::build(kit::Storyboard& storyboard) {
  auto tabs = std::make_shared<QBTabBarController>();
  // The storyboard is kept as a raw pointer and must outlive the tab bar controller.
  tabs->setStoryboard(&storyboard);
  // The home tab's title comes from the key "t_fakes".
  tabs->setViewControllers({tab(storyboard.instantiate(QBHomeVCScene::kIdentifier), "t_fakes",
                                "ic_tab_home"),
                            tab(settingsScreen(storyboard), "t_settings", "ic_tab_settings")});
  return tabs;
}
