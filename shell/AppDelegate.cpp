/*
 * Holds the window and the lazily opened object store, and registers itself in liveDelegate so
 * shared() can reach it. Launch writes ringtone defaults and shows the initial scene;
 * showMainInterface() later swaps in the tab bar. openURL() parses the schedule command, applies
 * any preset, then presents a default call screen over the top-most controller. Store load and
 * save failures go through stop(), which calls the fatal handler when one is set and the console's
 * fatal otherwise.
 */
#include "shell/AppDelegate.h"

#include "call/QBCallVC.h"
#include "kit/foundation/Console.h"
#include "kit/ui/Animation.h"
#include "kit/ui/Storyboard.h"
#include "kit/ui/ViewController.h"
#include "model/QBPresetStore.h"
#include "model/QBRingtone.h"
#include "shell/QBNavigationController.h"
#include "shell/QBURLCommand.h"

namespace {

// Set by the constructor and cleared by the destructor only while it still points at that
// delegate, so destroying an older delegate leaves a newer one registered.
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
  kit::setRootViewController(window_, kit::Storyboard::named(kStoryboard).instantiateInitial());
  return true;
}

void AppDelegate::showMainInterface() {
  auto tabBar = kit::Storyboard::named(kStoryboard).instantiate(kTabBarScene);
  kit::transitionCrossDissolve(window_.rootView(), kMainInterfaceFade,
                               [&] { kit::setRootViewController(window_, std::move(tabBar)); });
}

bool AppDelegate::openURL(const std::string& url) {
  const auto delay = QBURLCommand::scheduleDelay(url);
  if (!delay) return true;
  // With no controller to present on, the URL is accepted but nothing happens, and the preset is
  // not applied either.
  kit::ViewController* top = kit::topMostViewController();
  if (!top) return true;
  // The preset goes into the stores before the call screen is instantiated.
  applyPresetOf(url);
  // The default phone screen, whatever style is selected: the command is a quick call.
  auto call = kit::Storyboard::named(kStoryboard).instantiate<QBCallVC>(kCallScene);
  call->setDelay(*delay);
  auto navigation = std::make_shared<QBNavigationController>(call);
  navigation->setModalPresentationStyle(kit::ModalPresentationStyle::fullScreen);
  top->present(navigation, true);
  return true;
}

void AppDelegate::applyPresetOf(std::string_view url) {
  const auto parameter = QBURLCommand::presetParameter(url);
  if (!parameter) return;
  // The console shows the parameter as it came, never the decoded name, which could hold
  // anything; URLs from outside are printable ASCII already, a script's need not be.
  std::string shown = "\"" + std::string(*parameter) + "\"";
  // A tab or any byte of a multi-byte character becomes '?', so the parameter a<tab>b is logged as
  // "a?b", quotes included.
  for (auto& c : shown) {
    if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) > 0x7E) c = '?';
  }
  const auto name = QBURLCommand::decodePresetName(*parameter);
  if (!name) {
    kit::console::log("URL: the preset " + shown +
                      " is not a percent-encoded name; the call rings with the current set-up");
    return;
  }
  const auto missing = QBPresetStore::apply(*name);
  // An absent result means no preset has that name; an empty list means every part was applied,
  // and the loop below logs nothing.
  if (!missing) {
    kit::console::log("URL: no preset named " + shown + "; the call rings with the current set-up");
    return;
  }
  for (const auto& part : *missing) {
    kit::console::log("URL: the preset " + shown + " is missing " + QBPresetStore::describe(part) +
                      "; the rest was applied");
  }
}

void AppDelegate::willTerminate() {
  saveContext();
}

kit::ObjectStore& AppDelegate::persistentContainer() {
  if (!container_) {
    container_ = std::make_unique<kit::ObjectStore>(kStoreName);
    // If a fatal handler returns, the store stays created, and later calls return it without
    // loading again.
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
