#pragma once
// A one-text editor screen (the caller's name or label): the text in a multi-line text
// view with the keyboard focus. There is no save button: every time the screen is about
// to disappear it hands the current text to `completionBlock`, so leaving it (the back
// button, a swipe) saves, and so does every later disappearance.

#include <functional>
#include <string>

#include "kit/ui/OutletCheck.h"
#include "kit/ui/TextView.h"
#include "kit/ui/ViewController.h"

class QBTextViewVC : public kit::ViewController {
 public:
  std::string className() const override { return "QBTextViewVC"; }

  /// The text put into the editing area when the screen shows.
  std::string text;
  /// Called with the edited text each time the screen is about to disappear.
  std::function<void(const std::string&)> completionBlock;

  /// The editing area (a multi-line text view despite its name; wired by the scene).
  kit::Outlet<kit::TextView> textField;
  void declareOutlets(kit::OutletCheck& check) const;

  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;
};
