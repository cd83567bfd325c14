/*
 * Keeps one button per tab item and restyles them all whenever the items, the selection or a tint
 * changes. The selection changes only through setSelectedIndex or setItems. A tap only calls
 * onSelect_ with the tab's index, leaving the selection to the handler, and draw() paints the top
 * hairline.
 */
#include "kit/ui/TabBar.h"

#include <algorithm>

namespace kit {

namespace {

constexpr double kIconSize = 28;

}  // namespace

TabBar::TabBar() {
  setName("tabBar");
  setBackgroundColor(Color::whiteColor());
}

void TabBar::setItems(std::vector<TabBarItem> items) {
  for (auto& button : buttons_) button->removeFromSuperview();
  buttons_.clear();
  items_ = std::move(items);
  for (std::size_t i = 0; i < items_.size(); ++i) {
    auto button = make<Button>();
    button->setName("tab" + std::to_string(i));
    button->setImageRendersAsTemplate(true);
    button->imageView().setContentMode(ContentMode::aspectFit);
    const int index = static_cast<int>(i);
    // Found through the superview when tapped: a released bar leaves nothing to call.
    button->addAction(ControlEvent::touchUpInside, [index](Control& control) {
      auto* bar = dynamic_cast<TabBar*>(control.superview());
      if (!bar || !bar->onSelect_) return;
      auto onSelect = bar->onSelect_;
      onSelect(index);
    });
    addSubview(button);
    buttons_.push_back(std::move(button));
  }
  // This keeps the selection in range for the new items: selection 4 with three items becomes 2,
  // and no items gives 0.
  selected_ = std::clamp(selected_, 0, std::max(0, static_cast<int>(items_.size()) - 1));
  restyle();
  setNeedsLayout();
}

void TabBar::setSelectedIndex(int index) {
  if (index == selected_ || index < 0 || index >= static_cast<int>(items_.size())) return;
  selected_ = index;
  restyle();
}

void TabBar::setSelectedTint(Color color) {
  if (color == selectedTint_) return;
  selectedTint_ = color;
  restyle();
}

void TabBar::setUnselectedTint(Color color) {
  if (color == unselectedTint_) return;
  unselectedTint_ = color;
  restyle();
}

void TabBar::setBottomInset(double inset) {
  if (inset == bottomInset_) return;
  bottomInset_ = inset;
  setNeedsLayout();
}

Button* TabBar::button(int index) const {
  if (index < 0 || index >= static_cast<int>(buttons_.size())) return nullptr;
  return buttons_[static_cast<std::size_t>(index)].get();
}

void TabBar::restyle() {
  for (std::size_t i = 0; i < buttons_.size(); ++i) {
    const bool selected = static_cast<int>(i) == selected_;
    const TabBarItem& item = items_[i];
    Button& button = *buttons_[i];
    // The selected image shows only when the tab is selected and has one; otherwise the plain
    // image is used.
    button.setImage(selected && item.selectedImage ? item.selectedImage : item.image);
    button.setTintColor(selected ? selectedTint_ : unselectedTint_);
    button.setSelected(selected);
  }
  setNeedsDisplay();
}

void TabBar::layoutSubviews() {
  View::layoutSubviews();
  if (buttons_.empty()) return;
  const double width = bounds().width() / static_cast<double>(buttons_.size());
  // Icons get 28 of the 49-point row, with 10.5 of inset above and below; a 390-wide bar with five
  // tabs makes each button 78 wide. The buttons cover only the row, leaving the bottom band to the
  // bar's background.
  const double inset = std::max(0.0, (kRowHeight - kIconSize) / 2);
  for (std::size_t i = 0; i < buttons_.size(); ++i) {
    buttons_[i]->setFrame(Rect::make(width * static_cast<double>(i), 0, width, kRowHeight));
    buttons_[i]->setImageEdgeInsets({inset, 0, inset, 0});
  }
}

void TabBar::setShadowColor(Color color) {
  if (shadowColor_ == color) return;
  shadowColor_ = color;
  setNeedsDisplay();
}

void TabBar::draw(Canvas& canvas, const Rect& bounds) {
  if (shadowColor_.isClear()) return;
  // The hairline is one device pixel thick: a third of a point at scale 3, while scales below 1
  // still give 1 point.
  const double hairline = 1.0 / std::max(1.0, canvas.scale());
  canvas.fillRect(Rect::make(bounds.minX(), bounds.minY(), bounds.width(), hairline),
                  shadowColor_);
}

}  // namespace kit
