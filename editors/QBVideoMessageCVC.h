#pragma once
// The video message manager: a two-column grid of the two built-in videos and every video
// the user added, in the order the folder lists them. A tap makes a card the current video
// message (the cards move the mark themselves); Add brings a video in from the camera or
// the library and asks for its name; the trash button of an added video deletes it after
// a confirmation.
//
// Storing a picked video: a file the app made itself (a camera recording) is moved into
// the video folder and renamed; a file from the user's library is never moved out of it,
// and neither is one that cannot be moved: it is exported (copied into a new movie in
// the background) straight to its name, under a progress overlay.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "editors/AAImagePicker.h"
#include "kit/media/MediaExport.h"
#include "kit/systemui/ThumbnailLoader.h"
#include "kit/ui/AlertController.h"
#include "kit/ui/CollectionView.h"
#include "kit/ui/OutletCheck.h"
#include "kit/ui/ProgressOverlay.h"
#include "kit/ui/ViewController.h"
#include "model/QBVideoRecord.h"
#include "shell/YCCollectionViewCellDelegate.h"

class QBVideoMessageCVC : public kit::ViewController,
                          public kit::CollectionViewDataSource,
                          public kit::CollectionViewDelegate,
                          public YCCollectionViewCellDelegate {
 public:
  /// The built-in videos come first in the grid.
  static constexpr int kBuiltInCount = 2;

  QBVideoMessageCVC();
  ~QBVideoMessageCVC() override;
  std::string className() const override { return "QBVideoMessageCVC"; }

  /// The picker reused for every addition.
  const std::shared_ptr<AAImagePicker> imagePicker;
  /// The picked video waiting for its name; after a failed rename, the moved file.
  std::optional<std::filesystem::path> urlToSave;
  /// The added videos, in the folder's listing order.
  std::vector<QBVideoRecord> records;
  /// The name prompt while it is shown.
  std::shared_ptr<kit::AlertController> alert;

  kit::Outlet<kit::CollectionView> collectionView;
  void declareOutlets(kit::OutletCheck& check) const;

  void viewDidLoad() override;

  // the grid
  int numberOfSections(kit::CollectionView& collection) override;
  int numberOfItems(kit::CollectionView& collection, int section) override;
  std::shared_ptr<kit::CollectionViewCell> cellForItem(kit::CollectionView& collection,
                                                       const kit::IndexPath& indexPath) override;
  kit::Size sizeForItem(kit::CollectionView& collection, const kit::IndexPath& indexPath) override;
  void cellDidTap(YCCollectionViewCell& cell) override;
  /// The record grid item `item` shows (built-in for 0 and 1).
  QBVideoRecord recordForItem(int item) const;
  /// The size of every card on a screen `screenWidth` points wide.
  static kit::Size itemSize(double screenWidth);

  // the screen's operations
  void onButtonAdd();
  /// Opens the name prompt for the video at `url`.
  void openNamePrompt(const std::filesystem::path& url);
  /// Stores `urlToSave` under `name` (exactly as typed).
  void saveVideo(const std::string& name);
  /// The error alert; its button reopens the name prompt while a video waits for a name.
  void showError(const std::string& message);
  /// Asks before deleting the added video at `index` of `records`.
  void confirmDelete(std::size_t index);
  void deleteVideo(const QBVideoRecord& record);
  void reloadList();

  /// Whether Save may be tapped for `text`: something besides blanks and line breaks.
  static bool isUsableName(const std::string& text);
  /// Makes the cards' first frames on a worker, at the card's size, and keeps them.
  kit::ThumbnailLoader& thumbnails() const { return *thumbnails_; }
  /// The progress overlay while an export runs.
  std::shared_ptr<kit::ProgressOverlay> progressOverlay() const { return progress_; }

 private:
  void pickVideo();
  void configureNameField(kit::TextField& field);
  void nameDidChange(const std::string& text);
  void renameStoredVideo(const std::filesystem::path& moved, const std::string& name);
  void exportVideo(const std::filesystem::path& source, const std::string& name);
  void exportDidProgress(double fraction);
  void exportDidFinish(const std::optional<std::string>& error);
  void stored();
  std::weak_ptr<QBVideoMessageCVC> weakSelf();

  std::shared_ptr<kit::ThumbnailLoader> thumbnails_;
  std::shared_ptr<kit::media::MediaExport> export_;
  std::shared_ptr<kit::ProgressOverlay> progress_;
};
