#pragma once
// One card of the call style grid: the style's banner over a text strip with its title
// and a small icon telling an audio call from a video call. The current style's card is
// marked in the accent green (shadow, title and icon); every other card in dark grey and
// black. Each card listens for the style change itself, so the mark moves without a
// reload of the grid, on the cards on screen and on those waiting for reuse alike.

#include <memory>
#include <optional>
#include <string>

#include "kit/foundation/NotificationCenter.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/OutletCheck.h"
#include "model/QBTheme.h"
#include "shell/QBShadowView.h"
#include "shell/YCCollectionViewCell.h"

class QBCellTheme : public YCCollectionViewCell {
 public:
  /// The class name; the grid dequeues its cards with the name followed by "2".
  static constexpr const char* kClassName = "QBCellTheme";
  static constexpr double kCornerRadius = 12;

  using YCCollectionViewCell::YCCollectionViewCell;
  std::string className() const override { return kClassName; }

  // Outlets, wired by the scene.
  kit::Outlet<QBShadowView> viewContainer;
  kit::Outlet<kit::ImageView> imageView;
  kit::Outlet<kit::View> viewText;
  kit::Outlet<kit::Label> labelTitle;
  kit::Outlet<kit::ImageView> imageViewType;

  /// The style the card shows; none until the grid hands the card out.
  std::optional<QBTheme> theme;
  /// Whether `theme` is the current style.
  bool isCurrent = false;

  /// Rounds and un-clips the card and starts listening for the style change; the scene
  /// calls it once the outlets are wired.
  void awakeFromNib();
  /// Fills the card from `theme`, with its banner as the grid keeps it.
  void configure(const kit::Image& banner);
  /// Applies the colours of the current or another card, from `isCurrent`.
  void updateMarks();

 private:
  void currentThemeDidChange();
};
