#pragma once
// The disclaimer: the app's one long text, read-only, opened from the settings.

#include <string>

#include "kit/ui/OutletCheck.h"
#include "kit/ui/TextView.h"
#include "kit/ui/ViewController.h"

class QBDisclaimerVC : public kit::ViewController {
 public:
  /// The text's distance from the screen's edges.
  static constexpr kit::EdgeInsets kTextInsets{20, 12, 20, 12};

  std::string className() const override { return "QBDisclaimerVC"; }

  kit::Outlet<kit::TextView> textView;
  void declareOutlets(kit::OutletCheck& check) const;

  void viewDidLoad() override;
};
