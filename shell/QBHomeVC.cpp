/*
 * Drives the home screen's collection of five tiles from QBHomeTile. Each cell is filled from a
 * fresh read and sized by QBHomeTile::size, and a tap pushes the tile's editor when the storyboard
 * has that scene. Loading wires the data source and delegate, subscribes to the style and
 * video-message notifications so the tiles reload while the screen is loaded, and may ask for a
 * review. Each appearance imports the inbox and reloads. The call button presents the scheduler
 * full screen.
 */
#include "shell/QBHomeVC.h"

#include "kit/foundation/Console.h"
#include "kit/foundation/Strings.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/ReviewPrompt.h"
#include "kit/ui/Screen.h"
#include "kit/ui/Storyboard.h"
#include "model/QBContact.h"
#include "model/QBImporter.h"
#include "model/QBPreferenceKeys.h"
#include "model/QBTheme.h"
#include "shell/BTRateApp.h"
#include "shell/QBCellHomeCV.h"
#include "shell/QBColors.h"
#include "shell/QBHomeTile.h"

void QBHomeVC::declareOutlets(kit::OutletCheck& check) const {
  check.require("collectionView", collectionView).require("buttonCall", buttonCall);
}

void QBHomeVC::viewDidLoad() {
  kit::ViewController::viewDidLoad();
  const auto& strings = kit::Strings::main();
  setTitle(strings.localized("t_fakes"));
  buttonCall.lock()->setTitle(strings.localized("b_schedule_call"));
  auto collection = collectionView.lock();
  // shared_from_this requires that the controller is already owned by a shared_ptr when the view
  // loads.
  auto self = std::static_pointer_cast<QBHomeVC>(shared_from_this());
  collection->setDataSource(self);
  collection->setDelegate(self);
  collection->setBackgroundColor(qb::pageGrey());
  observeChanges();
  askForRatingWhenDue();
}

void QBHomeVC::observeChanges() {
  auto& center = kit::NotificationCenter::defaultCenter();
  const std::weak_ptr<QBHomeVC> weak = std::static_pointer_cast<QBHomeVC>(shared_from_this());
  for (const std::string& name :
       {QBTheme::didChangeNotification(), std::string(QBNotifications::videoMessageDidChange)}) {
    // The handler captures only a weak pointer, so it does not keep the screen alive. It skips the
    // reload once the screen or its collection view is gone.
    changes_.emplace_back(center, center.addObserver(name, weak, [weak] {
      auto self = weak.lock();
      if (self && self->collectionView.lock()) self->collectionView.lock()->reloadData();
    }));
  }
}

void QBHomeVC::viewWillAppear(bool animated) {
  kit::ViewController::viewWillAppear(animated);
  // Files copied into the import folder meanwhile join the lists.
  QBImporter::importInbox();
  // An editor may have changed any store while it was on top.
  collectionView.lock()->reloadData();
}

void QBHomeVC::askForRatingWhenDue() {
  if (BTRateApp::shouldRequestReview()) kit::ReviewPrompt::requestReview();
}

// --- the tiles

int QBHomeVC::numberOfSections(kit::CollectionView&) {
  return 1;
}

int QBHomeVC::numberOfItems(kit::CollectionView&, int) {
  return QBHomeTile::count;
}

std::shared_ptr<kit::CollectionViewCell> QBHomeVC::cellForItem(kit::CollectionView& collection,
                                                               const kit::IndexPath& indexPath) {
  // The caller tile dequeues the base prototype identifier, and the four other tiles use that
  // identifier with "2" appended.
  const std::string identifier = std::string(QBCellHomeCV::reuseIdentifier) +
                                 (indexPath.item() == QBHomeTile::caller ? "" : "2");
  auto cell = std::dynamic_pointer_cast<QBCellHomeCV>(collection.dequeueReusableCell(identifier));
  // A missing or wrongly typed prototype is a fatal error rather than a blank tile.
  if (!cell) kit::console::fatal("the home screen has no tile prototype " + identifier);
  fill(*cell, indexPath.item());
  cell->delegate = std::static_pointer_cast<QBHomeVC>(shared_from_this());
  cell->setupGestures(true);
  return cell;
}

void QBHomeVC::fill(QBCellHomeCV& cell, int item) {
  auto tile = QBHomeTile::read(item);
  if (auto title = cell.labelTitle.lock()) title->setText(tile.title);
  if (auto subtitle = cell.labelSubtitle.lock()) subtitle->setText(tile.subtitle);
  auto image = cell.imageView.lock();
  if (!image) return;
  // Every fill resets the image view to the icon settings, because cells are reused. The caller
  // branch below then overrides them.
  image->setContentMode(kit::ContentMode::aspectFit);
  image->setClipsToBounds(false);
  image->setImage(tile.image);
  // Icons take the tint; the caller's photo and its placeholder keep their own colours.
  image->setRenderingMode(item == QBHomeTile::caller ? kit::ImageRenderingMode::alwaysOriginal
                                                     : kit::ImageRenderingMode::alwaysTemplate);
  if (item == QBHomeTile::caller) {
    // A photo fills a circle; the placeholder silhouette stands as drawn.
    const bool photo = QBContact::hasPhoto();
    image->setContentMode(photo ? kit::ContentMode::aspectFill : kit::ContentMode::aspectFit);
    image->setClipsToBounds(photo);
    // The corner radius is half the view's current height, so a 60-point-tall view gets 30.
    image->layer().setCornerRadius(image->bounds().height() / 2);
  }
  image->setTintColor(qb::accentGreen());
}

kit::Size QBHomeVC::sizeForItem(kit::CollectionView&, const kit::IndexPath& indexPath) {
  return QBHomeTile::size(indexPath.item(), kit::Screen::main().bounds().width());
}

void QBHomeVC::cellDidTap(YCCollectionViewCell& cell) {
  // A cell that is no longer in the collection yields no index path, and the tap is ignored.
  const auto indexPath = collectionView.lock()->indexPathForCell(cell);
  if (!indexPath) return;
  auto* board = storyboard();
  auto* navigation = navigationController();
  // The scene is asked for at tap time, so the message tile opens the editor of the current call
  // style.
  const std::string scene = QBHomeTile::editorSceneFor(indexPath->item());
  // Editors arrive one by one; a tile whose editor is not packaged yet stays quiet.
  if (!board || !navigation || !board->hasScene(scene)) return;
  navigation->pushViewController(board->instantiate(scene), true);
}

// --- the call button

void QBHomeVC::onSchedule() {
  presentScheduler();
}

void QBHomeVC::presentScheduler() {
  auto* board = storyboard();
  // Without a storyboard, or without its scheduler scene, the button does nothing.
  if (!board || !board->hasScene(kSchedulerScene)) return;
  auto scheduler = board->instantiate(kSchedulerScene);
  scheduler->setModalPresentationStyle(kit::ModalPresentationStyle::fullScreen);
  present(scheduler, true);
}
