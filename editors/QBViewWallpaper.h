#pragma once
// One wallpaper preview of the behaviour screen: a caption, the picture in the shape of
// the phone's screen, and the Change and Reset buttons under it. The view only reports
// the taps; its cell decides what they do.

#include <functional>
#include <string>

#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/OutletCheck.h"
#include "kit/ui/View.h"

class QBViewWallpaper : public kit::View {
 public:
  static constexpr double kCaptionHeight = 22;
  static constexpr double kButtonHeight = 30;
  static constexpr double kGap = 8;

  std::string className() const override { return "QBViewWallpaper"; }

  /// Run by the Change button with this view.
  std::function<void(QBViewWallpaper&)> actionEdit;
  /// Run by the Reset button with this view.
  std::function<void(QBViewWallpaper&)> actionReset;

  // Outlets, wired by the scene.
  kit::Outlet<kit::Label> label;
  kit::Outlet<kit::ImageView> imageView;
  kit::Outlet<kit::Button> buttonChange;
  kit::Outlet<kit::Button> buttonReset;

  /// Connects the buttons to onButtonEdit and onButtonReset (the scene calls it once).
  void awakeFromNib();
  void onButtonEdit();
  void onButtonReset();

  void layoutSubviews() override;
};
