/*
 * Lays out an icon and up to two labels by hand. textLeft() and textWidth() give the text column
 * from the insets and iconSide; sizeThatFits() measures the labels in that width for the row
 * height, and layoutSubviews() places them using the same measurements. Outlets are weak and each
 * one is checked, so a missing icon or label is skipped.
 */
#include "shell/QBCellBasic.h"

#include <algorithm>

namespace {

constexpr double kIconGap = 14;
constexpr double kLineGap = 2;

}  // namespace

QBCellBasic::QBCellBasic()
    : kit::TableViewCell(kit::TableViewCellStyle::custom, kReuseIdentifier) {}

void QBCellBasic::awakeFromNib() {
  auto icon = imageViewIcon.lock();
  if (!icon) return;
  icon->setFrame(kit::Rect::make(0, 0, iconSide, iconSide));
  icon->setClipsToBounds(true);
  // Uses the height just set, so a 44-point icon gets a radius of about 9.7.
  icon->layer().setCornerRadius(kIconRounding * icon->bounds().height());
}

double QBCellBasic::textLeft() const {
  // With the default insets and icon: 16 + 44 + 14 = 74.
  return contentInsets.left + iconSide + kIconGap;
}

double QBCellBasic::textWidth(double rowWidth) const {
  // A 320-point row leaves 320 - 74 - 16 = 230 for the texts; narrower rows clamp at 0.
  return std::max(0.0, rowWidth - textLeft() - contentInsets.right);
}

kit::Size QBCellBasic::sizeThatFits(kit::Size size) const {
  const double width = textWidth(size.width);
  double texts = 0;
  if (auto title = labelTitle.lock()) texts += title->sizeThatFits({width, 0}).height;
  if (auto subtitle = labelSubtitle.lock()) {
    texts += kLineGap + subtitle->sizeThatFits({width, 0}).height;
  }
  // Title 20 and subtitle 18 give texts of 40, under the 44-point icon, so the height is 44 + 20 =
  // 64 unless kStandardHeight is larger.
  const double content = std::max(iconSide, texts);
  return {size.width,
          std::max(kStandardHeight, content + contentInsets.top + contentInsets.bottom)};
}

void QBCellBasic::layoutSubviews() {
  kit::TableViewCell::layoutSubviews();
  const kit::Rect area = contentView().bounds();
  const double width = textWidth(area.width());
  auto title = labelTitle.lock();
  auto subtitle = labelSubtitle.lock();
  const double titleHeight = title ? title->sizeThatFits({width, 0}).height : 0;
  const double subtitleHeight = subtitle ? subtitle->sizeThatFits({width, 0}).height : 0;
  const double texts = titleHeight + (subtitle ? kLineGap + subtitleHeight : 0);
  const double inner = area.height() - contentInsets.top - contentInsets.bottom;
  // Centred when everything fits the row, top-aligned when the texts make it taller.
  const double iconTop = contentInsets.top + std::max(0.0, (inner - iconSide) / 2);
  // In an 80-point row the inner height is 60: the icon sits at 10 + 8 = 18, and 40 points of text
  // start at 10 + 10 = 20.
  const double textTop = contentInsets.top + std::max(0.0, (inner - texts) / 2);
  if (auto icon = imageViewIcon.lock()) {
    // Texts taller than the icon pin it to the top inset instead of the centred position.
    icon->setFrame(kit::Rect::make(
        contentInsets.left, texts > iconSide ? contentInsets.top : iconTop, iconSide, iconSide));
  }
  if (title) title->setFrame(kit::Rect::make(textLeft(), textTop, width, titleHeight));
  if (subtitle) {
    subtitle->setFrame(
        kit::Rect::make(textLeft(), textTop + titleHeight + kLineGap, width, subtitleHeight));
  }
}
