/*
 * Shows the theme list as a two-column grid of cards and makes a tapped card's theme current. The
 * list is copied from QBTheme::allCases at construction and trimmed at most once in viewDidLoad.
 * From then on it alone gives the item count, each card's theme and the tap lookup, and its
 * banners are preloaded before the grid gets its data source.
 */
#include "editors/QBThemesCVC.h"

#include "editors/QBCellTheme.h"
#include "kit/foundation/Console.h"
#include "kit/foundation/Strings.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Screen.h"
#include "model/QBUglyUI.h"
#include "shell/QBColors.h"

namespace {

// Index in allThemes of the entry that is dropped while QBUglyUI is active.
constexpr std::size_t kFaceTimePosition = 1;

}  // namespace

QBThemesCVC::QBThemesCVC() {
  const auto all = QBTheme::allCases();
  allThemes.assign(all.begin(), all.end());
}

void QBThemesCVC::declareOutlets(kit::OutletCheck& check) const {
  check.require("collectionView", collectionView);
}

void QBThemesCVC::viewDidLoad() {
  kit::ViewController::viewDidLoad();
  auto collection = collectionView.lock();
  collection->setBackgroundColor(qb::pageGrey());
  setTitle(kit::L("t_theme"));
  // The plain look has no FaceTime style; the grid keeps whatever it started with.
  if (QBUglyUI::isActive() && allThemes.size() > kFaceTimePosition) {
    allThemes.erase(allThemes.begin() + static_cast<std::ptrdiff_t>(kFaceTimePosition));
  }
  std::vector<std::string> bannerNames;
  for (const auto& theme : allThemes) bannerNames.push_back(theme.bannerName());
  banners_.preload(bannerNames);
  auto self = std::static_pointer_cast<QBThemesCVC>(shared_from_this());
  collection->setDataSource(self);
  collection->setDelegate(self);
}

void QBThemesCVC::viewWillAppear(bool animated) {
  kit::ViewController::viewWillAppear(animated);
  if (auto* navigation = navigationController())
    navigation->setNavigationBarHidden(false, animated);
}

kit::Size QBThemesCVC::cardSize(double screenWidth) {
  const double width = screenWidth * 0.5 - 3;
  return {width, width * kHeightPerWidth + kTitleStrip};
}

int QBThemesCVC::numberOfItems(kit::CollectionView&, int) {
  return static_cast<int>(allThemes.size());
}

kit::Size QBThemesCVC::sizeForItem(kit::CollectionView&, const kit::IndexPath&) {
  return cardSize(kit::Screen::main().bounds().width());
}

std::shared_ptr<kit::CollectionViewCell> QBThemesCVC::cellForItem(kit::CollectionView& collection,
                                                                  const kit::IndexPath& indexPath) {
  auto cell =
      std::dynamic_pointer_cast<QBCellTheme>(collection.dequeueReusableCell(kCardIdentifier));
  if (!cell)
    kit::console::fatal(std::string("the style grid has no card prototype ") + kCardIdentifier);
  // at() throws for an item past the list, so the grid's count and allThemes must agree.
  cell->theme = allThemes.at(static_cast<std::size_t>(indexPath.item()));
  cell->configure(banners_.named(cell->theme->bannerName()));
  // The mark is judged once here, against the theme current at configure time.
  cell->isCurrent = *cell->theme == QBTheme::current();
  cell->updateMarks();
  cell->delegate = std::static_pointer_cast<QBThemesCVC>(shared_from_this());
  cell->setupGestures(true);
  return cell;
}

void QBThemesCVC::cellDidTap(YCCollectionViewCell& cell) {
  auto collection = collectionView.lock();
  if (!collection) return;
  // A card that has just left the grid has no item any more.
  const auto indexPath = collection->indexPathForCell(cell);
  if (!indexPath) return;
  const auto item = static_cast<std::size_t>(indexPath->item());
  // Drops a tap on an item the list no longer holds.
  if (item >= allThemes.size()) return;
  QBTheme::setCurrent(allThemes[item]);
}
