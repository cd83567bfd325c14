#pragma once
// The scene "QBThemesCVC": the style grid on the page grey, two cards to a row, and the
// card prototype "QBCellTheme2": a white rounded card with a shadow, the banner filling
// its top and a white strip at the bottom, rounded too and laid over the banner's lower
// edge, with the title and the kind icon. The outlet views carry their outlets' names.

#include <memory>

#include "editors/QBCellTheme.h"
#include "editors/QBThemesCVC.h"
#include "kit/ui/Storyboard.h"

class QBThemesCVCScene {
 public:
  static constexpr const char* kIdentifier = "QBThemesCVC";
  /// The gap between the cards and around them; with the card width of half the screen
  /// less 3 points, two cards and three gaps fill a row.
  static constexpr double kSideInset = 2;
  static constexpr double kInteritemSpacing = 2;
  static constexpr double kLineSpacing = 12;
  /// The white strip at the bottom of a card and the kind icon's side.
  static constexpr double kTextStripHeight = 36;
  static constexpr double kTypeIconSide = 16;

  static void registerIn(kit::Storyboard& storyboard);
  /// Builds the screen with its views and wired outlets (view not loaded yet).
  static std::shared_ptr<QBThemesCVC> build();
  /// The card prototype, awake.
  static std::shared_ptr<QBCellTheme> makeCard();
};
