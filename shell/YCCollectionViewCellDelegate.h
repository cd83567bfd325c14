#pragma once
// Told when the user taps a pressable card cell.

class YCCollectionViewCell;

class YCCollectionViewCellDelegate {
 public:
  virtual ~YCCollectionViewCellDelegate() = default;
  /// The card of `cell` was tapped (reported shortly after the finger lifted).
  virtual void cellDidTap(YCCollectionViewCell& cell) = 0;
};
