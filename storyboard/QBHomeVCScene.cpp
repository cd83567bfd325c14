/*
 * Builds the home screen: a tile grid under a floating call button on a page-grey root. The root's
 * layout handler places both views, and a tap on the button calls the controller's onSchedule.
 */
#include "storyboard/QBHomeVCScene.h"

#include <algorithm>

#include "kit/ui/CollectionView.h"
#include "shell/QBButtonAdd.h"
#include "shell/QBColors.h"
#include "storyboard/HomeTileLayout.h"
#include "storyboard/SceneKit.h"
#include "storyboard/SceneRegistration.h"

namespace {

constexpr double kSideInset = 10;
constexpr double kLineSpacing = 10;
constexpr double kInteritemSpacing = 5;
constexpr double kButtonMaxWidth = 335;

std::shared_ptr<kit::CollectionView> makeGrid() {
  auto grid = scene::named<kit::CollectionView>("collectionView");
  auto& layout = grid->layout();
  layout.setMinimumLineSpacing(kLineSpacing);
  layout.setMinimumInteritemSpacing(kInteritemSpacing);
  // Room at the bottom so the last tile can scroll clear of the call button.
  const double bottom = QBHomeVCScene::kButtonHeight + 2 * QBHomeVCScene::kButtonBottomMargin;
  // With a 54-point button and a 16-point margin, the bottom inset is 54 + 2 × 16 = 86 points.
  layout.setSectionInset({kLineSpacing, kSideInset, bottom, kSideInset});
  grid->registerCell(QBCellHomeCV::reuseIdentifier, [] { return HomeTileLayout::makeCallerTile(); });
  // The setting tile is registered under the caller tile's identifier with "2" appended.
  grid->registerCell(std::string(QBCellHomeCV::reuseIdentifier) + "2",
                     [] { return HomeTileLayout::makeSettingTile(); });
  return grid;
}

std::shared_ptr<QBButtonAdd> makeCallButton(const std::shared_ptr<QBHomeVC>& controller) {
  auto button = scene::named<QBButtonAdd>("buttonCall");
  button->setBackgroundColor(qb::accentGreen());
  button->setTitleColor(kit::Color::whiteColor());
  button->setTitleColor(kit::Color::whiteColor().withAlpha(0.7), kit::ControlState::highlighted);
  button->setFont(kit::Font::system(19, kit::FontWeight::semibold));
  button->addAction(kit::ControlEvent::touchUpInside,
                    [weak = std::weak_ptr<QBHomeVC>(controller)](kit::Control&) {
                      if (auto home = weak.lock()) home->onSchedule();
                    });
  // Runs the button's own setup once its colours, font and action are in place.
  button->awakeFromNib();
  return button;
}

/// The grid fills the screen; the call button floats over its bottom, centred.
void layOut(kit::View& root, kit::View& grid, kit::View& button) {
  const auto size = root.bounds().size;
  grid.setFrame(scene::fullWidth(root, 0, size.height));
  // The button is 40 points narrower than the root, capped at 335: a 375-wide root gives 335, and
  // a 320-wide root gives 280.
  const double width = std::min(kButtonMaxWidth, size.width - 4 * kSideInset);
  // On a 667-point-tall root, top = 667 − 16 − 54 = 597.
  const double top =
      size.height - QBHomeVCScene::kButtonBottomMargin - QBHomeVCScene::kButtonHeight;
  button.setFrame(scene::centredAt(size.width / 2, top, {width, QBHomeVCScene::kButtonHeight}));
}

}  // namespace

void QBHomeVCScene::registerIn(kit::Storyboard& storyboard) {
  registerBuiltScene<QBHomeVCScene>(storyboard);
}

std::shared_ptr<QBHomeVC> QBHomeVCScene::build() {
  auto controller = std::make_shared<QBHomeVC>();
  auto root = scene::root(kIdentifier);
  root->setBackgroundColor(qb::pageGrey());
  auto grid = makeGrid();
  auto button = makeCallButton(controller);
  scene::addSubviews(*root, {grid, button});
  // The handler captures the grid and the button; the root arrives as the handler's argument.
  root->setLayoutHandler([grid, button](kit::View& view) { layOut(view, *grid, *button); });
  controller->collectionView = grid;
  controller->buttonCall = button;
  scene::finish(*controller, root, kIdentifier);
  return controller;
}
