#include "shell/AppDelegate.h"

#include "call/QBCallVC.h"
#include "kit/foundation/Console.h"
#include "kit/ui/Animation.h"
#include "kit/ui/Storyboard.h"
#include "kit/ui/ViewController.h"
#include "model/QBRingtone.h"
#include "shell/QBNavigationController.h"
#include "shell/QBURLCommand.h"

namespace {

AppDelegate* liveDelegate = nullptr;

constexpr const char* kTabBarScene = "QBTabBarController";
constexpr const char* kCallScene = "QBCallVC";

}  // namespace

AppDelegate::AppDelegate(kit::Window& window) : window_(window) {
  liveDelegate = this;
}

AppDelegate::~AppDelegate() {
  if (liveDelegate == this) liveDelegate = nullptr;
}

AppDelegate* AppDelegate::shared() {
  return liveDelegate;
}

bool AppDelegate::didFinishLaunching() {
  // Before any screen exists, so the first one to read the ringtone finds it set.
  QBRingtone::setupDefaults();
  kit::setRootViewController(window_,
                             kit::Storyboard::named(kStoryboard).instantiateInitial());
  return true;
}

void AppDelegate::showMainInterface() {
  auto tabBar = kit::Storyboard::named(kStoryboard).instantiate(kTabBarScene);
  kit::transitionCrossDissolve(window_.rootView(), kMainInterfaceFade, [&] {
    kit::setRootViewController(window_, std::move(tabBar));
  });
}

bool AppDelegate::openURL(const std::string& url) {
  const auto delay = QBURLCommand::scheduleDelay(url);
  if (!delay) return true;
  kit::ViewController* top = kit::topMostViewController();
  if (!top) return true;
  // The default phone screen, whatever style is selected: the command is a quick call.
  auto call = kit::Storyboard::named(kStoryboard).instantiate<QBCallVC>(kCallScene);
  call->setDelay(*delay);
  auto navigation = std::make_shared<QBNavigationController>(call);
  navigation->setModalPresentationStyle(kit::ModalPresentationStyle::fullScreen);
  top->present(navigation, true);
  return true;
}

void AppDelegate::willTerminate() {
  saveContext();
}

kit::ObjectStore& AppDelegate::persistentContainer() {
  if (!container_) {
    container_ = std::make_unique<kit::ObjectStore>(kStoreName);
    if (auto error = container_->loadPersistentStores()) stop(*error);
  }
  return *container_;
}

void AppDelegate::saveContext() {
  kit::ObjectContext& context = persistentContainer().mainContext();
  if (!context.hasChanges()) return;
  if (auto error = context.save()) stop(*error);
}

void AppDelegate::stop(const kit::StoreError& error) {
  const std::string message = "Unresolved error " + error.description + ", " + error.details;
  if (fatal_) {
    fatal_(message);
    return;
  }
  kit::console::fatal(message);
}
