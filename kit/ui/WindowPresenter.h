#pragma once
// The controllers of one window: the root controller and the chain of controllers
// presented modally above it (root -> presented -> presented ...). It places their views in
// the window's root view (each presented view above the one before), slides presented
// views up from below the screen and back down, keeps the appearance calls balanced, hides
// the views a finished full-screen presentation covers, and answers the window's chrome
// questions from the top-most controller, re-reading them only on request.
//
// The presenter lives as long as the window's root view (the root view's layout handler
// owns it), so nothing here outlives the window.

#include <functional>
#include <memory>
#include <vector>

#include "kit/ui/ViewController.h"
#include "kit/ui/Window.h"

namespace kit {

class WindowPresenter {
 public:
  static constexpr double kPresentDuration = 0.4;
  static constexpr double kDismissDuration = 0.35;

  explicit WindowPresenter(Window& window);
  WindowPresenter(const WindowPresenter&) = delete;
  WindowPresenter& operator=(const WindowPresenter&) = delete;

  /// The window's presenter, created (and made the window's chrome provider) on first use.
  static WindowPresenter& install(Window& window);
  /// The window's presenter if it has one.
  static WindowPresenter* find(const Window& window);
  /// The presenter of the window `controller` is shown in (else of the current window).
  static WindowPresenter* forController(const ViewController& controller);

  /// Replaces the root controller (anything presented over the old one goes at once).
  void setRoot(std::shared_ptr<ViewController> root);
  ViewController* root() const { return root_.get(); }
  /// The last controller of the presentation chain (the root when nothing is presented).
  ViewController* topMost() const;

  /// Presents `controller` over the top of the chain that `from` is in.
  void present(ViewController& from, std::shared_ptr<ViewController> controller, bool animated,
               std::function<void()> completion);
  /// Dismisses what `from` (or the container it is in) presented, or else `from` itself,
  /// with everything presented above.
  void dismiss(ViewController& from, bool animated, std::function<void()> completion);

  /// The preferences last read (what the window draws).
  ChromePreferences chrome() const { return chrome_; }
  /// Re-reads the status bar preferences (hidden, style) from the top controller.
  void refreshStatusBar();
  /// Re-reads the home indicator preference from the top controller.
  void refreshHomeIndicator();
  /// Re-reads all of them (after a transition changed the top controller).
  void refreshChrome();

 private:
  /// The chain from the root to the top-most presented controller.
  std::vector<ViewController*> chain() const;
  /// Lays out every controller view of the window (the root view's layout handler).
  void layoutControllers(View& rootView);
  /// Hides the views that a finished full-screen presentation covers, shows the others.
  void updateCoveredViews();
  void finishPresent(const std::shared_ptr<ViewController>& presenter,
                     const std::shared_ptr<ViewController>& presented,
                     const std::function<void()>& completion);
  void finishDismiss(const std::shared_ptr<ViewController>& presenter,
                     const std::vector<std::shared_ptr<ViewController>>& leaving,
                     const std::function<void()>& completion);
  Rect screenBounds() const;

  Window& window_;
  std::shared_ptr<ViewController> root_;
  // Dismissed controllers whose views still slide away (laid out until they are gone).
  std::vector<std::shared_ptr<ViewController>> leaving_;
  ChromePreferences chrome_;
};

}  // namespace kit
