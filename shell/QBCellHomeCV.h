#pragma once
// A home screen tile: a white card with an icon (or the caller's photo), a title and the
// current setting under it. Pressing it gives the card's press feedback.

#include <memory>
#include <string>

#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "shell/YCCollectionViewCell.h"

class QBCellHomeCV : public YCCollectionViewCell {
 public:
  /// The caller tile's identifier; the other tiles use it followed by "2".
  static constexpr const char* reuseIdentifier = "QBCellHomeCV";
  static constexpr double kCornerRadius = 8;

  using YCCollectionViewCell::YCCollectionViewCell;
  std::string className() const override { return "QBCellHomeCV"; }

  std::weak_ptr<kit::ImageView> imageView;
  std::weak_ptr<kit::Label> labelTitle;
  std::weak_ptr<kit::Label> labelSubtitle;

  /// Applies the look once the scene has wired the outlets.
  void awakeFromNib();
};
