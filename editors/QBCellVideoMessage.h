#pragma once
// One card of the video message grid: the video's first frame over a white text area
// with its title, a green check and a green glow while it is the current video message,
// and a trash button on the videos the user added. Every card listens for the change of
// the current video message and moves its mark by itself, so a tap never reloads the grid.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "kit/foundation/NotificationCenter.h"
#include "kit/systemui/ThumbnailLoader.h"
#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "model/QBVideoRecord.h"
#include "shell/YCCollectionViewCell.h"

class QBCellVideoMessage : public YCCollectionViewCell {
 public:
  static constexpr const char* reuseIdentifier = "QBCellVideoMessage";
  static constexpr double kCornerRadius = 12;
  /// The glow of the current card and the tint of its check.
  static kit::Color markColor() { return kit::Color::rgb(34, 201, 114); }
  /// The glow of every other card.
  static kit::Color plainShadowColor() { return kit::Color::darkGray(); }
  /// The picture area while the first frame is made, and behind the mark of one that
  /// does not decode.
  static kit::Color placeholderColor() { return kit::Color::rgb(229, 229, 234); }

  using YCCollectionViewCell::YCCollectionViewCell;
  std::string className() const override { return "QBCellVideoMessage"; }

  std::weak_ptr<kit::ImageView> imageView;
  std::weak_ptr<kit::ImageView> imageViewIndicator;
  std::weak_ptr<kit::Label> labelTitle;
  std::weak_ptr<kit::Button> buttonTrash;
  std::weak_ptr<kit::View> viewText;

  /// The video shown; none only before the first configure().
  std::optional<QBVideoRecord> record;
  bool isCurrent = false;
  /// Called by the trash button.
  std::function<void()> onDelete;
  /// Makes the first frames (the grid's, shared by its cards); none shows the grey area.
  std::weak_ptr<kit::ThumbnailLoader> thumbnails;

  /// Applies the look and starts listening for selection changes, once the scene has
  /// wired the outlets.
  void awakeFromNib();
  /// Shows `record`: title, first frame, trash button, mark.
  void configure();
  /// Shows the mark that `isCurrent` says.
  void updateMarks();
  void onButtonDelete();

 private:
  void requestThumbnail(kit::ImageView& image);
  void showThumbnail(const std::optional<kit::Image>& frame);
  void showLoading(kit::ImageView& image);
  void selectionDidChange();

  kit::Observation selectionObservation_;
};
