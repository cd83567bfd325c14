/*
 * A message row whose label fills the content view inset by labelInsets_; sizeThatFits() measures
 * the wrapped label in the same inset width, so the row height matches the layout.
 */
#include "shell/QBCellMessage.h"

#include <algorithm>

QBCellMessage::QBCellMessage()
    : kit::TableViewCell(kit::TableViewCellStyle::custom, kReuseIdentifier) {}

void QBCellMessage::awakeFromNib() {
  setSelectionStyle(kit::TableViewCellSelectionStyle::none);
  setUserInteractionEnabled(false);
  if (auto text = label.lock()) text->setNumberOfLines(0);
}

void QBCellMessage::setLabelInsets(kit::EdgeInsets insets) {
  // Equal insets skip the relayout.
  if (labelInsets_ == insets) return;
  labelInsets_ = insets;
  setNeedsLayout();
}

kit::Size QBCellMessage::sizeThatFits(kit::Size size) const {
  auto text = label.lock();
  if (!text) return kit::TableViewCell::sizeThatFits(size);
  // A 320-point row with 16-point side insets measures the text at a width of 288.
  const double width = std::max(0.0, size.width - labelInsets_.left - labelInsets_.right);
  const double height = text->sizeThatFits({width, 0}).height;
  return {size.width, std::max(kStandardHeight, height + labelInsets_.top + labelInsets_.bottom)};
}

void QBCellMessage::layoutSubviews() {
  kit::TableViewCell::layoutSubviews();
  if (auto text = label.lock()) text->setFrame(contentView().bounds().inset(labelInsets_));
}
