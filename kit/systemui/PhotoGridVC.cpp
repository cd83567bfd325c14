/*
 * Runs the picker's library screen. viewDidLoad fetches the assets the picker allows, makes a
 * thumbnail loader sized to one cell in pixels, and only then wires itself up as data source and
 * delegate. Each cell asks the loader for its own thumbnail, and a tap forwards the asset to the
 * picker's choose(). The picker is held weakly: without it, both kinds are listed and taps do
 * nothing.
 */
#include "kit/systemui/PhotoGridVC.h"

#include <cmath>

#include "kit/foundation/Console.h"
#include "kit/foundation/Strings.h"
#include "kit/systemui/ImagePickerController.h"
#include "kit/systemui/PhotoGridCell.h"
#include "kit/systemui/ThumbnailLoader.h"
#include "kit/ui/Screen.h"

namespace kit {

namespace {

// About six screens of thumbnails stay in memory (each about 64 KB at 3x).
constexpr std::size_t kThumbnailCacheSize = 600;

}  // namespace

PhotoGridVC::PhotoGridVC(std::weak_ptr<ImagePickerController> picker)
    : picker_(std::move(picker)) {}

void PhotoGridVC::loadView() {
  auto root = make<View>(Screen::main().bounds());
  root->setBackgroundColor(Color::whiteColor());
  collection_ = make<CollectionView>(root->bounds());
  collection_->setName("collectionView");
  collection_->setAutoresizingMask(AutoresizingMask::fill());
  collection_->setBackgroundColor(Color::whiteColor());
  collection_->layout().setMinimumInteritemSpacing(kSpacing);
  collection_->layout().setMinimumLineSpacing(kSpacing);
  collection_->layout().setAlignment(FlowLayoutAlignment::leading);
  collection_->registerCell(kCellIdentifier, [] { return make<PhotoGridCell>(kCellIdentifier); });
  emptyLabel_ = make<Label>(L("msg_no_photos"));
  emptyLabel_->setName("emptyLabel");
  emptyLabel_->setNumberOfLines(0);
  emptyLabel_->setTextAlignment(TextAlignment::center);
  emptyLabel_->setTextColor(Color::systemGray());
  emptyLabel_->setHidden(true);
  root->addSubview(collection_);
  root->addSubview(emptyLabel_);
  // The label is laid out by hand on each layout pass: 32 points in from each side, 80 tall,
  // centred vertically. A 375 by 812 root gives it the frame (32, 366, 311, 80).
  root->setLayoutHandler([label = emptyLabel_](View& view) {
    label->setFrame(
        Rect::make(32, view.bounds().height() / 2 - 40, view.bounds().width() - 64, 80));
  });
  setView(root);
}

void PhotoGridVC::viewDidLoad() {
  ViewController::viewDidLoad();
  setTitle(L("t_photos"));
  std::weak_ptr<PhotoGridVC> weak = std::static_pointer_cast<PhotoGridVC>(shared_from_this());
  navigationItem().rightItem = BarButtonItem::systemItem(BarButtonItem::System::cancel, [weak] {
    auto self = weak.lock();
    auto picker = self ? self->picker_.lock() : nullptr;
    if (picker) picker->cancel();
  });
  navigationItemDidChange();
  auto picker = picker_.lock();
  assets_ = PhotoLibrary::assets(!picker || picker->allows(PickedMediaType::image),
                                 !picker || picker->allows(PickedMediaType::movie));
  const double scale = Screen::main().scale();
  // Thumbnails are made at the cell's pixel size. On a 375-point screen at scale 3, itemSide is
  // 92, so the loader makes 276-pixel thumbnails.
  loader_ = ThumbnailLoader::make(static_cast<int>(std::ceil(itemSide() * scale)), scale,
                                  kThumbnailCacheSize);
  // The first screen shows cameras' own small thumbnails at once, sharpened as the
  // photos decode.
  loader_->setShowsPreviews(true);
  // What the desktop's file managers have made already needs no decoding.
  loader_->useSharedCache(SharedThumbnailCache::defaultFolder());
  emptyLabel_->setHidden(!assets_.empty());
  // Wiring happens after assets_ and loader_ exist, because cellForItem reads both and
  // dereferences loader_ without checking it.
  auto self = std::static_pointer_cast<PhotoGridVC>(shared_from_this());
  collection_->setDataSource(self);
  collection_->setDelegate(self);
  collection_->reloadData();
}

void PhotoGridVC::viewDidDisappear(bool animated) {
  ViewController::viewDidDisappear(animated);
  // Rows that were waiting for their thumbnails are no longer on screen.
  if (loader_) loader_->cancelPending();
}

double PhotoGridVC::itemSide() const {
  const double width = Screen::main().bounds().width();
  // Four columns share the width less three 2-point gaps, rounded down. A 375-point width gives
  // floor(369 / 4) = 92, which leaves 1 point spare; the leading alignment puts that point at the
  // right edge.
  return std::floor((width - kSpacing * (kColumns - 1)) / kColumns);
}

int PhotoGridVC::numberOfItems(CollectionView&, int) {
  return static_cast<int>(assets_.size());
}

Size PhotoGridVC::sizeForItem(CollectionView&, const IndexPath&) {
  return {itemSide(), itemSide()};
}

std::shared_ptr<CollectionViewCell> PhotoGridVC::cellForItem(CollectionView& collection,
                                                             const IndexPath& indexPath) {
  auto cell =
      std::dynamic_pointer_cast<PhotoGridCell>(collection.dequeueReusableCell(kCellIdentifier));
  const auto& asset = assets_.at(static_cast<std::size_t>(indexPath.item()));
  cell->assetPath = asset.path;
  cell->setVideo(asset.kind == AssetKind::video);
  // The callback holds the cell weakly and compares paths. A thumbnail that arrives after the cell
  // was freed, or reused for another file, is dropped instead of landing in the wrong square.
  std::weak_ptr<PhotoGridCell> weakCell = cell;
  loader_->request(asset.path, asset.kind,
                   [weakCell, path = asset.path](const std::optional<Image>& thumbnail) {
                     auto shown = weakCell.lock();
                     if (shown && shown->assetPath == path) shown->imageView().setImage(thumbnail);
                   });
  return cell;
}

void PhotoGridVC::didSelectItem(CollectionView& collection, const IndexPath& indexPath) {
  collection.deselectItem(indexPath);
  // The item is deselected first, even when its index falls outside assets_ and the tap is
  // ignored.
  if (indexPath.item() < 0 || indexPath.item() >= static_cast<int>(assets_.size())) return;
  choose(assets_[static_cast<std::size_t>(indexPath.item())]);
}

void PhotoGridVC::choose(const PhotoAsset& asset) {
  // The result of choose(), whether a crop step now waits, is not needed here.
  if (auto picker = picker_.lock()) picker->choose(asset.path, asset.kind);
}

}  // namespace kit
