/*
 * Builds a `QBCellBasic` in code: an icon view and two left-aligned labels are added to the
 * content view and wired to the cell's outlets. `iconSide` is set, and `awakeFromNib` runs last,
 * once every outlet and the side are in place.
 */
#include "storyboard/BasicCellLayout.h"

#include "kit/graphics/Color.h"
#include "storyboard/SceneKit.h"

namespace BasicCellLayout {

std::shared_ptr<QBCellBasic> makeCell(double iconSide, const std::string& title) {
  auto cell = kit::make<QBCellBasic>();
  auto icon = scene::named<kit::ImageView>("imageViewIcon");
  auto titleLabel = scene::label("labelTitle", kit::Font::system(17, kit::FontWeight::semibold),
                                 kit::Color::black(), kit::TextAlignment::left);
  titleLabel->setText(title);
  auto subtitle = scene::label("labelSubtitle", kit::Font::system(15), kit::Color::systemGray(),
                               kit::TextAlignment::left);
  scene::addSubviews(cell->contentView(), {icon, titleLabel, subtitle});
  cell->imageViewIcon = icon;
  cell->labelTitle = titleLabel;
  cell->labelSubtitle = subtitle;
  cell->iconSide = iconSide;
  cell->awakeFromNib();
  return cell;
}

}  // namespace BasicCellLayout
