/*
 * Builds a grid cell from a thumbnail image view and a play badge that starts hidden, and keeps
 * both in step with reuse, highlighting and layout. The owner sets assetPath and the video flag.
 * prepareForReuse clears the path, the image and the badge together.
 */
#include "kit/systemui/PhotoGridCell.h"

namespace kit {

namespace {

const Color kPlaceholder = Color::rgb(229, 229, 234);

}  // namespace

PhotoGridCell::PhotoGridCell(std::string reuseIdentifier)
    : CollectionViewCell(std::move(reuseIdentifier)) {
  image_ = make<ImageView>();
  image_->setName("thumbnail");
  image_->setContentMode(ContentMode::aspectFill);
  image_->setClipsToBounds(true);
  // This colour shows until setImage gives a thumbnail, and again once reuse clears the image.
  image_->setBackgroundColor(kPlaceholder);
  badge_ = make<Label>(std::string("▶"));
  badge_->setName("videoBadge");
  badge_->setFont(Font::system(12, FontWeight::semibold));
  badge_->setTextColor(Color::whiteColor());
  badge_->setShadowColor(Color::rgb(0, 0, 0, 0.6));
  badge_->setShadowOffset({0, 1});
  badge_->setHidden(true);
  contentView().addSubview(image_);
  contentView().addSubview(badge_);
}

void PhotoGridCell::setVideo(bool video) {
  badge_->setHidden(!video);
}

void PhotoGridCell::prepareForReuse() {
  CollectionViewCell::prepareForReuse();
  assetPath.clear();
  image_->setImage(std::nullopt);
  setVideo(false);
}

void PhotoGridCell::setHighlighted(bool highlighted) {
  CollectionViewCell::setHighlighted(highlighted);
  image_->setAlpha(highlighted ? 0.6 : 1.0);
}

void PhotoGridCell::layoutSubviews() {
  CollectionViewCell::layoutSubviews();
  const Rect area = contentView().bounds();
  image_->setFrame(area);
  // The badge sits near the bottom-left corner. In a 92-point cell its frame is x 5 to 25 and y 72
  // to 88.
  badge_->setFrame(Rect::make(area.minX() + 5, area.maxY() - 20, 20, 16));
}

}  // namespace kit
