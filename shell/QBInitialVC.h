#pragma once
// The launch scene's controller: starts the advertising stand-in (and, once it has
// answered, asks for tracking permission) and hands over to the tab bar at once, without
// waiting for either.

#include <memory>
#include <string>

#include "kit/ui/ActivityIndicatorView.h"
#include "kit/ui/ViewController.h"

class QBInitialVC : public kit::ViewController {
 public:
  /// The setting that lists the devices that get test ads, separated by commas.
  static constexpr const char* kTestDevicesKey = "com.zembra.quibo3.ads.testdevices";

  std::string className() const override { return "QBInitialVC"; }

  /// Not animated at start-up.
  std::weak_ptr<kit::ActivityIndicatorView> activityIndicator;

  void viewDidLoad() override;

 private:
  static void startAds();
};
