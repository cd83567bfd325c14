#pragma once
// The running application on a backend: the "Main" storyboard, the application delegate,
// launch (first-launch defaults, the launch scene, a URL given on the command line), the
// script verbs the app adds, and the end of the run. main() puts it on the SDL window or,
// with --headless, on the offscreen backend a script drives; tests do the same.

#include <optional>
#include <string>

#include "kit/backend/Backend.h"
#include "kit/backend/ScriptRunner.h"
#include "kit/foundation/NotificationCenter.h"
#include "shell/AppDelegate.h"

class QuiboApp {
 public:
  explicit QuiboApp(kit::Backend& backend);
  ~QuiboApp();
  QuiboApp(const QuiboApp&) = delete;
  QuiboApp& operator=(const QuiboApp&) = delete;

  /// Starts the app as the platform would: launch, then the URL it was opened with, if any.
  void launch(const std::optional<std::string>& url = std::nullopt);
  /// A URL handed over while running (another `quibo URL`, a script's `url`).
  void open(const std::string& url);
  /// Saves what must be saved before the process ends (once).
  void terminate();

  /// Adds the app's verbs to a script runner: `url URL` opens a URL as the system would;
  /// `presets` pushes the presets screen onto the navigation stack on top.
  void addScriptVerbs(kit::ScriptRunner& runner);

  AppDelegate& delegate() { return delegate_; }
  kit::Backend& backend() { return backend_; }

 private:
  kit::Backend& backend_;
  AppDelegate delegate_;
  bool terminated_ = false;
  kit::Observation presetChanges_;
};
