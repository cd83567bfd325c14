#include "shell/QBNavigationController.h"

#include "shell/QBColors.h"

kit::NavigationBarAppearance QBNavigationController::barAppearance() {
  kit::NavigationBarAppearance appearance;
  appearance.backgroundColor = qb::accentGreen();
  // Opaque and flat: no hairline between the bar and the content.
  appearance.shadowColor = kit::Color::clear();
  appearance.titleColor = kit::Color::whiteColor();
  appearance.titleFont = kit::Font::system(kTitleFontSize, kit::FontWeight::bold);
  appearance.buttonColor = kit::Color::whiteColor();
  appearance.buttonHighlightedColor = kit::Color::whiteColor().withAlpha(0.7);
  appearance.buttonDisabledColor = kit::Color::whiteColor().withAlpha(0.3);
  return appearance;
}

void QBNavigationController::viewDidLoad() {
  kit::NavigationController::viewDidLoad();
  // Class-wide, so every bar in the app (scheduler, editors) looks the same.
  kit::NavigationController::setDefaultAppearance(barAppearance());
  navigationBar().setTintColor(kit::Color::whiteColor());
  setNeedsStatusBarAppearanceUpdate();
}
