#include "storyboard/QBHomeVCScene.h"

#include <algorithm>

#include "kit/ui/CollectionView.h"
#include "kit/ui/Screen.h"
#include "shell/QBButtonAdd.h"
#include "shell/QBColors.h"
#include "storyboard/HomeTileLayout.h"
#include "storyboard/SceneRegistration.h"

namespace {

using kit::Rect;

constexpr double kSideInset = 10;
constexpr double kLineSpacing = 10;
constexpr double kInteritemSpacing = 5;
constexpr double kButtonMaxWidth = 335;

std::shared_ptr<kit::CollectionView> makeGrid() {
  auto grid = kit::make<kit::CollectionView>();
  grid->setName("collectionView");
  auto& layout = grid->layout();
  layout.setMinimumLineSpacing(kLineSpacing);
  layout.setMinimumInteritemSpacing(kInteritemSpacing);
  // Room at the bottom so the last tile can scroll clear of the call button.
  const double bottom = QBHomeVCScene::kButtonHeight + 2 * QBHomeVCScene::kButtonBottomMargin;
  layout.setSectionInset({kLineSpacing, kSideInset, bottom, kSideInset});
  grid->registerCell(QBCellHomeCV::reuseIdentifier, [] { return HomeTileLayout::makeCallerTile(); });
  grid->registerCell(std::string(QBCellHomeCV::reuseIdentifier) + "2",
                     [] { return HomeTileLayout::makeSettingTile(); });
  return grid;
}

std::shared_ptr<QBButtonAdd> makeCallButton(const std::shared_ptr<QBHomeVC>& controller) {
  auto button = kit::make<QBButtonAdd>();
  button->setName("buttonCall");
  button->setBackgroundColor(qb::accentGreen());
  button->setTitleColor(kit::Color::whiteColor());
  button->setTitleColor(kit::Color::whiteColor().withAlpha(0.7), kit::ControlState::highlighted);
  button->setFont(kit::Font::system(19, kit::FontWeight::semibold));
  button->addAction(kit::ControlEvent::touchUpInside,
                    [weak = std::weak_ptr<QBHomeVC>(controller)](kit::Control&) {
                      if (auto home = weak.lock()) home->onSchedule();
                    });
  button->awakeFromNib();
  return button;
}

void layOut(kit::View& root, kit::View& grid, kit::View& button) {
  const auto size = root.bounds().size;
  grid.setFrame(Rect::make(0, 0, size.width, size.height));
  const double width = std::min(kButtonMaxWidth, size.width - 4 * kSideInset);
  button.setFrame(Rect::make((size.width - width) / 2,
                             size.height - QBHomeVCScene::kButtonBottomMargin -
                                 QBHomeVCScene::kButtonHeight,
                             width, QBHomeVCScene::kButtonHeight));
}

}  // namespace

void QBHomeVCScene::registerIn(kit::Storyboard& storyboard) {
  registerBuiltScene<QBHomeVCScene>(storyboard);
}

std::shared_ptr<QBHomeVC> QBHomeVCScene::build() {
  auto controller = std::make_shared<QBHomeVC>();
  auto root = kit::make<kit::View>(kit::Screen::main().bounds());
  root->setName("QBHomeVC");
  root->setBackgroundColor(qb::pageGrey());
  auto grid = makeGrid();
  auto button = makeCallButton(controller);
  root->addSubview(grid);
  root->addSubview(button);
  std::weak_ptr<kit::View> weakGrid = grid;
  std::weak_ptr<kit::View> weakButton = button;
  root->setLayoutHandler([weakGrid, weakButton](kit::View& view) {
    auto g = weakGrid.lock();
    auto b = weakButton.lock();
    if (g && b) layOut(view, *g, *b);
  });
  controller->collectionView = grid;
  controller->buttonCall = button;
  controller->setView(root);
  return controller;
}
