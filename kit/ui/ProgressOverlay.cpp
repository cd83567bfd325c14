/*
 * Builds a dimmed full-window overlay with a centered panel. It is shown by fading it in on top of
 * the window's root view, and dismissed by fading it out and detaching it. A text change only
 * updates the label and asks for layout; layoutSubviews then sizes the panel around the spinner
 * and label and centers both inside it.
 */
#include "kit/ui/ProgressOverlay.h"

#include <algorithm>
#include <utility>

#include "kit/ui/ActivityIndicatorView.h"
#include "kit/ui/Animation.h"
#include "kit/ui/Label.h"
#include "kit/ui/Window.h"

namespace kit {

namespace {

constexpr double kPanelSize = 120;  // a square panel for the spinner alone
constexpr double kPanelMaxWidth = 260;
constexpr double kPanelPadding = 16;
constexpr double kTextGap = 12;
const Color kDimColor = Color::white(0, 0.35);
const Color kPanelColor = Color::white(0.1, 0.85);

}  // namespace

ProgressOverlay::ProgressOverlay() {
  setName("progressOverlay");
  setBackgroundColor(kDimColor);
  panel_ = make<View>();
  panel_->setBackgroundColor(kPanelColor);
  panel_->layer().setCornerRadius(14);
  spinner_ = make<ActivityIndicatorView>(ActivityIndicatorStyle::large);
  spinner_->setColor(Color::whiteColor());
  label_ = make<Label>();
  label_->setName("progressText");
  label_->setTextColor(Color::whiteColor());
  label_->setFont(Font::system(15, FontWeight::medium));
  label_->setTextAlignment(TextAlignment::center);
  label_->setNumberOfLines(3);
  panel_->addSubview(spinner_);
  panel_->addSubview(label_);
  addSubview(panel_);
}

std::shared_ptr<ProgressOverlay> ProgressOverlay::show(Window& window, std::string text) {
  auto overlay = make<ProgressOverlay>();
  overlay->setText(std::move(text));
  // The overlay fills the root view and follows its resizing; added last, it lies above the root's
  // existing subviews.
  overlay->setFrame(window.rootView().bounds());
  overlay->setAutoresizingMask(AutoresizingMask::fill());
  window.rootView().addSubview(overlay);
  overlay->spinner_->startAnimating();
  overlay->setAlpha(0);
  animate(kFadeDuration, [&] { overlay->setAlpha(1); });
  return overlay;
}

void ProgressOverlay::dismiss() {
  // A second dismiss returns here, so the fade and removal run once.
  if (dismissed_) return;
  dismissed_ = true;
  // The overlay stops taking touches at once, while it fades.
  setUserInteractionEnabled(false);
  std::weak_ptr<ProgressOverlay> weak = self<ProgressOverlay>();
  animate(
      kFadeDuration, [this] { setAlpha(0); },
      [weak](bool) {
        auto overlay = weak.lock();
        if (!overlay) return;
        overlay->spinner_->stopAnimating();
        overlay->removeFromSuperview();
      });
}

const std::string& ProgressOverlay::text() const {
  return label_->text();
}

void ProgressOverlay::setText(std::string text) {
  label_->setText(std::move(text));
  // An empty text hides the label, and the panel falls back to its square size at the next layout.
  label_->setHidden(label_->text().empty());
  setNeedsLayout();
}

void ProgressOverlay::layoutSubviews() {
  View::layoutSubviews();
  const Rect area = bounds();
  const Size spinnerSize = spinner_->sizeThatFits({});
  double width = kPanelSize, height = kPanelSize;
  Size textSize;
  if (!label_->text().empty()) {
    // Example, with a spinner 37 high and text measuring 150 by 36: width clamps 182 into 120 to
    // 260, height is max(120, 32+37+12+36+8) = 125, content is 85 high, so the spinner sits at y
    // 20 and the label at 69.
    textSize = label_->sizeThatFits({kPanelMaxWidth - 2 * kPanelPadding, 0});
    width = std::clamp(textSize.width + 2 * kPanelPadding, kPanelSize, kPanelMaxWidth);
    height = std::max(kPanelSize,
                      kPanelPadding * 2 + spinnerSize.height + kTextGap + textSize.height + 8);
  }
  panel_->setFrame(Rect::make(area.midX() - width / 2, area.midY() - height / 2, width, height));
  const double contentHeight =
      spinnerSize.height + (textSize.height > 0 ? kTextGap + textSize.height : 0);
  const double top = (height - contentHeight) / 2;
  spinner_->setFrame(
      Rect::make((width - spinnerSize.width) / 2, top, spinnerSize.width, spinnerSize.height));
  label_->setFrame(Rect::make(kPanelPadding, top + spinnerSize.height + kTextGap,
                              width - 2 * kPanelPadding, textSize.height));
}

}  // namespace kit
