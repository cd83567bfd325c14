/*
 * Builds alerts and action sheets from a list of actions, lays them out and animates them in and
 * out. loadView makes a root view holding a dimmed backdrop and one or two rounded panels, then
 * creates one button per action in display order. Each action keeps a weak link to its button so
 * it can still be enabled or disabled while shown. The root's layout handler calls layout, which
 * hands off to layoutAlert or layoutSheet, and both place their rows through layoutButtons. Every
 * path that closes the alert goes through selectAction: it sets closing_, animates out, dismisses,
 * and only then runs the action's handler. Callbacks hold the controller weakly, so a released
 * alert ignores late events.
 */
#include "kit/ui/AlertController.h"

#include <algorithm>
#include <utility>

#include "kit/foundation/RunLoop.h"
#include "kit/ui/Animation.h"
#include "kit/ui/Button.h"
#include "kit/ui/GestureRecognizer.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/Screen.h"
#include "kit/ui/TextField.h"

namespace kit {

namespace {

// alert
constexpr double kAlertWidth = 270;
// Alert geometry is in points. Text and fields get the panel width minus padding on both sides:
// 270 − 2 × 16 = 238.
constexpr double kAlertPadding = 16;
constexpr double kAlertTopPadding = 20;
constexpr double kAlertRowHeight = 44;
constexpr double kFieldHeight = 30;
constexpr double kFieldSpacing = 8;
constexpr double kAlertCornerRadius = 14;
// The alert panel starts 15% larger in animateIn and shrinks to its normal size.
constexpr double kAlertStartScale = 1.15;
// action sheet
constexpr double kSheetMargin = 8;
constexpr double kSheetMaxWidth = 420;
constexpr double kSheetRowHeight = 57;
constexpr double kSheetHeaderPadding = 14;
constexpr double kSheetCornerRadius = 13;

const Color kPanelColor = Color::white(0.98, 0.97);
const Color kSeparatorColor = Color::rgb(60, 60, 67, 0.29);
const Color kPressedColor = Color::white(0, 0.08);
const Color kDisabledColor = Color::rgb(60, 60, 67, 0.3);
const Color kSheetHeaderColor = Color::rgb(60, 60, 67, 0.6);
// loadView chooses the backdrop dim by style: 30% black for alerts, 40% for sheets.
const Color kAlertDim = Color::white(0, 0.3);
const Color kSheetDim = Color::white(0, 0.4);

double hairline() {
  // Returns one device pixel in points: 0.5 at scale 2 and 1/3 at scale 3. Scales below 1 count as
  // 1, so a line is never wider than a point.
  return 1.0 / std::max(Screen::main().scale(), 1.0);
}

std::shared_ptr<Label> makeLabel(Font font, Color color) {
  auto label = make<Label>();
  label->setFont(font);
  label->setTextColor(color);
  label->setTextAlignment(TextAlignment::center);
  // Zero lines means unlimited, so long titles and messages wrap, and labelHeight measures the
  // wrapped height.
  label->setNumberOfLines(0);
  return label;
}

std::shared_ptr<View> makePanel(double cornerRadius) {
  auto panel = make<View>();
  panel->setBackgroundColor(kPanelColor);
  panel->layer().setCornerRadius(cornerRadius);
  // Clipping keeps the buttons and their highlight backgrounds inside the rounded corners.
  panel->setClipsToBounds(true);
  return panel;
}

// The height of `label` laid out in `width` (0 when it has no text).
double labelHeight(const Label& label, double width) {
  return label.text().empty() ? 0 : label.sizeThatFits({width, 0}).height;
}

}  // namespace

// --- actions

AlertController::Action::Action(std::string title, AlertActionStyle style,
                                std::function<void()> handler)
    : title_(std::move(title)), style_(style), handler_(std::move(handler)) {}

std::shared_ptr<AlertController::Action> AlertController::Action::make(
    std::string title, AlertActionStyle style, std::function<void()> handler) {
  return std::make_shared<Action>(std::move(title), style, std::move(handler));
}

void AlertController::Action::setEnabled(bool enabled) {
  // makeButton sets the weak link. Once the button is gone, only the flag changes, and makeButton
  // reads that flag the next time the views are built.
  enabled_ = enabled;
  if (auto button = button_.lock()) button->setEnabled(enabled);
}

// --- the controller

AlertController::AlertController(std::string title, std::string message, AlertControllerStyle style)
    : title_(std::move(title)), message_(std::move(message)), style_(style) {
  setModalPresentationStyle(ModalPresentationStyle::overFullScreen);
}

std::shared_ptr<AlertController> AlertController::make(std::string title, std::string message,
                                                       AlertControllerStyle style) {
  return std::make_shared<AlertController>(std::move(title), std::move(message), style);
}

void AlertController::addAction(std::shared_ptr<Action> action) {
  // A null action is ignored. The same action added twice is listed twice and gets two buttons.
  if (action) actions_.push_back(std::move(action));
}

std::shared_ptr<AlertController::Action> AlertController::addAction(std::string title,
                                                                    AlertActionStyle style,
                                                                    std::function<void()> handler) {
  auto action = Action::make(std::move(title), style, std::move(handler));
  actions_.push_back(action);
  return action;
}

void AlertController::setPreferredAction(std::shared_ptr<Action> action) {
  // Passing null clears the preference, and returnAction then falls back to the single
  // default-style action.
  preferred_ = std::move(action);
}

void AlertController::addTextField(const std::function<void(TextField&)>& configure) {
  if (style_ != AlertControllerStyle::alert) return;  // sheets have no text fields
  auto field =
      kit::make<TextField>(Rect::make(0, 0, kAlertWidth - 2 * kAlertPadding, kFieldHeight));
  field->setBorderStyle(TextFieldBorderStyle::roundedRect);
  field->setFont(Font::system(14));
  const std::size_t index = textFields_.size();
  // Fields are named by position: alertTextField, alertTextField2, alertTextField3, and so on.
  field->setName(index == 0 ? "alertTextField" : "alertTextField" + std::to_string(index + 1));
  // weak_from_this is locked and cast to reach the derived type. If the alert is not owned by a
  // shared_ptr this is empty, and return then does nothing. The closure holds the alert weakly, so
  // a field the alert owns does not keep the alert alive.
  std::weak_ptr<AlertController> weak =
      std::static_pointer_cast<AlertController>(weak_from_this().lock());
  field->returnPressed = [weak](TextField&) {
    auto alert = weak.lock();
    if (!alert) return;
    // Return does nothing when no action qualifies or that action is disabled; selectAction checks
    // enablement again anyway.
    if (auto action = alert->returnAction(); action && action->isEnabled()) {
      alert->selectAction(action);
    }
  };
  // configure runs after the name and return handler are set, so it can replace either of them.
  if (configure) configure(*field);
  textFields_.push_back(std::move(field));
}

std::shared_ptr<AlertController::Action> AlertController::cancelAction() const {
  // Finds the first cancel-style action in added order. orderedActions treats any later cancel
  // actions like ordinary ones.
  auto found = std::find_if(actions_.begin(), actions_.end(), [](const auto& action) {
    return action->style() == AlertActionStyle::cancel;
  });
  return found == actions_.end() ? nullptr : *found;
}

std::shared_ptr<AlertController::Action> AlertController::returnAction() const {
  if (preferred_) return preferred_;
  // For example, [Cancel, OK] returns OK, and [OK, Save] returns null because both are default
  // style. Destructive and cancel actions never count.
  std::shared_ptr<Action> only;
  for (const auto& action : actions_) {
    if (action->style() != AlertActionStyle::defaultStyle) continue;
    if (only) return nullptr;  // more than one: return does not guess
    only = action;
  }
  return only;
}

std::vector<std::shared_ptr<AlertController::Action>> AlertController::orderedActions() const {
  std::vector<std::shared_ptr<Action>> ordered;
  auto cancel = cancelAction();
  // Only a two-action alert puts cancel first, on the left. For example, an alert with [OK,
  // Cancel] shows [Cancel, OK], and one with [A, Cancel, B] shows [A, B, Cancel]. A sheet with [A,
  // Cancel, B] lists [A, B] here, and buildSheetPanels puts cancel in its own panel.
  const bool cancelFirst = style_ == AlertControllerStyle::alert && actions_.size() == 2;
  if (cancel && cancelFirst) ordered.push_back(cancel);
  for (const auto& action : actions_) {
    if (action != cancel) ordered.push_back(action);
  }
  // Stacked alerts show cancel last; sheets show it in its own panel (built apart).
  if (cancel && !cancelFirst && style_ == AlertControllerStyle::alert) ordered.push_back(cancel);
  return ordered;
}

// --- views

void AlertController::loadView() {
  // The root starts at the main screen's size. layout() places everything from whatever bounds the
  // root has later.
  auto root = kit::make<View>(Screen::main().bounds());
  root->setName("alert");
  backdrop_ = kit::make<View>(root->bounds());
  backdrop_->setBackgroundColor(style_ == AlertControllerStyle::alert ? kAlertDim : kSheetDim);
  root->addSubview(backdrop_);
  std::weak_ptr<AlertController> weak =
      std::static_pointer_cast<AlertController>(weak_from_this().lock());
  if (style_ == AlertControllerStyle::actionSheet) {
    backdrop_->addGestureRecognizer(
        std::make_shared<TapGestureRecognizer>(1, [weak](GestureRecognizer&) {
          // selectAction ignores a null cancel action, so tapping the backdrop of a sheet without
          // one leaves it open.
          if (auto alert = weak.lock()) alert->selectAction(alert->cancelAction());
        }));
    buildSheetPanels();
  } else {
    buildAlertPanel();
  }
  // The panels are added after the backdrop, so they draw over it.
  root->addSubview(panel_);
  if (cancelPanel_) root->addSubview(cancelPanel_);
  // Frames are computed whenever the root lays out, not here. The handler holds the controller
  // weakly because the controller holds the root.
  root->setLayoutHandler([weak](View& view) {
    if (auto alert = weak.lock()) alert->layout(view);
  });
  setView(root);
}

void AlertController::addHeaderLabels(Font titleFont, Color color) {
  titleLabel_ = makeLabel(titleFont, color);
  messageLabel_ = makeLabel(Font::system(13), color);
  titleLabel_->setText(title_);
  titleLabel_->setName("alertTitle");
  messageLabel_->setText(message_);
  messageLabel_->setName("alertMessage");
  panel_->addSubview(titleLabel_);
  panel_->addSubview(messageLabel_);
}

void AlertController::buildAlertPanel() {
  panel_ = makePanel(kAlertCornerRadius);
  addHeaderLabels(Font::system(17, FontWeight::semibold), Color::black());
  // Only the fields present when the view loads are added to the panel.
  for (const auto& field : textFields_) panel_->addSubview(field);
  addPanelButtons(17);
}

void AlertController::buildSheetPanels() {
  panel_ = makePanel(kSheetCornerRadius);
  addHeaderLabels(Font::system(13, FontWeight::semibold), kSheetHeaderColor);
  addPanelButtons(20);
  // The sheet's cancel button lives only in cancelPanel_, not in panelButtons_. It therefore has
  // no separator, layoutButtons never frames it, and layoutSheet sizes it directly.
  if (auto cancel = cancelAction()) {
    cancelPanel_ = makePanel(kSheetCornerRadius);
    cancelPanel_->setName("cancelPanel");
    cancelPanel_->setBackgroundColor(Color::whiteColor());
    cancelPanel_->addSubview(makeButton(cancel, 20));
  }
}

std::shared_ptr<Button> AlertController::makeButton(const std::shared_ptr<Action>& action,
                                                    double fontSize) {
  auto button = kit::make<Button>();
  button->setName(action->title());
  button->setTitle(action->title());
  // A button is semibold when its action is cancel style or is the preferred action.
  const bool bold = action->style() == AlertActionStyle::cancel || action == preferred_;
  button->setFont(Font::system(fontSize, bold ? FontWeight::semibold : FontWeight::regular));
  const Color color =
      action->style() == AlertActionStyle::destructive ? Color::systemRed() : Color::systemBlue();
  button->setTitleColor(color);
  button->setTitleColor(kDisabledColor, ControlState::disabled);
  button->setBackgroundImage(onePixelImage(kPressedColor), ControlState::highlighted);
  button->setEnabled(action->isEnabled());
  std::weak_ptr<AlertController> weak =
      std::static_pointer_cast<AlertController>(weak_from_this().lock());
  // The button holds both the alert and the action weakly, so it keeps neither alive; a tap after
  // either is gone does nothing.
  std::weak_ptr<Action> weakAction = action;
  button->addAction(ControlEvent::touchUpInside, [weak, weakAction](Control&) {
    auto alert = weak.lock();
    auto tapped = weakAction.lock();
    if (alert && tapped) alert->selectAction(tapped);
  });
  // This link lets Action::setEnabled reach the button for as long as the button lives.
  action->button_ = button;
  return button;
}

void AlertController::addPanelButtons(double fontSize) {
  for (const auto& action : orderedActions()) {
    auto button = makeButton(action, fontSize);
    // A hairline above each button (and between two side by side) parts the rows.
    auto separator = kit::make<View>();
    separator->setBackgroundColor(kSeparatorColor);
    separator->setUserInteractionEnabled(false);
    panel_->addSubview(button);
    panel_->addSubview(separator);
    // panelButtons_ and separators_ grow in step, and layoutButtons relies on this by indexing
    // both with the same i.
    panelButtons_.push_back(std::move(button));
    separators_.push_back(std::move(separator));
  }
}

// --- layout

void AlertController::layout(View& root) {
  const Rect area = root.bounds();
  backdrop_->setFrame(area);
  if (style_ == AlertControllerStyle::alert) {
    layoutAlert(area);
  } else {
    layoutSheet(area);
  }
}

void AlertController::layoutAlert(const Rect& area) {
  // For example, a title 21 tall, no message and no fields gives y = 20 + 21 + 20 = 61. Two
  // side-by-side rows then end at 61 + 44 = 105, which becomes the panel height.
  const double width = kAlertWidth - 2 * kAlertPadding;
  double y = kAlertTopPadding;
  const double titleHeight = labelHeight(*titleLabel_, width);
  titleLabel_->setFrame(Rect::make(kAlertPadding, y, width, titleHeight));
  y += titleHeight;
  const double messageHeight = labelHeight(*messageLabel_, width);
  // The 4-point gap appears only when both the title and the message have text.
  if (messageHeight > 0) y += titleHeight > 0 ? 4 : 0;
  messageLabel_->setFrame(Rect::make(kAlertPadding, y, width, messageHeight));
  y += messageHeight;
  for (const auto& field : textFields_) {
    // The first field gets 16 points above it; each later field gets 8.
    y += kFieldSpacing + (field == textFields_.front() ? 8 : 0);
    field->setFrame(Rect::make(kAlertPadding, y, width, kFieldHeight));
    y += kFieldHeight;
  }
  y += kAlertTopPadding;
  const bool sideBySide = panelButtons_.size() == 2;
  const double height = layoutButtons(kAlertWidth, y, kAlertRowHeight, sideBySide);
  // Centred; a little above the middle while a text field waits for the keyboard.
  const double lift = textFields_.empty() ? 0 : area.height() * 0.08;
  panel_->setBounds(Rect::make(0, 0, kAlertWidth, height));
  // The max keeps the panel's top at least 20 points below the area's top when the panel is too
  // tall to centre.
  panel_->setCenter({area.midX(), std::max(area.midY() - lift, height / 2 + 20)});
}

void AlertController::layoutSheet(const Rect& area) {
  // For example, an area 390 wide gives min(374, 420) = 374, with text 342 wide.
  const double width = std::min(area.width() - 2 * kSheetMargin, kSheetMaxWidth);
  const double textWidth = width - 2 * kAlertPadding;
  double y = 0;
  const double titleHeight = labelHeight(*titleLabel_, textWidth);
  const double messageHeight = labelHeight(*messageLabel_, textWidth);
  const bool hasHeader = titleHeight + messageHeight > 0;
  if (hasHeader) y += kSheetHeaderPadding;
  titleLabel_->setFrame(Rect::make(kAlertPadding, y, textWidth, titleHeight));
  y += titleHeight + (titleHeight > 0 && messageHeight > 0 ? 4 : 0);
  messageLabel_->setFrame(Rect::make(kAlertPadding, y, textWidth, messageHeight));
  y += messageHeight + (hasHeader ? kSheetHeaderPadding : 0);
  const double groupHeight = layoutButtons(width, y, kSheetRowHeight, false);
  // Without a header the first row needs no line above it.
  if (!hasHeader && !separators_.empty()) separators_.front()->setHidden(true);

  // The sheet stays clear of the bottom safe-area inset, and at least 8 points from the edge.
  const double bottomInset = std::max(Screen::main().safeAreaInsets().bottom, kSheetMargin);
  double bottom = area.maxY() - bottomInset;
  const double left = area.midX() - width / 2;
  if (cancelPanel_) {
    cancelPanel_->setFrame(Rect::make(left, bottom - kSheetRowHeight, width, kSheetRowHeight));
    // The cancel panel's only subview is the button built in buildSheetPanels.
    cancelPanel_->subviews().front()->setFrame(Rect::make(0, 0, width, kSheetRowHeight));
    // The action group sits one margin above the cancel panel.
    bottom -= kSheetRowHeight + kSheetMargin;
  }
  panel_->setFrame(Rect::make(left, bottom - groupHeight, width, groupHeight));
}

double AlertController::layoutButtons(double panelWidth, double top, double rowHeight,
                                      bool sideBySide) {
  const auto& buttons = panelButtons_;
  const double line = hairline();
  double y = top;
  // Each separator sits one hairline above its row. Side by side, both buttons share the row at
  // top. The first separator then runs across the top of the row, and the second is a vertical
  // line centred at half the width. Stacked rows from 61 with height 44 end at 61 + 3 × 44 = 193
  // for three buttons.
  for (std::size_t i = 0; i < buttons.size(); ++i) {
    View& separator = *separators_[i];
    if (sideBySide) {
      const double half = panelWidth / 2;
      buttons[i]->setFrame(Rect::make(half * static_cast<double>(i), top, half, rowHeight));
      separator.setFrame(i == 0 ? Rect::make(0, top - line, panelWidth, line)
                                : Rect::make(half - line / 2, top, line, rowHeight));
    } else {
      buttons[i]->setFrame(Rect::make(0, y, panelWidth, rowHeight));
      separator.setFrame(Rect::make(0, y - line, panelWidth, line));
      y += rowHeight;
    }
  }
  return sideBySide ? top + rowHeight : y;
}

// --- appearance

void AlertController::viewWillAppear(bool animated) {
  ViewController::viewWillAppear(animated);
  // Without animation, viewWillAppear leaves the alphas alone and never calls animateIn, so the
  // alert appears at full alpha in place.
  if (!animated) return;
  // Alerts do not slide up like other presented screens: they fade in (and sheets rise)
  // on their own. The presenter's slide starts right after this call; the next turn of the
  // loop stops it before anything of it was on screen.
  performWithoutAnimation([&] {
    backdrop_->setAlpha(0);
    panel_->setAlpha(0);
    if (cancelPanel_) cancelPanel_->setAlpha(0);
  });
  std::weak_ptr<AlertController> weak =
      std::static_pointer_cast<AlertController>(weak_from_this().lock());
  // The weak capture means an alert released before the next turn skips the animation.
  RunLoop::main().async([weak] {
    if (auto alert = weak.lock()) alert->animateIn();
  });
}

void AlertController::viewDidAppear(bool animated) {
  ViewController::viewDidAppear(animated);
  // This is skipped while closing_ is set, so an action chosen during the entrance does not bring
  // the keyboard back.
  if (!textFields_.empty() && !closing_) textFields_.front()->becomeFirstResponder();
}

void AlertController::animateIn() {
  View& root = view();
  performWithoutAnimation([&] {
    // Stops the presenter's slide: a changed value set without animation ends it.
    root.setTransform(AffineTransform::translation(0, 1));
    root.setTransform(AffineTransform::identity());
    // Alerts start enlarged and still at alpha 0. Sheets start opaque but pushed down by drop, the
    // distance from the panel's top to the bottom of the root, so they begin below the root's
    // bottom edge.
    if (style_ == AlertControllerStyle::alert) {
      panel_->setTransform(AffineTransform::scale(kAlertStartScale, kAlertStartScale));
      return;
    }
    const double drop = root.bounds().height() - panel_->frame().minY();
    panel_->setTransform(AffineTransform::translation(0, drop));
    panel_->setAlpha(1);
    if (cancelPanel_) {
      cancelPanel_->setTransform(AffineTransform::translation(0, drop));
      cancelPanel_->setAlpha(1);
    }
  });
  // Over kAppearDuration, with ease-out, the backdrop and panel fade in and every transform
  // returns to identity.
  AnimationOptions options;
  options.curve = AnimationCurve::easeOut;
  animate(
      kAppearDuration,
      [this] {
        backdrop_->setAlpha(1);
        panel_->setAlpha(1);
        panel_->setTransform(AffineTransform::identity());
        if (cancelPanel_) cancelPanel_->setTransform(AffineTransform::identity());
      },
      {}, options);
}

void AlertController::animateOut(std::function<void()> done) {
  AnimationOptions options;
  options.curve = AnimationCurve::easeIn;
  // drop is taken from the panel's current frame before animating. Alerts only fade the panel,
  // while sheets slide both panels back down as the backdrop fades.
  const double drop = view().bounds().height() - panel_->frame().minY();
  animate(
      kDisappearDuration,
      [this, drop] {
        backdrop_->setAlpha(0);
        if (style_ == AlertControllerStyle::alert) {
          panel_->setAlpha(0);
          return;
        }
        panel_->setTransform(AffineTransform::translation(0, drop));
        if (cancelPanel_) cancelPanel_->setTransform(AffineTransform::translation(0, drop));
      },
      [done = std::move(done)](bool) { done(); }, options);
}

void AlertController::selectAction(const std::shared_ptr<Action>& action) {
  // closing_ makes the first selection win: later taps, return presses or backdrop taps are
  // ignored, and the flag is never cleared.
  if (closing_ || !action || !action->isEnabled()) return;
  closing_ = true;
  for (const auto& field : textFields_) field->resignFirstResponder();
  std::weak_ptr<AlertController> weak =
      std::static_pointer_cast<AlertController>(weak_from_this().lock());
  // The action is captured strongly, so its handler is still reachable when the dismissal
  // completes.
  auto close = [weak, action] {
    auto alert = weak.lock();
    if (!alert) return;
    // The handler runs once the alert is gone, so it may present the next one.
    alert->dismiss(false, [action] {
      if (auto handler = action->handler_) handler();
    });
  };
  // With no view loaded, or a view outside any window, there is nothing to animate, so the alert
  // closes at once.
  if (!isViewLoaded() || !view().window()) {
    close();
    return;
  }
  animateOut(close);
}

}  // namespace kit
