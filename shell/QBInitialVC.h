#pragma once
// The launch scene's controller: starts the advertising stand-in when it loads (and, once
// that has answered, asks for tracking permission) and hands over to the tab bar as soon
// as it is on screen, without waiting for either.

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
  void viewDidAppear(bool animated) override;

 private:
  static void startAds();
};
