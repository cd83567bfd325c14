#pragma once
// A "please wait" overlay: a dimmed layer over the whole window with a rounded dark panel
// in the middle holding a spinner and an optional line of text. While it is shown it takes
// every touch, so nothing under it can be tapped. It fades in when shown and fades out
// when dismissed, then leaves the window.

#include <memory>
#include <string>

#include "kit/ui/View.h"

namespace kit {

class ActivityIndicatorView;
class Label;

class ProgressOverlay : public View {
 public:
  ProgressOverlay();
  std::string className() const override { return "ProgressOverlay"; }

  static constexpr double kFadeDuration = 0.2;

  /// Shows an overlay with `text` (none when empty) on top of everything in `window`; the
  /// window holds it until dismiss().
  static std::shared_ptr<ProgressOverlay> show(Window& window, std::string text = {});
  /// Fades the overlay out and removes it from the window (again: nothing).
  void dismiss();
  bool isDismissed() const { return dismissed_; }

  const std::string& text() const;
  void setText(std::string text);

  void layoutSubviews() override;
  // Touches stop here: the screen under the overlay sees none of them.
  void touchesBegan(const Touch& touch) override { (void)touch; }
  void touchesMoved(const Touch& touch) override { (void)touch; }
  void touchesEnded(const Touch& touch) override { (void)touch; }
  void touchesCancelled(const Touch& touch) override { (void)touch; }

 private:
  std::shared_ptr<View> panel_;
  std::shared_ptr<ActivityIndicatorView> spinner_;
  std::shared_ptr<Label> label_;
  bool dismissed_ = false;
};

}  // namespace kit
