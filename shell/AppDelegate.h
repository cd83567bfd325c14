#pragma once
// The application's delegate: first-launch defaults, the launch scene replaced by the tab
// bar with a short cross-fade, the zquibo3 URL command that stages a call from outside,
// and the object store saved when the app ends. One lives for the app's whole run; the
// launch screen finds it through shared().

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "kit/services/ObjectStore.h"
#include "kit/ui/Window.h"

class AppDelegate {
 public:
  /// The cross-fade from the launch screen to the tab bar.
  static constexpr double kMainInterfaceFade = 0.15;
  /// The storyboard every scene comes from.
  static constexpr const char* kStoryboard = "Main";
  /// The object store's name.
  static constexpr const char* kStoreName = "Quibo3";

  explicit AppDelegate(kit::Window& window);
  ~AppDelegate();
  AppDelegate(const AppDelegate&) = delete;
  AppDelegate& operator=(const AppDelegate&) = delete;

  /// The delegate of the running app; nothing before one is made or after it is gone.
  static AppDelegate* shared();

  /// Writes the first-launch defaults and shows the storyboard's initial scene; true.
  bool didFinishLaunching();
  /// The URL command: a zquibo3 "schedule=N" URL presents a default-style call screen
  /// ringing after N seconds over whatever is on top; anything else is ignored. Always true.
  /// A "&preset=NAME" ending the URL applies that preset first; a name that is not one,
  /// or a part of the preset whose file is gone, is one console line and the call rings
  /// with what the stores hold.
  bool openURL(const std::string& url);
  /// Saves the object store.
  void willTerminate();

  /// Replaces the window's root with the tab bar, cross-fading from what showed.
  void showMainInterface();
  /// Saves the store's main context when it has changes; a failure stops the app.
  void saveContext();
  /// The object store, created and loaded on first use; a failure stops the app.
  kit::ObjectStore& persistentContainer();

  kit::Window& window() { return window_; }

  /// What stops the app on an unrecoverable store fault (tests catch it instead).
  using FatalHandler = std::function<void(std::string_view message)>;
  void setFatalHandler(FatalHandler handler) { fatal_ = std::move(handler); }

 private:
  void applyPresetOf(std::string_view url);
  void stop(const kit::StoreError& error);

  kit::Window& window_;
  std::unique_ptr<kit::ObjectStore> container_;
  FatalHandler fatal_;
};
