#pragma once
// The bar along the bottom of a tab bar controller: one icon per tab, spread evenly, in
// the selected or unselected tint, on a white bar with a hairline along its top edge. It
// is 49 points tall above the home indicator band, which the bar's colour fills too.

#include <functional>
#include <memory>
#include <vector>

#include "kit/ui/Button.h"
#include "kit/ui/View.h"
#include "kit/ui/ViewController.h"

namespace kit {

class TabBar : public View {
 public:
  /// The height of the row of icons, without the bottom band.
  static constexpr double kRowHeight = 49;

  TabBar();
  std::string className() const override { return "TabBar"; }

  /// Replaces the tabs (icons only; the titles name the buttons for automation).
  void setItems(std::vector<TabBarItem> items);
  int selectedIndex() const { return selected_; }
  void setSelectedIndex(int index);
  Color selectedTint() const { return selectedTint_; }
  void setSelectedTint(Color color);
  Color unselectedTint() const { return unselectedTint_; }
  void setUnselectedTint(Color color);
  /// The hairline along the top edge; clear for none.
  Color shadowColor() const { return shadowColor_; }
  void setShadowColor(Color color);
  /// The height of the home indicator band under the row.
  void setBottomInset(double inset);
  /// Runs with the tab's index when the user taps it.
  void setOnSelect(std::function<void(int)> onSelect) { onSelect_ = std::move(onSelect); }
  /// The button of tab `index` (nothing outside the range).
  Button* button(int index) const;

  static double heightFor(double bottomInset) { return kRowHeight + bottomInset; }

  void layoutSubviews() override;
  void draw(Canvas& canvas, const Rect& bounds) override;

 private:
  void restyle();

  std::vector<TabBarItem> items_;
  std::vector<std::shared_ptr<Button>> buttons_;
  int selected_ = 0;
  Color selectedTint_ = Color::systemBlue();
  Color unselectedTint_ = Color::systemGray();
  Color shadowColor_ = Color::separator();
  double bottomInset_ = 0;
  std::function<void(int)> onSelect_;
};

}  // namespace kit
