#pragma once
// The bar at the top of a navigation controller: a background that reaches up under the
// status bar, a hairline along its lower edge, and a 44-point row holding the title
// (centred), a back chevron or a left button, and a right button. System items draw as
// the phone does: "Cancel" in the regular weight, "Done" in semibold, Add as a "+" glyph;
// the back button is the chevron alone, without a title.
//
// Button colours come from the appearance; where it names none, from the bar's tint
// colour (highlighted and disabled buttons dim it).

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "kit/ui/Button.h"
#include "kit/ui/Label.h"
#include "kit/ui/View.h"
#include "kit/ui/ViewController.h"

namespace kit {

/// How a navigation bar looks, as a value (per controller or class-wide).
struct NavigationBarAppearance {
  Color backgroundColor = Color::white(0.97);
  /// The hairline under the bar; clear for none.
  Color shadowColor = Color::separator();
  Color titleColor = Color::black();
  Font titleFont = Font::system(17, FontWeight::semibold);
  /// Bar button colours; unset: the tint colour, dimmed when highlighted or disabled.
  std::optional<Color> buttonColor;
  std::optional<Color> buttonHighlightedColor;
  std::optional<Color> buttonDisabledColor;
  bool operator==(const NavigationBarAppearance&) const = default;
};

class NavigationBar : public View {
 public:
  /// The height of the row under the status bar band.
  static constexpr double kRowHeight = 44;

  NavigationBar();
  std::string className() const override { return "NavigationBar"; }

  const NavigationBarAppearance& appearance() const { return appearance_; }
  void setAppearance(const NavigationBarAppearance& appearance);
  /// The tint for bar buttons (restyles the buttons, unlike View::setTintColor).
  void setTintColor(std::optional<Color> color);
  /// The height of the status-bar band above the row.
  double topInset() const { return topInset_; }
  void setTopInset(double inset);
  /// Shows `item`; with `showsBackButton` the chevron stands on the left unless the item
  /// has a left button of its own.
  void setItem(const NavigationItem& item, bool showsBackButton);
  /// Runs when the back chevron is tapped.
  void setBackAction(std::function<void()> action) { backAction_ = std::move(action); }

  /// The title shown now.
  const std::string& title() const { return titleLabel_->text(); }
  Label& titleLabel() { return *titleLabel_; }
  /// The buttons shown now (nothing when the side is empty).
  Button* backButton() const { return visible(backButton_); }
  Button* leftButton() const { return visible(leftButton_); }
  Button* rightButton() const { return visible(rightButton_); }
  /// The button shown on `side` ("left", "right" or "back"), for scripts.
  Button* button(std::string_view side) const;
  /// What the left and right buttons say ("Cancel", "Done", "Add", a title).
  std::optional<std::string> leftLabel() const;
  std::optional<std::string> rightLabel() const;

  /// The bar's full height for a top inset (band + row).
  static double heightFor(double topInset) { return topInset + kRowHeight; }

  void layoutSubviews() override;
  void draw(Canvas& canvas, const Rect& bounds) override;

 private:
  static Button* visible(const std::shared_ptr<Button>& button) {
    return button && !button->isHidden() ? button.get() : nullptr;
  }
  /// Fills `button` from `item` (or hides it when there is no item).
  void configure(Button& button, const std::optional<BarButtonItem>& item);
  void styleBackButton();
  Color buttonColor(ControlState state) const;

  NavigationBarAppearance appearance_;
  double topInset_ = 0;
  std::shared_ptr<Label> titleLabel_;
  std::shared_ptr<Button> backButton_;
  std::shared_ptr<Button> leftButton_;
  std::shared_ptr<Button> rightButton_;
  std::optional<BarButtonItem> leftItem_;
  std::optional<BarButtonItem> rightItem_;
  std::function<void()> backAction_;
};

}  // namespace kit
