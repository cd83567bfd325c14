#pragma once
// The home screen: five tiles summing up the fake call (caller, ringtone, message, call
// style, after-call behaviour), each opening its editor, and the button that opens the
// call scheduler. It keeps nothing: every appearance re-reads the stores, and so does a
// change of the call style or the video message while it is loaded (a preset applied
// from elsewhere changes every tile at once, ending with the style's notification).

#include <memory>
#include <string>
#include <vector>

#include "kit/foundation/NotificationCenter.h"
#include "kit/ui/CollectionView.h"
#include "kit/ui/OutletCheck.h"
#include "kit/ui/ViewController.h"
#include "shell/QBButtonAdd.h"
#include "shell/YCCollectionViewCellDelegate.h"

class QBCellHomeCV;

class QBHomeVC : public kit::ViewController,
                 public kit::CollectionViewDataSource,
                 public kit::CollectionViewDelegate,
                 public YCCollectionViewCellDelegate {
 public:
  /// The scheduler's scene, presented full screen by the call button.
  static constexpr const char* kSchedulerScene = "QBSchedulerNC";

  std::string className() const override { return "QBHomeVC"; }

  // Outlets, wired by the scene; both required.
  kit::Outlet<kit::CollectionView> collectionView;
  kit::Outlet<QBButtonAdd> buttonCall;
  void declareOutlets(kit::OutletCheck& check) const;

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;

  // the tiles
  int numberOfSections(kit::CollectionView& collection) override;
  int numberOfItems(kit::CollectionView& collection, int section) override;
  std::shared_ptr<kit::CollectionViewCell> cellForItem(kit::CollectionView& collection,
                                                       const kit::IndexPath& indexPath) override;
  kit::Size sizeForItem(kit::CollectionView& collection, const kit::IndexPath& indexPath) override;
  void cellDidTap(YCCollectionViewCell& cell) override;

  /// The call button's action.
  void onSchedule();
  /// Presents the scheduler full screen (when the storyboard has it).
  void presentScheduler();

 private:
  void observeChanges();
  void askForRatingWhenDue();
  void fill(QBCellHomeCV& cell, int item);

  std::vector<kit::Observation> changes_;
};
