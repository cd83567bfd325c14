#include "shell/QBTabBarController.h"

#include "shell/QBColors.h"

void QBTabBarController::viewDidLoad() {
  kit::TabBarController::viewDidLoad();
  auto& bar = tabBar();
  // The bar draws icons only; the items' titles stay to name the tabs for automation.
  bar.setBackgroundColor(kit::Color::whiteColor());
  bar.setShadowColor(kit::Color::clear());
  bar.setUnselectedTint(kit::Color::systemGray());
  bar.setSelectedTint(qb::accentGreen());
}
