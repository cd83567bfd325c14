/*
 * Builds a 50-point square cell whose content view fills and autoresizes with it;
 * prepareForReuse() resets state through the virtual setters, letting subclasses restyle.
 */
#include "kit/ui/CollectionViewCell.h"

namespace kit {

CollectionViewCell::CollectionViewCell(std::string reuseIdentifier)
    : View(Rect::make(0, 0, 50, 50)), reuseIdentifier_(std::move(reuseIdentifier)) {
  contentView_ = make<View>(bounds());
  contentView_->setName("contentView");
  contentView_->setAutoresizingMask(AutoresizingMask::fill());
  addSubview(contentView_);
}

void CollectionViewCell::prepareForReuse() {
  setHighlighted(false);
  setSelected(false);
}

}  // namespace kit
