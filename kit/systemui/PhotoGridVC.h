#pragma once
// The photo library as a phone shows it: a grid of square thumbnails, four to a row,
// newest first, videos marked with a play badge. Thumbnails are made on a worker thread
// (ThumbnailLoader) as cells show, so the grid opens and scrolls at once while they fill
// in; a file that does not decode stays a grey square. Choosing a photo decodes it whole
// and, with editing on, pushes the square crop step; choosing a video hands over its
// file. Cancel tells the picker.

#include <memory>
#include <string>
#include <vector>

#include "kit/services/PhotoLibrary.h"
#include "kit/ui/CollectionView.h"
#include "kit/ui/Label.h"
#include "kit/ui/ViewController.h"

namespace kit {

class ImagePickerController;
class ThumbnailLoader;

class PhotoGridVC : public ViewController,
                    public CollectionViewDataSource,
                    public CollectionViewDelegate {
 public:
  static constexpr const char* kCellIdentifier = "PhotoCell";
  static constexpr int kColumns = 4;
  static constexpr double kSpacing = 2;

  explicit PhotoGridVC(std::weak_ptr<ImagePickerController> picker);
  std::string className() const override { return "PhotoGridVC"; }

  void loadView() override;
  void viewDidLoad() override;
  void viewDidDisappear(bool animated) override;

  int numberOfItems(CollectionView& collection, int section) override;
  std::shared_ptr<CollectionViewCell> cellForItem(CollectionView& collection,
                                                  const IndexPath& indexPath) override;
  Size sizeForItem(CollectionView& collection, const IndexPath& indexPath) override;
  void didSelectItem(CollectionView& collection, const IndexPath& indexPath) override;

  const std::vector<PhotoAsset>& assets() const { return assets_; }
  CollectionView& collectionView() const { return *collection_; }
  ThumbnailLoader& thumbnails() const { return *loader_; }

 private:
  double itemSide() const;
  void choose(const PhotoAsset& asset);

  std::weak_ptr<ImagePickerController> picker_;
  std::vector<PhotoAsset> assets_;
  std::shared_ptr<CollectionView> collection_;
  std::shared_ptr<Label> emptyLabel_;
  std::shared_ptr<ThumbnailLoader> loader_;
};

}  // namespace kit
