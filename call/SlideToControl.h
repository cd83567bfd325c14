#pragma once
// A slide control: a circular thumb on a pill-shaped track under a shimmering caption.
// The finger drags the thumb from the left end; reaching the right end completes the
// slide, which the delegate hears once, and the thumb stays there. Letting go earlier
// (or leaving the track above or below) slides the thumb back to the start over 0.2 s;
// dragging left past the start puts it there at once and ends the gesture.
//
// The content (track, shimmer view, thumb with its icon, the thumb's leading constraint)
// comes from the interface file "SlideToControl", which wires the outlets below. The
// caption label is made here and given to the shimmer view.

#include <functional>
#include <memory>
#include <string>

#include "call/SlideToControlDelegate.h"
#include "kit/ui/Control.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/LayoutConstraint.h"
#include "kit/ui/ShimmerView.h"
#include "kit/ui/VisualEffectView.h"

class SlideToControl : public kit::Control {
 public:
  /// The gap between the thumb and the track's edges, in points.
  static constexpr double thumbPadding = 4;

  /// Builds the content of the interface file for `owner`, wires the owner's outlets and
  /// returns the content view.
  using InterfaceLoader = std::function<std::shared_ptr<kit::View>(SlideToControl& owner)>;
  /// Installs the loader of the interface file "SlideToControl" (the scene library does).
  static void setInterfaceLoader(InterfaceLoader loader);

  /// Both load the interface file; a missing file or outlet stops the app.
  SlideToControl();
  explicit SlideToControl(const kit::Rect& frame);
  std::string className() const override { return "SlideToControl"; }

  // outlets, wired by the interface file
  kit::Outlet<kit::VisualEffectView> viewBackground;
  kit::Outlet<kit::ShimmerView> viewShimmering;
  kit::Outlet<kit::View> thumbView;
  kit::Outlet<kit::ImageView> thumbImageView;
  std::weak_ptr<kit::LayoutConstraint> leadingThumbConstraint;
  /// Hears the completed slide.
  std::weak_ptr<SlideToControlDelegate> delegate;

  /// The caption (made when the control is set up; it lives in the shimmer view).
  kit::Label& textLabel() { return *textLabel_; }
  /// The content view loaded from the interface file.
  kit::View& contentView() { return *view_; }

  // styling, each forwarded to its part
  kit::Color thumbColor() const;
  void setThumbColor(kit::Color color);
  kit::Color bgColor() const { return view_->backgroundColor(); }
  void setBgColor(kit::Color color) { view_->setBackgroundColor(color); }
  kit::Color labelColor() const { return textLabel_->textColor(); }
  void setLabelColor(kit::Color color) { textLabel_->setTextColor(color); }
  const std::string& labelText() const { return textLabel_->text(); }
  void setLabelText(std::string text) { textLabel_->setText(std::move(text)); }
  double labelFontSize() const { return textLabel_->font().size; }
  void setLabelFontSize(double size) { textLabel_->setFont(kit::Font::system(size)); }

  /// The thumb's leading distance at which the slide is complete.
  double endXPoint() const { return endXPoint_; }
  /// False while a completed slide or a drag past the start ends the gesture without
  /// the animation back.
  bool isAnimaionEnabled() const { return isAnimaionEnabled_; }

  bool beginTracking(const kit::Touch& touch) override;
  bool continueTracking(const kit::Touch& touch) override;
  void endTracking(const kit::Touch& touch) override;
  void cancelTracking(const kit::Touch& touch) override;
  void layoutSubviews() override;

 private:
  void setupView();
  /// True when `point` (content view coordinates) lies strictly inside the thumb.
  bool isTouchInsideThumb(kit::Point point) const;
  /// Moves the thumb's leading edge to `x` and lays the content out at once.
  void placeThumb(double x);
  /// Ends the gesture from continueTracking(): the same ending as a lifted finger.
  bool finishTracking(const kit::Touch& touch);

  std::shared_ptr<kit::View> view_;
  std::shared_ptr<kit::Label> textLabel_;
  double endXPoint_ = 0;
  double locationInThumb_ = 0;
  bool isAnimaionEnabled_ = true;
};
