/*
 * Builds the video message grid screen and its card prototype in code. build makes the controller
 * and a full-screen collection view whose sections are inset 3 on every side with no line or
 * interitem spacing, then registers makeCard as the factory for the cell's reuse identifier.
 * makeCard puts a container card inside the cell's content view and fills it with the image, the
 * white title band, the indicator and the trash button. It wires the cell's outlets and wakes the
 * cell last. placeCard lays the card's children out on each layout pass of the container.
 */
#include "storyboard/QBVideoMessageCVCScene.h"

#include <algorithm>

#include "kit/ui/CollectionView.h"
#include "kit/ui/Screen.h"
#include "shell/QBColors.h"
#include "storyboard/SceneKit.h"
#include "storyboard/SceneRegistration.h"

namespace {

using kit::Rect;

constexpr double kEdgeInset = 3;
constexpr double kLineSpacing = 0;
constexpr double kCornerGap = 8;
constexpr double kTitleSide = 10;

struct CardViews {
  kit::View& card;
  kit::ImageView& image;
  kit::View& text;
  kit::Label& title;
  kit::ImageView& indicator;
  kit::Button& trash;
};

void placeCard(const CardViews& v) {
  using Scene = QBVideoMessageCVCScene;
  const auto size = v.card.bounds().size;
  v.image.setFrame(Rect::make(0, 0, size.width, size.height));
  // Clamped at 0 so a card shorter than kTextHeight gets a band covering it from its top instead
  // of a negative top; a 120-tall card puts the band at 70, 50 tall.
  const double textTop = std::max(0.0, size.height - Scene::kTextHeight);
  v.text.setFrame(Rect::make(0, textTop, size.width, size.height - textTop));
  // The title's height comes from the band's bounds, so the band must be framed first; it sits 10
  // in from each side and 4 down, 8 shorter than the band.
  v.title.setFrame(Rect::make(kTitleSide, 4, std::max(0.0, size.width - 2 * kTitleSide),
                              v.text.bounds().height() - 8));
  // Top right corner, 8 from the top and right edges: on a 180-wide card x = 180 - 8 - 28 = 144.
  v.indicator.setFrame(Rect::make(size.width - kCornerGap - Scene::kIndicatorSide, kCornerGap,
                                  Scene::kIndicatorSide, Scene::kIndicatorSide));
  v.trash.setFrame(Rect::make(kCornerGap, kCornerGap, Scene::kTrashSide, Scene::kTrashSide));
}

// The action holds the cell only weakly, so the button adds no strong reference to the cell that
// shows it; a tap after the cell is gone does nothing.
std::shared_ptr<kit::Button> makeTrashButton(const std::weak_ptr<QBCellVideoMessage>& cell) {
  auto trash =
      scene::roundButton("buttonTrash", "ic_trash_card", QBVideoMessageCVCScene::kTrashSide, 6);
  trash->setFrame(
      Rect::make(0, 0, QBVideoMessageCVCScene::kTrashSide, QBVideoMessageCVCScene::kTrashSide));
  trash->setBackgroundColor(kit::Color::black().withAlpha(0.45));
  trash->addAction(kit::ControlEvent::touchUpInside, [cell](kit::Control&) {
    if (auto card = cell.lock()) card->onButtonDelete();
  });
  return trash;
}

}  // namespace

void QBVideoMessageCVCScene::registerIn(kit::Storyboard& storyboard) {
  registerBuiltScene<QBVideoMessageCVCScene>(storyboard);
}

std::shared_ptr<QBCellVideoMessage> QBVideoMessageCVCScene::makeCard() {
  auto cell = scene::named<QBCellVideoMessage>(QBCellVideoMessage::reuseIdentifier,
                                               QBCellVideoMessage::reuseIdentifier);
  auto card = scene::named("containerView");
  // Inset 6 on every side of the content view and resized with it, so the inset holds as the cell
  // changes size.
  card->setFrame(cell->contentView().bounds().inset(kit::EdgeInsets::all(kCardInset)));
  card->setAutoresizingMask(kit::AutoresizingMask::fill());
  auto image = scene::named<kit::ImageView>("imageView");
  auto text = scene::named("viewText");
  text->setBackgroundColor(kit::Color::whiteColor());
  auto title = scene::named<kit::Label>("labelTitle");
  title->setFont(kit::Font::system(15, kit::FontWeight::semibold));
  title->setTextAlignment(kit::TextAlignment::center);
  text->addSubview(title);
  auto indicator = scene::named<kit::ImageView>("imageViewIndicator");
  indicator->setContentMode(kit::ContentMode::aspectFit);
  auto trash = makeTrashButton(cell);
  // The image goes first and stays at the bottom, under the band; the indicator and the trash
  // button end up on top.
  scene::addSubviews(*card, {image, text, indicator, trash});
  cell->contentView().addSubview(card);
  // The handler receives the card itself as view, so placeCard measures from the card's bounds; it
  // holds the children strongly.
  card->setLayoutHandler([image, text, title, indicator, trash](kit::View& view) {
    placeCard({view, *image, *text, *title, *indicator, *trash});
  });
  cell->containerView = card;
  cell->imageView = image;
  cell->viewText = text;
  cell->labelTitle = title;
  cell->imageViewIndicator = indicator;
  cell->buttonTrash = trash;
  // Runs only after every outlet is set, so whatever it does with them sees the built views.
  cell->awakeFromNib();
  return cell;
}

std::shared_ptr<QBVideoMessageCVC> QBVideoMessageCVCScene::build() {
  auto controller = std::make_shared<QBVideoMessageCVC>();
  auto grid = scene::named<kit::CollectionView>("collectionView", kit::Screen::main().bounds());
  grid->setAutoresizingMask(kit::AutoresizingMask::fill());
  grid->setBackgroundColor(qb::pageGrey());
  auto& layout = grid->layout();
  layout.setMinimumLineSpacing(kLineSpacing);
  layout.setMinimumInteritemSpacing(0);
  layout.setSectionInset({kEdgeInset, kEdgeInset, kEdgeInset, kEdgeInset});
  // Each cell the grid makes gets its own card from makeCard.
  grid->registerCell(QBCellVideoMessage::reuseIdentifier, [] { return makeCard(); });
  controller->collectionView = grid;
  // finish checks the declared outlets, so collectionView has to be assigned before this call.
  scene::finish(*controller, grid, kIdentifier);
  return controller;
}
