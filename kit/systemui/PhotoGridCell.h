#pragma once
// One square of the photo grid: the thumbnail filling it (grey until it arrives) and, for
// a video, a small play badge in the corner. `assetPath` says which file the cell shows
// now, so a thumbnail that arrives after the cell was reused for another file is dropped.

#include <filesystem>
#include <memory>

#include "kit/ui/CollectionViewCell.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"

namespace kit {

class PhotoGridCell : public CollectionViewCell {
 public:
  explicit PhotoGridCell(std::string reuseIdentifier);
  std::string className() const override { return "PhotoGridCell"; }

  std::filesystem::path assetPath;
  ImageView& imageView() { return *image_; }
  void setVideo(bool video);
  void prepareForReuse() override;
  void setHighlighted(bool highlighted) override;
  void layoutSubviews() override;

 private:
  std::shared_ptr<ImageView> image_;
  std::shared_ptr<Label> badge_;
};

}  // namespace kit
