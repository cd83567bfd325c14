#pragma once
// A table row with a title and a switch at its right. Flipping the switch tells the
// delegate; the row itself takes no taps.

#include <memory>
#include <string>

#include "editors/QRCellSwitchDelegate.h"
#include "kit/ui/Label.h"
#include "kit/ui/OutletCheck.h"
#include "kit/ui/Switch.h"
#include "kit/ui/TableViewCell.h"

class QRCellSwitch : public kit::TableViewCell {
 public:
  /// The reuse identifier: the class name.
  static constexpr const char* kReuseIdentifier = "QRCellSwitch";

  QRCellSwitch();
  std::string className() const override { return kReuseIdentifier; }

  // Outlets, wired by the scene.
  kit::Outlet<kit::Label> labelTitle;
  kit::Outlet<kit::Switch> switcher;
  /// Told about every flip; none at creation.
  std::weak_ptr<QRCellSwitchDelegate> delegate;

  /// Takes no selection and tints the switch green; connects the switch to `onSwitch`.
  /// The scene calls it once the outlets are wired.
  void awakeFromNib();
  /// The switch's value-changed action.
  void onSwitch(kit::Switch& sender);
};
