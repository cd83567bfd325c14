#pragma once
// The call style picker: every style as a picture card in a two-column grid, the current
// one marked in green. A tap makes that style current at once; the cards move the mark
// themselves when the change is announced, and the screen stays open until the user goes
// back.

#include <memory>
#include <string>
#include <vector>

#include "kit/graphics/KeptImages.h"
#include "kit/ui/CollectionView.h"
#include "kit/ui/OutletCheck.h"
#include "kit/ui/ViewController.h"
#include "model/QBTheme.h"
#include "shell/YCCollectionViewCellDelegate.h"

class QBThemesCVC : public kit::ViewController,
                    public kit::CollectionViewDataSource,
                    public kit::CollectionViewDelegate,
                    public YCCollectionViewCellDelegate {
 public:
  /// The reuse identifier of the cards: the card's class name followed by "2".
  static constexpr const char* kCardIdentifier = "QBCellTheme2";
  /// A card's height for a given width: the banner's proportion plus the title strip.
  static constexpr double kHeightPerWidth = 1.26;
  static constexpr double kTitleStrip = 24;

  QBThemesCVC();
  std::string className() const override { return "QBThemesCVC"; }

  /// The styles shown, one card each, in order: all twelve from creation; the plain look
  /// leaves FaceTime out, decided once at load.
  std::vector<QBTheme> allThemes;

  kit::Outlet<kit::CollectionView> collectionView;
  void declareOutlets(kit::OutletCheck& check) const;

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;

  // the grid
  int numberOfItems(kit::CollectionView& collection, int section) override;
  std::shared_ptr<kit::CollectionViewCell> cellForItem(kit::CollectionView& collection,
                                                       const kit::IndexPath& indexPath) override;
  kit::Size sizeForItem(kit::CollectionView& collection, const kit::IndexPath& indexPath) override;

  // the cards
  void cellDidTap(YCCollectionViewCell& cell) override;

  /// Every card's size on a screen `screenWidth` points wide.
  static kit::Size cardSize(double screenWidth);

  /// The banners, decoded once (on a worker from the moment the screen loads) and kept
  /// while the screen lives: recycled cards take theirs from here.
  kit::KeptImages& banners() { return banners_; }

 private:
  kit::KeptImages banners_;
};
