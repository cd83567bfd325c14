#include "shell/QBInitialVC.h"

#include "kit/foundation/Console.h"
#include "kit/foundation/Preferences.h"
#include "kit/foundation/RunLoop.h"
#include "kit/services/AdsService.h"
#include "kit/services/TrackingAuthorization.h"
#include "shell/AppDelegate.h"

void QBInitialVC::viewDidLoad() {
  kit::ViewController::viewDidLoad();
  startAds();
}

void QBInitialVC::viewDidAppear(bool animated) {
  kit::ViewController::viewDidAppear(animated);
  // Once the window shows the launch screen, so the cross-fade starts from it (from
  // viewDidLoad it would start from the empty window). The tab bar does not wait for the
  // ads: they may never answer.
  if (auto* delegate = AppDelegate::shared()) delegate->showMainInterface();
}

void QBInitialVC::startAds() {
  auto& ads = kit::AdsService::shared();
  ads.setTestDeviceIdentifiers(kit::AdsService::testDeviceIdentifiersFromSetting(
      kit::Preferences::standard(), kTestDevicesKey));
  ads.start([](const kit::AdsStartStatus& status) {
    // The answer comes on the service's thread; the console and the prompt are main-thread work.
    kit::RunLoop::main().async([description = status.description()] {
      kit::console::log("[Ads] Did prepare " + description);
      kit::TrackingAuthorization::requestAuthorization([](kit::TrackingAuthorization::Status) {});
    });
  });
}
