#include "storyboard/HomeTileLayout.h"

#include <algorithm>
#include <string>

#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "storyboard/SceneKit.h"

namespace {

using kit::Color;
using kit::Font;
using kit::FontWeight;
using kit::Rect;

constexpr double kPadding = 16;
constexpr double kTitleHeight = 22;
constexpr double kSubtitleHeight = 20;
/// Wider than this, a setting tile puts its icon beside the texts.
constexpr double kWideTile = 260;

Color titleColor() { return Color::rgb(28, 28, 30); }
Color subtitleColor() { return Color::systemGray(); }

struct TileViews {
  std::shared_ptr<QBCellHomeCV> cell;
  std::shared_ptr<kit::View> card;
  std::shared_ptr<kit::ImageView> image;
  std::shared_ptr<kit::Label> title;
  std::shared_ptr<kit::Label> subtitle;
};

/// A cell with its white card and the three outlet views, wired but not yet placed.
TileViews makeTile(const std::string& identifier, double imageSide) {
  TileViews views;
  views.cell = scene::named<QBCellHomeCV>(identifier, identifier);
  views.card = scene::named("containerView");
  views.card->setBackgroundColor(Color::whiteColor());
  // The card starts at the content view's size so that resizing the cell resizes it alike.
  views.card->setFrame(views.cell->contentView().bounds());
  views.card->setAutoresizingMask(kit::AutoresizingMask::fill());
  // The image keeps its size from the start, so its corner radius can be read from it
  // before the first layout.
  views.image =
      scene::named<kit::ImageView>("imageView", Rect::make(0, 0, imageSide, imageSide));
  views.title = scene::named<kit::Label>("labelTitle");
  views.subtitle = scene::named<kit::Label>("labelSubtitle");
  views.subtitle->setTextColor(subtitleColor());
  scene::addSubviews(*views.card, {views.image, views.title, views.subtitle});
  views.cell->contentView().addSubview(views.card);
  views.cell->containerView = views.card;
  views.cell->imageView = views.image;
  views.cell->labelTitle = views.title;
  views.cell->labelSubtitle = views.subtitle;
  return views;
}

void placeCallerViews(kit::View& card, kit::ImageView& photo, kit::Label& title,
                      kit::Label& name) {
  const auto size = card.bounds().size;
  const double side = HomeTileLayout::kPhotoSize;
  photo.setFrame(Rect::make(kPadding + 4, (size.height - side) / 2, side, side));
  const double textLeft = photo.frame().maxX() + kPadding + 4;
  const double textWidth = std::max(0.0, size.width - textLeft - kPadding);
  const double middle = size.height / 2;
  title.setFrame(Rect::make(textLeft, middle - 30, textWidth, 20));
  name.setFrame(Rect::make(textLeft, middle - 6, textWidth, 34));
}

void placeSettingViews(kit::View& card, kit::ImageView& icon, kit::Label& title,
                       kit::Label& value) {
  const auto size = card.bounds().size;
  const double side = HomeTileLayout::kIconSize;
  if (size.width > kWideTile) {
    // Wide: the icon on the left, the texts stacked beside it, all centred vertically.
    icon.setFrame(Rect::make(kPadding + 4, (size.height - side) / 2, side, side));
    const double textLeft = icon.frame().maxX() + kPadding;
    const double textWidth = std::max(0.0, size.width - textLeft - kPadding);
    const double top = (size.height - kTitleHeight - 4 - kSubtitleHeight) / 2;
    title.setFrame(Rect::make(textLeft, top, textWidth, kTitleHeight));
    value.setFrame(Rect::make(textLeft, top + kTitleHeight + 4, textWidth, kSubtitleHeight));
    return;
  }
  // Narrow: the icon in the top corner, the texts along the bottom.
  const double textWidth = std::max(0.0, size.width - 2 * kPadding);
  icon.setFrame(Rect::make(kPadding, kPadding - 2, side, side));
  const double valueTop = size.height - kPadding - kSubtitleHeight;
  value.setFrame(Rect::make(kPadding, valueTop, textWidth, kSubtitleHeight));
  title.setFrame(Rect::make(kPadding, valueTop - 2 - kTitleHeight, textWidth, kTitleHeight));
}

using PlaceViews = void (*)(kit::View& card, kit::ImageView& image, kit::Label& title,
                           kit::Label& subtitle);

/// Places the tile's views with `place` whenever its card is laid out.
void layOutWith(const TileViews& views, PlaceViews place) {
  std::weak_ptr<kit::ImageView> image = views.image;
  std::weak_ptr<kit::Label> title = views.title, subtitle = views.subtitle;
  views.card->setLayoutHandler([image, title, subtitle, place](kit::View& card) {
    auto i = image.lock();
    auto t = title.lock();
    auto s = subtitle.lock();
    if (i && t && s) place(card, *i, *t, *s);
  });
}

}  // namespace

std::shared_ptr<QBCellHomeCV> HomeTileLayout::makeCallerTile() {
  auto views = makeTile(QBCellHomeCV::reuseIdentifier, kPhotoSize);
  views.title->setFont(Font::system(15, FontWeight::semibold));
  views.title->setTextColor(subtitleColor());
  views.subtitle->setFont(Font::system(26, FontWeight::bold));
  views.subtitle->setTextColor(titleColor());
  views.subtitle->setAdjustsFontSizeToFitWidth(true);
  views.subtitle->setMinimumScaleFactor(0.6);
  layOutWith(views, placeCallerViews);
  views.cell->awakeFromNib();
  return views.cell;
}

std::shared_ptr<QBCellHomeCV> HomeTileLayout::makeSettingTile() {
  auto views = makeTile(std::string(QBCellHomeCV::reuseIdentifier) + "2", kIconSize);
  views.title->setFont(Font::system(17, FontWeight::semibold));
  views.title->setTextColor(titleColor());
  views.subtitle->setFont(Font::system(15));
  layOutWith(views, placeSettingViews);
  views.cell->awakeFromNib();
  return views.cell;
}
