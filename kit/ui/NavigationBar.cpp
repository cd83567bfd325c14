/*
 * Builds the bar from a title label and three buttons (back, left, right), created in the
 * constructor and hidden until shown. setItem copies an item's title and optional left and right
 * bar items, and configure turns each item into the button's font, title, images and per-state
 * colours. Those colours come from the appearance or else the tint. setAppearance reapplies
 * everything, so changing the appearance or the tint restyles the buttons already shown.
 * layoutSubviews places the buttons in one row below topInset_ and centres the title between them,
 * and draw adds a bottom hairline.
 */
#include "kit/ui/NavigationBar.h"

#include <cairo.h>

#include <algorithm>

#include "kit/ui/Screen.h"

namespace kit {

namespace {

constexpr double kSideMargin = 16;       // text buttons from the bar's edges
constexpr double kBackButtonWidth = 44;  // the chevron's touch target
constexpr double kTitleGap = 8;          // between the title and the buttons
constexpr double kButtonFontSize = 17;
constexpr Size kChevronSize{13, 21};
constexpr Size kPlusSize{20, 20};

enum class Glyph { chevron, plus };

// The chevron and the plus are drawn, not loaded: they follow the button colour exactly
// and stay sharp at every screen scale.
Image glyphImage(Glyph glyph, Color color) {
  const Size size = glyph == Glyph::chevron ? kChevronSize : kPlusSize;
  // Drawn at the main screen's scale, so the glyph stays sharp there.
  Canvas canvas(size, Screen::main().scale());
  cairo_t* cr = canvas.context();
  cairo_set_source_rgba(cr, color.r, color.g, color.b, color.a);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  if (glyph == Glyph::chevron) {
    cairo_set_line_width(cr, 3);
    // The chevron points left, from top right to middle left to bottom right. Its ends sit 2
    // points inside the canvas, so the round caps of the 3-point line (1.5 points of half-width)
    // are not cut off.
    cairo_move_to(cr, size.width - 2, 2);
    cairo_line_to(cr, 2.5, size.height / 2);
    cairo_line_to(cr, size.width - 2, size.height - 2);
  } else {
    cairo_set_line_width(cr, 2.2);
    // The plus's ends sit 1.5 points in, clearing the 1.1-point half-width of its stroke.
    cairo_move_to(cr, size.width / 2, 1.5);
    cairo_line_to(cr, size.width / 2, size.height - 1.5);
    cairo_move_to(cr, 1.5, size.height / 2);
    cairo_line_to(cr, size.width - 1.5, size.height / 2);
  }
  cairo_stroke(cr);
  return canvas.snapshot();
}

Color withAlphaScaled(Color color, double factor) {
  // Only alpha changes: an opaque colour scaled by 0.25 gets alpha 0.25.
  color.a *= factor;
  return color;
}

std::string systemTitle(BarButtonItem::System system) {
  switch (system) {
    case BarButtonItem::System::cancel:
      return "Cancel";
    case BarButtonItem::System::done:
      return "Done";
    case BarButtonItem::System::add:
    // add and none give no title: add shows a plus image, and configure uses the item's own title
    // for none.
    case BarButtonItem::System::none:
      break;
  }
  return {};
}

}  // namespace

NavigationBar::NavigationBar()
    : titleLabel_(make<Label>()),
      backButton_(make<Button>()),
      leftButton_(make<Button>()),
      rightButton_(make<Button>()) {
  setName("navigationBar");
  titleLabel_->setName("navigationTitle");
  titleLabel_->setTextAlignment(TextAlignment::center);
  titleLabel_->setAdjustsFontSizeToFitWidth(true);
  titleLabel_->setMinimumScaleFactor(0.7);
  backButton_->setName("barBack");
  leftButton_->setName("barLeft");
  rightButton_->setName("barRight");
  addSubview(titleLabel_);
  // Every button starts hidden; setItem and configure decide which ones show.
  for (auto* button : {backButton_.get(), leftButton_.get(), rightButton_.get()}) {
    button->setHidden(true);
    addSubview(button->self<Button>());
  }
  // The actions find the bar through the button's superview: a released bar leaves them
  // with nothing to do instead of a dangling pointer.
  backButton_->addAction(ControlEvent::touchUpInside, [](Control& button) {
    auto* bar = dynamic_cast<NavigationBar*>(button.superview());
    if (!bar || !bar->backAction_) return;
    // The action is copied before it runs, so the running copy stays valid even if the action
    // replaces backAction_ while it executes.
    auto action = bar->backAction_;
    action();
  });
  // Builds one handler per side from a member pointer. Left and right share the code, yet each tap
  // reads the item stored at that moment.
  auto itemAction = [](std::optional<BarButtonItem> NavigationBar::*side) {
    return [side](Control& button) {
      auto* bar = dynamic_cast<NavigationBar*>(button.superview());
      if (!bar || !(bar->*side) || !(bar->*side)->action) return;
      auto action = (bar->*side)->action;
      action();
    };
  };
  leftButton_->addAction(ControlEvent::touchUpInside, itemAction(&NavigationBar::leftItem_));
  rightButton_->addAction(ControlEvent::touchUpInside, itemAction(&NavigationBar::rightItem_));
  // Applying the default appearance here gives the back button its chevron images before any item
  // is set.
  setAppearance(appearance_);
}

void NavigationBar::setAppearance(const NavigationBarAppearance& appearance) {
  appearance_ = appearance;
  setBackgroundColor(appearance.backgroundColor);
  titleLabel_->setTextColor(appearance.titleColor);
  titleLabel_->setFont(appearance.titleFont);
  configure(*leftButton_, leftItem_);
  configure(*rightButton_, rightItem_);
  styleBackButton();
  setNeedsDisplay();
  setNeedsLayout();
}

void NavigationBar::setTintColor(std::optional<Color> color) {
  View::setTintColor(color);
  // Reapplies the appearance because the button colours fall back to the tint when the appearance
  // sets no button colour.
  setAppearance(appearance_);
}

void NavigationBar::setTopInset(double inset) {
  if (inset == topInset_) return;
  topInset_ = inset;
  setNeedsLayout();
}

void NavigationBar::setItem(const NavigationItem& item, bool showsBackButton) {
  titleLabel_->setText(item.title);
  leftItem_ = item.leftItem;
  rightItem_ = item.rightItem;
  configure(*leftButton_, leftItem_);
  configure(*rightButton_, rightItem_);
  // A left item takes the back button's place, so both never share the left side.
  backButton_->setHidden(!showsBackButton || leftItem_.has_value());
  setNeedsLayout();
}

// Any string other than "left", "right" or "back" gives nullptr.
Button* NavigationBar::button(std::string_view side) const {
  if (side == "left") return leftButton();
  if (side == "right") return rightButton();
  if (side == "back") return backButton();
  return nullptr;
}

std::optional<std::string> NavigationBar::leftLabel() const {
  if (!leftButton() || !leftItem_) return std::nullopt;
  return leftItem_->label();
}

std::optional<std::string> NavigationBar::rightLabel() const {
  if (!rightButton() || !rightItem_) return std::nullopt;
  return rightItem_->label();
}

Color NavigationBar::buttonColor(ControlState state) const {
  // Appearance colours win. Otherwise the states are derived from the normal colour: with an
  // opaque tint, highlighted gets alpha 0.25 and disabled gets alpha 0.35.
  const Color normal = appearance_.buttonColor.value_or(tintColor());
  switch (state) {
    case ControlState::highlighted:
      return appearance_.buttonHighlightedColor.value_or(withAlphaScaled(normal, 0.25));
    case ControlState::disabled:
      return appearance_.buttonDisabledColor.value_or(withAlphaScaled(normal, 0.35));
    case ControlState::normal:
    case ControlState::selected:
      break;
  }
  return normal;
}

void NavigationBar::configure(Button& button, const std::optional<BarButtonItem>& item) {
  // A missing item hides the button and leaves its other settings untouched.
  button.setHidden(!item.has_value());
  if (!item) return;
  const bool bold = item->system == BarButtonItem::System::done;
  button.setFont(Font::system(kButtonFontSize, bold ? FontWeight::semibold : FontWeight::regular));
  button.setTitle(item->system == BarButtonItem::System::none ? item->title
                                                              : systemTitle(item->system));
  std::optional<Image> normalImage, highlightedImage, disabledImage;
  // The plus is drawn anew in each state's colour, because it is not rendered as a template. An
  // item's own image is shared by all states and tinted as a template.
  if (item->system == BarButtonItem::System::add) {
    normalImage = glyphImage(Glyph::plus, buttonColor(ControlState::normal));
    highlightedImage = glyphImage(Glyph::plus, buttonColor(ControlState::highlighted));
    disabledImage = glyphImage(Glyph::plus, buttonColor(ControlState::disabled));
  } else if (item->image) {
    normalImage = highlightedImage = disabledImage = item->image;
  }
  button.setImageRendersAsTemplate(item->image.has_value() &&
                                   item->system != BarButtonItem::System::add);
  button.setTintColor(buttonColor(ControlState::normal));
  button.setImage(normalImage, ControlState::normal);
  button.setImage(highlightedImage, ControlState::highlighted);
  button.setImage(disabledImage, ControlState::disabled);
  for (auto state : {ControlState::normal, ControlState::highlighted, ControlState::disabled}) {
    button.setTitleColor(buttonColor(state), state);
  }
  button.setEnabled(item->enabled);
}

void NavigationBar::styleBackButton() {
  for (auto state : {ControlState::normal, ControlState::highlighted, ControlState::disabled}) {
    // The chevron is redrawn for every state each time the appearance is applied, so it follows
    // the current button colours.
    backButton_->setImage(glyphImage(Glyph::chevron, buttonColor(state)), state);
  }
}

void NavigationBar::layoutSubviews() {
  View::layoutSubviews();
  const Rect row = Rect::make(0, topInset_, bounds().width(), kRowHeight);
  double leftEdge = 0;   // how far the left side's buttons reach in
  double rightEdge = 0;  // how far the right side's buttons reach in
  if (!backButton_->isHidden()) {
    // The back button sits 4 points from the left edge and is 44 points wide, so leftEdge becomes
    // 48.
    backButton_->setFrame(Rect::make(row.minX() + 4, row.minY(), kBackButtonWidth, kRowHeight));
    leftEdge = backButton_->frame().maxX();
  }
  // A button is as wide as its content but never wider than 120 points.
  auto widthOf = [](Button& button) { return std::min(button.sizeThatFits({}).width, 120.0); };
  if (!leftButton_->isHidden()) {
    const double width = widthOf(*leftButton_);
    leftButton_->setFrame(Rect::make(row.minX() + kSideMargin, row.minY(), width, kRowHeight));
    // When the left button shows, it replaces the back button's reach, since setItem hides the
    // back button whenever a left item exists.
    leftEdge = leftButton_->frame().maxX();
  }
  if (!rightButton_->isHidden()) {
    const double width = widthOf(*rightButton_);
    rightButton_->setFrame(
        Rect::make(row.maxX() - kSideMargin - width, row.minY(), width, kRowHeight));
    rightEdge = row.maxX() - rightButton_->frame().minX();
  }
  // The title stays centred on the bar, as wide as the wider side allows.
  const double inset = std::max(leftEdge, rightEdge) + kTitleGap;
  titleLabel_->setFrame(Rect::make(row.minX() + inset, row.minY(),
                                   std::max(0.0, row.width() - 2 * inset), kRowHeight));
}

void NavigationBar::draw(Canvas& canvas, const Rect& bounds) {
  // A fully transparent shadow colour draws nothing.
  if (appearance_.shadowColor.a <= 0) return;
  // One device pixel thick: 1/3 point at scale 3, and never more than 1 point, since scales below
  // 1 also give 1 point.
  const double hairline = 1.0 / std::max(1.0, canvas.scale());
  canvas.fillRect(Rect::make(bounds.minX(), bounds.maxY() - hairline, bounds.width(), hairline),
                  appearance_.shadowColor);
}

}  // namespace kit
