#pragma once
// The call scheduler: a note that the app has to stay open until the call rings, then
// twenty delays from 3 seconds to an hour with a checkmark on the chosen one. Done pushes
// the current call style's screen onto this navigation stack with the chosen delay, and
// the call screen does the waiting; Cancel closes the whole presented stack. Nothing is
// stored: every opening starts at the first delay.

#include <array>
#include <memory>
#include <string>

#include "kit/ui/OutletCheck.h"
#include "kit/ui/TableView.h"
#include "kit/ui/ViewController.h"

class QBSchedulerTVC : public kit::ViewController,
                       public kit::TableViewDataSource,
                       public kit::TableViewDelegate {
 public:
  /// The delays offered, in seconds, in display order.
  static constexpr std::array<int, 20> kOptions = {3,   5,   10,  15,   20,   30,   40,
                                                   50,  60,  120, 180,  300,  600,  900,
                                                   1200, 1800, 2400, 2700, 3000, 3600};
  /// The table's sections: the note, then the delays.
  enum Section : int { noteSection = 0, delaySection = 1 };
  /// The call scene shown when the current style's scene is not in the storyboard.
  static constexpr const char* kFallbackCallScene = "QBCallVC";
  /// The segue that shows a call screen with the chosen delay.
  static constexpr const char* kCallSegue = "goCall";
  /// The reuse identifier of the delay rows.
  static constexpr const char* kDelayCellIdentifier = "Cell";

  std::string className() const override { return "QBSchedulerTVC"; }

  /// The list of rows (wired by the scene, required).
  kit::Outlet<kit::TableView> tableView;
  void declareOutlets(kit::OutletCheck& check) const;

  /// The index into kOptions of the chosen delay.
  int selectedIndex() const { return selectedIndex_; }
  /// The chosen delay in seconds.
  int selectedDelay() const { return kOptions[static_cast<std::size_t>(selectedIndex_)]; }

  /// What the delay row for `seconds` reads: seconds below a minute, whole minutes from
  /// 60 seconds on.
  static std::string delayText(int seconds);

  // lifecycle
  void viewDidLoad() override;

  // the table
  int numberOfSections(kit::TableView& table) override;
  int numberOfRows(kit::TableView& table, int section) override;
  std::shared_ptr<kit::TableViewCell> cellForRow(kit::TableView& table,
                                                 const kit::IndexPath& indexPath) override;
  void didSelectRow(kit::TableView& table, const kit::IndexPath& indexPath) override;

  // actions
  /// Closes the scheduler with everything above it.
  void onCancel();
  /// Pushes the current style's call screen with the chosen delay.
  void onDone();
  /// Gives the destination of the call segue the chosen delay; other segues pass.
  void prepareForSegue(const std::string& identifier, kit::ViewController& destination) override;

 private:
  void setUpBarButtons();
  std::shared_ptr<kit::TableViewCell> noteCell(kit::TableView& table);
  std::shared_ptr<kit::TableViewCell> delayCell(kit::TableView& table, int row);
  /// The identifier of the current style's scene, or the fallback (logged) when the
  /// storyboard does not have it.
  std::string callSceneIdentifier(const kit::Storyboard& storyboard) const;
  kit::Storyboard& sceneSource() const;
  /// Hands the chosen delay to a call screen; anything else is left alone.
  void applyDelay(kit::ViewController& destination) const;

  int selectedIndex_ = 0;
};
