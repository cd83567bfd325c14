/*
 * Drives the Telegram audio call's look from the base screen's state changes: updateState() runs
 * the base first and then one step per state, from the grey ringing line, through the connecting
 * switch to Telegram's background and the big hang-up button, to the emoji line after the answer
 * and the rating panel after a hang-up. answered_, set on connecting, decides whether a hang-up
 * leads on to the ended look. The Timer members hold the delayed steps, and each step captures a
 * weak reference so that a screen already gone skips it. wireEndedLook() runs at load, so the
 * stars and the close button are wired before the panel ever shows.
 */
#include "call/themes/QBCallTelegramAudioVC.h"

#include <algorithm>
#include <random>

#include "call/OutletViews.h"
#include "call/PadButtonStyle.h"
#include "call/QBViewPad.h"
#include "call/ServiceLabels.h"
#include "call/TextCase.h"
#include "kit/foundation/Strings.h"
#include "kit/ui/Animation.h"
#include "model/QBBehavior.h"

namespace {

using outlets::required;
using outlets::setAlpha;
using outlets::setAlphas;
using outlets::setText;

constexpr double kPadImageInset = 16;
constexpr double kStatusAfterIcon = 6;
constexpr double kStatusAfterSignal = 32;
constexpr double kBackgroundDissolve = 0.2;
constexpr double kAppear = 0.1;
constexpr double kDimmedAlpha = 0.3;
constexpr double kSignalScale = 0.8;
constexpr double kHalfAlpha = 0.5;
// The emoji line's timing: the first emoji comes one second after the answer and then one more
// every 0.2 s, so the fourth lands 1.6 s after the answer.
constexpr double kFirstEmojiAfter = 1.0;
constexpr double kNextEmojiEvery = 0.2;
constexpr double kEndedLookFade = 0.15;

/// `scalar` in UTF-8 (four bytes for the pictographs).
std::string utf8(char32_t scalar) {
  std::string text;
  // Only the four-byte form is built, so the scalar must lie between 0x10000 and 0x10FFFF. In the
  // key range the bits above 18 are zero (0x1F300 >> 18 is 0), so the first byte is plain 0xF0.
  text += static_cast<char>(0xF0 | (scalar >> 18));
  text += static_cast<char>(0x80 | ((scalar >> 12) & 0x3F));
  text += static_cast<char>(0x80 | ((scalar >> 6) & 0x3F));
  text += static_cast<char>(0x80 | (scalar & 0x3F));
  return text;
}

/// One emoji of the key line, drawn uniformly from the source range less its plain
/// symbols: those have no colour emoji and would show as the missing-glyph box.
std::string randomEmoji() {
  // Seeded once from the device on first use and then shared by every call, so all the emoji of
  // every line come from one stream.
  static std::mt19937 generator{std::random_device{}()};
  std::uniform_int_distribution<std::uint32_t> pick(QBCallTelegramAudioVC::kFirstEmoji,
                                                    QBCallTelegramAudioVC::kLastEmoji);
  // Draws again until the scalar is not one of the seven listed ones; with 234 of the 241 usable,
  // the first draw nearly always stands.
  for (;;) {
    const auto scalar = static_cast<char32_t>(pick(generator));
    if (!QBCallTelegramAudioVC::isPlainSymbol(scalar)) return utf8(scalar);
  }
}

/// The label keeps its point size in the regular weight, with a small shadow.
void makeRegularWithShadow(kit::Label& label) {
  label.setShadowOffset({1, 1});
  // Only the weight changes: the new font reuses the label's current point size, so a size set in
  // the layout survives.
  label.setFont(kit::Font::system(label.font().size, kit::FontWeight::regular));
}

}  // namespace

bool QBCallTelegramAudioVC::isPlainSymbol(char32_t scalar) {
  return std::find(kPlainSymbols.begin(), kPlainSymbols.end(), scalar) != kPlainSymbols.end();
}

void QBCallTelegramAudioVC::declareOutlets(kit::OutletCheck& check) const {
  // Adds this screen's outlet names to those the base requires.
  QBCallVC::declareOutlets(check);
  check.require("labelEmojis", labelEmojis)
      .require("imageViewService", imageViewService)
      .require("constraintLabelStatusLeft", constraintLabelStatusLeft)
      .require("constraintButtonCancelSize", constraintButtonCancelSize)
      .require("buttonCancel", buttonCancel)
      .require("viewAnchorCenter", viewAnchorCenter)
      .require("viewRating", viewRating)
      .require("labelRateCall", labelRateCall)
      .require("buttonClose", buttonClose);
}

void QBCallTelegramAudioVC::viewDidLoad() {
  QBCallVC::viewDidLoad();
  background().setImage(QBBehavior::callWallpaper());
  background().setContentMode(kit::ContentMode::aspectFill);
  // Runs before the pad check below, so the rating panel and the close button are wired even when
  // the layout has no pad.
  wireEndedLook();
  auto pad = viewPad.lock();
  if (!pad) return;
  if (auto camera = pad->faceTime.lock()) {
    setText(camera->label, lowercased(kit::L("t_p_camera")));
  }
  const auto buttons = {&QBViewPad::mute, &QBViewPad::speaker, &QBViewPad::faceTime,
                        &QBViewPad::switchCamera};
  // The four buttons become circles and their blur discs become fully opaque; a button the pad
  // lacks is skipped.
  makePadButtonsCircular(*pad, kPadImageInset, buttons);
  for (const auto member : buttons) {
    if (auto padButton = ((*pad).*member).lock()) setAlpha(padButton->visualEffectView, 1);
  }
}

void QBCallTelegramAudioVC::updateState() {
  QBCallVC::updateState();
  switch (state()) {
    case QBCallState::waiting:
      return applyWaiting();
    case QBCallState::calling:
      return applyCalling();
    case QBCallState::connecting:
      // Connecting is the first sign of an answered call. The flag is never cleared, so a later
      // hang-up arms the ended look, while a ring declined in waiting or calling leaves it false.
      answered_ = true;
      return applyConnecting();
    case QBCallState::answer:
      // Brings the hang-up button back from the half alpha it got on connecting.
      kit::animate(kAppear, [&] { setAlpha(buttonCancel, 1); });
      return scheduleEmojiLine();
    case QBCallState::cancelled:
      kit::animate(kAppear, [&] {
        setAlpha(imageViewService, kDimmedAlpha);
        setAlpha(labelEmojis, kHalfAlpha);
      });
      // A declined ring only gets the dimming above and ends on the base's look.
      if (!answered_) return;
      // Waits kEndedLookAfter (0.15 s) for the base's dimming to finish; showEndedLook checks the
      // state again when the timer fires.
      endedLookDelay_ = kit::Timer::once(kEndedLookAfter, [weak = weakSelf()] {
        auto self = std::static_pointer_cast<QBCallTelegramAudioVC>(weak.lock());
        if (self) self->showEndedLook();
      });
      return;
  }
}

void QBCallTelegramAudioVC::applyWaiting() {
  // The status line starts just after the service icon: a 20-point icon gives a constant of 26.
  required(constraintLabelStatusLeft)
      .setConstant(required(imageViewService).bounds().width() + kStatusAfterIcon);
  auto& emojis = required(labelEmojis);
  emojis.setAlpha(0);
  // The line starts empty, because appendEmoji adds to whatever the label holds.
  emojis.setText("");
  required(labelStatus).setTextColor(kit::Color::lightGray());
  // The ended look starts hidden until showEndedLook fades it in.
  setAlphas(0, viewRating, buttonClose);
}

void QBCallTelegramAudioVC::applyCalling() {
  setText(labelStatus, serviceCallingStatus("Telegram"));
  // The blur shows while ringing; growHangUpUnderAnchor fades it out on connecting.
  overlay().setAlpha(1);
}

void QBCallTelegramAudioVC::applyConnecting() {
  kit::transitionCrossDissolve(background(), kBackgroundDissolve,
                               [&] { background().setImage(kit::Image::named("im_tg_bg")); });
  auto& status = required(labelStatus);
  makeRegularWithShadow(required(labelCaller));
  makeRegularWithShadow(status);
  status.setText(kit::L("t_connecting") + "...");
  status.setTextColor(kit::Color::whiteColor());
  // A fixed offset replaces the icon-width-based one set while waiting, since the icon changes to
  // the signal image below.
  required(constraintLabelStatusLeft).setConstant(kStatusAfterSignal);
  auto& icon = required(imageViewService);
  icon.setImage(kit::Image::named("ic_signal"));
  icon.setRenderingMode(kit::ImageRenderingMode::alwaysTemplate);
  icon.setTintColor(kit::Color::whiteColor());
  growHangUpUnderAnchor();
  required(buttonCancel).setImage(kit::Image::named("ic_hang"), kit::ControlState::normal);
}

/// The decline button grows to the hang-up size and glides under the centre anchor,
/// dimmed, while the icon dims and shrinks and the blur goes.
void QBCallTelegramAudioVC::growHangUpUnderAnchor() {
  auto& button = required(buttonCancel);
  auto& size = required(constraintButtonCancelSize);
  const double oldSize = size.constant();
  // Read before the new size is laid out: with its leading edge fixed, the grown
  // button's centre moves right by half the growth.
  const double shift = required(viewAnchorCenter).frame().midX() - button.frame().midX() +
                       (oldSize - kHangUpSize) * 0.5;
  // Only the constraint changes here; layoutIfNeeded inside the animation makes the growth animate
  // together with the move.
  size.setConstant(kHangUpSize);
  kit::animate(kAppear, [&] {
    auto& icon = required(imageViewService);
    icon.setAlpha(kDimmedAlpha);
    icon.setTransform(kit::AffineTransform::scale(kSignalScale, kSignalScale));
    overlay().setAlpha(0);
    button.setAlpha(kHalfAlpha);
    button.setTransform(kit::AffineTransform::translation(shift, 0));
    setAlpha(labelEmojis, kHalfAlpha);
    // Half the 74-point side, which makes the button a circle.
    button.layer().setCornerRadius(kHangUpSize * 0.5);
    view().layoutIfNeeded();
  });
}

void QBCallTelegramAudioVC::scheduleEmojiLine() {
  // Only the first step is armed here, and it arms the other three when it fires, so their delays
  // count from the first emoji, not from the answer.
  emojiSteps_[0] = kit::Timer::once(kFirstEmojiAfter, [weak = weakSelf()] {
    auto self = std::static_pointer_cast<QBCallTelegramAudioVC>(weak.lock());
    if (self) self->showFirstEmoji();
  });
}

void QBCallTelegramAudioVC::showFirstEmoji() {
  // The service icon, dimmed on connecting, returns to full alpha as the key appears.
  setAlpha(imageViewService, 1);
  auto& emojis = required(labelEmojis);
  emojis.setAlpha(1);
  emojis.setText(randomEmoji());
  // Steps 1 to 3 fire 0.2, 0.4 and 0.6 s after the first emoji and each adds one, one timer slot
  // per emoji, four in all.
  for (std::size_t step = 1; step < emojiSteps_.size(); ++step) {
    emojiSteps_[step] =
        kit::Timer::once(kNextEmojiEvery * static_cast<double>(step), [weak = weakSelf()] {
          auto self = std::static_pointer_cast<QBCallTelegramAudioVC>(weak.lock());
          if (self) self->appendEmoji();
        });
  }
}

void QBCallTelegramAudioVC::appendEmoji() {
  auto& emojis = required(labelEmojis);
  emojis.setText(emojis.text() + randomEmoji());
}

// ---------------------------------------------------------------------------------------
// the ended look

std::vector<std::shared_ptr<kit::Button>> QBCallTelegramAudioVC::stars() const {
  std::vector<std::shared_ptr<kit::Button>> found;
  // Takes every button among the panel's direct subviews, in subview order; the cast skips labels
  // and other views. A button's place in this list becomes its star count in wireEndedLook.
  for (const auto& subview : required(viewRating).subviews()) {
    if (auto star = std::dynamic_pointer_cast<kit::Button>(subview)) found.push_back(star);
  }
  return found;
}

void QBCallTelegramAudioVC::wireEndedLook() {
  required(labelRateCall).setText(kit::L("t_rate_call"));
  auto& close = required(buttonClose);
  close.setTitle(kit::L("b_close"), kit::ControlState::normal);
  close.addAction(kit::ControlEvent::touchUpInside, [weak = weakSelf()](kit::Control&) {
    // The close button ends the call at once instead of waiting for the usual moment.
    if (auto self = weak.lock()) self->endCallNow();
  });
  const auto row = stars();
  for (std::size_t index = 0; index < row.size(); ++index) {
    row[index]->addAction(
        kit::ControlEvent::touchUpInside, [weak = weakSelf(), given = index + 1](kit::Control&) {
          auto self = std::static_pointer_cast<QBCallTelegramAudioVC>(weak.lock());
          if (self) self->rate(given);
        });
  }
}

/// The call's row and hang-up button, already dimmed by the base, give way to the rating
/// panel and the close button.
void QBCallTelegramAudioVC::showEndedLook() {
  // The timer can fire after the state has moved on; only a call that is still cancelled gets the
  // panel.
  if (state() != QBCallState::cancelled) return;
  kit::animate(kEndedLookFade, [&] {
    setAlphas(0, viewPad, buttonCancel);
    setAlphas(1, viewRating, buttonClose);
  });
}

void QBCallTelegramAudioVC::rate(std::size_t given) {
  const auto row = stars();
  // The tapped star and those before it are selected: given 3 selects indices 0, 1 and 2 and
  // clears the rest.
  for (std::size_t index = 0; index < row.size(); ++index) row[index]->setSelected(index < given);
  endCallNow();
}
