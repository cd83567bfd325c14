/*
 * Base of the audio sheets: a dark blurred backdrop with a white rounded panel at the bottom,
 * holding a title, the subclass's content, a red message line and the buttons. loadView asks the
 * subclass for makeContent(), inside which the subclass calls addButton, so the buttons exist
 * before they are added to the panel and painted. layoutPanel stacks everything down from the top
 * of the panel, with main buttons on one row and the rest on the row below, and sizes the panel
 * from contentHeight(). The tint colour paints the buttons and reaches the subclass through
 * tintDidChange.
 */
#include "editors/QBAudioSheetVC.h"

#include "call/QBPlayer.h"
#include "kit/ui/Screen.h"
#include "kit/ui/VisualEffectView.h"

namespace {

constexpr double kMargin = 10;
constexpr double kPadding = 16;
constexpr double kPanelRadius = 16;
constexpr double kTitleHeight = 28;
constexpr double kMessageHeight = 36;
constexpr double kButtonHeight = 44;
constexpr double kButtonGap = 8;
constexpr double kButtonRadius = 10;
const kit::Color kPlainButton = kit::Color::rgb(242, 242, 247);

}  // namespace

QBAudioSheetVC::QBAudioSheetVC() {
  // Presented over full screen, so the screen beneath stays behind the blurred backdrop.
  setModalPresentationStyle(kit::ModalPresentationStyle::overFullScreen);
}

void QBAudioSheetVC::setSheetTitle(const std::string& title) {
  title_ = title;
  // Before loadView there is no label; title_ keeps the text and loadView applies it.
  if (titleLabel_) titleLabel_->setText(title);
}

void QBAudioSheetVC::setNormalTintColor(const kit::Color& color) {
  tint_ = color;
  // Repaints the existing buttons, then lets the subclass recolour its own views.
  paintButtons();
  tintDidChange();
}

std::string QBAudioSheetVC::message() const {
  return messageLabel_ ? messageLabel_->text() : std::string();
}

void QBAudioSheetVC::showMessage(const std::string& text) {
  // Does nothing before the view is loaded, and message() returns empty then.
  if (messageLabel_) messageLabel_->setText(text);
}

void QBAudioSheetVC::loadView() {
  auto root = kit::make<kit::View>(kit::Screen::main().bounds());
  auto backdrop = kit::make<kit::VisualEffectView>(kit::BlurEffectStyle::dark);
  backdrop->setFrame(root->bounds());
  backdrop->setAutoresizingMask(kit::AutoresizingMask::fill());
  root->addSubview(backdrop);

  panel_ = kit::make<kit::View>();
  panel_->setName("sheetPanel");
  panel_->setBackgroundColor(kit::Color::whiteColor());
  panel_->layer().setCornerRadius(kPanelRadius);
  titleLabel_ = kit::make<kit::Label>();
  titleLabel_->setName("labelTitle");
  titleLabel_->setFont(kit::Font::bold(20));
  titleLabel_->setTextAlignment(kit::TextAlignment::center);
  titleLabel_->setText(title_);
  messageLabel_ = kit::make<kit::Label>();
  messageLabel_->setName("labelMessage");
  messageLabel_->setFont(kit::Font::system(13));
  messageLabel_->setTextColor(kit::Color::rgb(234, 32, 39));
  messageLabel_->setTextAlignment(kit::TextAlignment::center);
  messageLabel_->setNumberOfLines(2);
  // Must run before the buttons are added below, since the subclass creates its buttons inside
  // makeContent.
  content_ = makeContent();
  panel_->addSubview(titleLabel_);
  panel_->addSubview(content_);
  panel_->addSubview(messageLabel_);
  for (auto& [button, main] : buttons_) panel_->addSubview(button);
  root->addSubview(panel_);
  paintButtons();
  // The layout handler holds a weak pointer, so the root view does not keep its controller alive.
  std::weak_ptr<QBAudioSheetVC> weak = std::static_pointer_cast<QBAudioSheetVC>(shared_from_this());
  root->setLayoutHandler([weak](kit::View& view) {
    if (auto self = weak.lock()) self->layoutPanel(view);
  });
  setView(root);
}

std::shared_ptr<kit::Button> QBAudioSheetVC::addButton(const std::string& name,
                                                       const std::string& title, bool main,
                                                       std::function<void()> action) {
  auto button = kit::make<kit::Button>();
  button->setName(name);
  button->setTitle(title);
  button->setFont(main ? kit::Font::bold(17) : kit::Font::system(17));
  button->layer().setCornerRadius(kButtonRadius);
  // The action is moved into the handler; the sheet itself is not captured here.
  button->addAction(kit::ControlEvent::touchUpInside,
                    [action = std::move(action)](kit::Control&) { action(); });
  buttons_.emplace_back(button, main);
  return button;
}

void QBAudioSheetVC::paintButtons() {
  for (auto& [button, main] : buttons_) {
    button->setBackgroundColor(main ? tint_ : kPlainButton);
    button->setTitleColor(main ? kit::Color::whiteColor() : tint_);
    // Disabled titles are grey in both styles, whatever the tint.
    button->setTitleColor(kit::Color::rgb(174, 174, 178), kit::ControlState::disabled);
  }
}

void QBAudioSheetVC::layoutPanel(kit::View& root) {
  const kit::Rect bounds = root.bounds();
  const double bottomInset = kit::Screen::main().safeAreaInsets().bottom;
  const double width = bounds.width() - 2 * kMargin;
  const double inner = width - 2 * kPadding;
  // Two rows of buttons: the main ones above, the others below.
  const double height = kPadding + kTitleHeight + kButtonGap + contentHeight() + kMessageHeight +
                        2 * (kButtonHeight + kButtonGap) + kPadding - kButtonGap;
  panel_->setFrame(
      kit::Rect::make(kMargin, bounds.height() - bottomInset - kMargin - height, width, height));
  double y = kPadding;
  titleLabel_->setFrame(kit::Rect::make(kPadding, y, inner, kTitleHeight));
  y += kTitleHeight + kButtonGap;
  content_->setFrame(kit::Rect::make(kPadding, y, inner, contentHeight()));
  y += contentHeight();
  messageLabel_->setFrame(kit::Rect::make(kPadding, y, inner, kMessageHeight));
  y += kMessageHeight;
  std::vector<std::shared_ptr<kit::Button>> rows[2];
  for (auto& [button, main] : buttons_) rows[main ? 0 : 1].push_back(button);
  for (auto& row : rows) {
    const double n = static_cast<double>(row.size());
    // A row shares the inner width equally: on a 375-point screen the inner width is 323, so three
    // buttons are each (323 - 16) / 3 = 102.33 points wide. An empty row still takes its height,
    // so the panel height does not change.
    const double buttonWidth = n > 0 ? (inner - (n - 1) * kButtonGap) / n : inner;
    double x = kPadding;
    for (auto& button : row) {
      button->setFrame(kit::Rect::make(x, y, buttonWidth, kButtonHeight));
      x += buttonWidth + kButtonGap;
    }
    y += kButtonHeight + kButtonGap;
  }
}

void QBAudioSheetVC::stopPlayback() {
  auto& player = QBPlayer::shared().player;
  // Stops the shared player whatever it is playing, not only audio started by this sheet.
  if (player && player->isPlaying()) player->stop();
}
