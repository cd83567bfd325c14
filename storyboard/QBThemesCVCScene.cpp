/*
 * Builds the themes grid and its card cell. makeCard assembles the card's views, stores them in
 * the cell's outlets and gives the container a layout handler that calls placeCardViews.
 * placeCardViews reads the views back through those weak outlets and positions them by the
 * container's size.
 */
#include "storyboard/QBThemesCVCScene.h"

#include <algorithm>

#include "kit/graphics/Font.h"
#include "kit/ui/CollectionView.h"
#include "kit/ui/Screen.h"
#include "storyboard/SceneKit.h"
#include "storyboard/SceneRegistration.h"

namespace {

using kit::Rect;

constexpr double kTopInset = 12;
constexpr double kTitlePadding = 10;
constexpr double kTitleFontSize = 15;

void placeCardViews(QBCellTheme& card) {
  auto container = card.viewContainer.lock();
  auto picture = card.imageView.lock();
  auto text = card.viewText.lock();
  auto title = card.labelTitle.lock();
  auto type = card.imageViewType.lock();
  // If any of the five views is gone, the card is left as it is.
  if (!container || !picture || !text || !title || !type) return;
  const auto size = container->bounds().size;
  const double strip = QBThemesCVCScene::kTextStripHeight;
  // The banner takes the card's proportion; the strip covers its rounded lower edge.
  picture->setFrame(
      Rect::make(0, 0, size.width, std::max(0.0, size.height - QBThemesCVC::kTitleStrip)));
  text->setFrame(Rect::make(0, size.height - strip, size.width, strip));
  const double side = QBThemesCVCScene::kTypeIconSide;
  const double middle = strip / 2;
  // The type icon sits kTitlePadding from the right edge, centred vertically in the strip.
  type->setFrame(Rect::make(size.width - kTitlePadding - side, middle - side / 2, side, side));
  // The title runs from kTitlePadding to kTitlePadding left of the icon: a 170-wide card with a
  // 20-point icon puts the icon at x 140 and gives the title 120 points.
  const double titleWidth = std::max(0.0, type->frame().minX() - 2 * kTitlePadding);
  // The title is 20 points tall, centred on the strip's middle.
  title->setFrame(Rect::make(kTitlePadding, middle - 10, titleWidth, 20));
}

}  // namespace

std::shared_ptr<QBCellTheme> QBThemesCVCScene::makeCard() {
  auto cell = scene::named<QBCellTheme>(QBThemesCVC::kCardIdentifier, QBThemesCVC::kCardIdentifier);
  auto container = scene::named<QBShadowView>("viewContainer");
  container->setBackgroundColor(kit::Color::whiteColor());
  // The card starts at the content view's size so that resizing the cell resizes it alike.
  container->setFrame(cell->contentView().bounds());
  container->setAutoresizingMask(kit::AutoresizingMask::fill());
  auto picture = scene::named<kit::ImageView>("imageView");
  auto text = scene::named("viewText");
  text->setBackgroundColor(kit::Color::whiteColor());
  auto title =
      scene::label("labelTitle", kit::Font::system(kTitleFontSize, kit::FontWeight::semibold),
                   kit::Color::black(), kit::TextAlignment::left);
  auto type = scene::named<kit::ImageView>("imageViewType");
  type->setContentMode(kit::ContentMode::aspectFit);
  scene::addSubviews(*text, {title, type});
  scene::addSubviews(*container, {picture, text});
  cell->contentView().addSubview(container);
  cell->containerView = container;
  // Both containerView and viewContainer point at the same container.
  cell->viewContainer = container;
  cell->imageView = picture;
  cell->viewText = text;
  cell->labelTitle = title;
  cell->imageViewType = type;
  std::weak_ptr<QBCellTheme> weak = cell;
  // The handler holds the cell weakly, because the cell's content view holds the container that
  // holds this handler.
  container->setLayoutHandler([weak](kit::View&) {
    if (auto card = weak.lock()) placeCardViews(*card);
  });
  cell->awakeFromNib();
  return cell;
}

void QBThemesCVCScene::registerIn(kit::Storyboard& storyboard) {
  registerBuiltScene<QBThemesCVCScene>(storyboard);
}

std::shared_ptr<QBThemesCVC> QBThemesCVCScene::build() {
  auto controller = std::make_shared<QBThemesCVC>();
  auto grid = scene::named<kit::CollectionView>("collectionView", kit::Screen::main().bounds());
  grid->setAutoresizingMask(kit::AutoresizingMask::fill());
  auto& layout = grid->layout();
  layout.setMinimumLineSpacing(kLineSpacing);
  layout.setMinimumInteritemSpacing(kInteritemSpacing);
  // Leaves 12 points above and below the section and kSideInset at both sides.
  layout.setSectionInset({kTopInset, kSideInset, kTopInset, kSideInset});
  grid->registerCell(QBThemesCVC::kCardIdentifier, [] { return makeCard(); });
  controller->collectionView = grid;
  scene::finish(*controller, grid, kIdentifier);
  return controller;
}
