#pragma once
// The table row with an icon, a title and a subtitle that several lists share (the caller
// editor's photo row, the import steps, the voice messages, the settings). The icon sits
// at the left, `iconSide` points square and centred in the row's height (or at its top
// when the row is taller than the texts need); title and subtitle stack at its right,
// the subtitle wrapping when it is given more than one line. Loaded cells clip the icon
// to a corner radius of 0.22 times its height; screens may round it otherwise.

#include <string>

#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/TableViewCell.h"

class QBCellBasic : public kit::TableViewCell {
 public:
  /// The reuse identifier: the class name.
  static constexpr const char* kReuseIdentifier = "QBCellBasic";
  /// The icon's corner radius as a share of its height, set when the cell loads.
  static constexpr double kIconRounding = 0.22;

  QBCellBasic();
  std::string className() const override { return "QBCellBasic"; }

  // Outlets, wired by the scene.
  kit::Outlet<kit::ImageView> imageViewIcon;
  kit::Outlet<kit::Label> labelTitle;
  kit::Outlet<kit::Label> labelSubtitle;

  /// The icon's side in points and the margins around the content (set by the scene).
  double iconSide = 44;
  kit::EdgeInsets contentInsets{10, 16, 10, 16};

  /// Rounds and clips the icon; the scene calls it once the outlets are wired and sized.
  void awakeFromNib();

  kit::Size sizeThatFits(kit::Size size) const override;
  void layoutSubviews() override;

 private:
  double textLeft() const;
  double textWidth(double rowWidth) const;
};
