/*
 * Drives one fake call screen through its QBCallState phases. setState is the single entry point:
 * it stores the state, runs the matching apply function, then refreshes the display-awake hold and
 * the home-indicator preference. Every timer and deferred callback captures a weak pointer to the
 * controller, so a released screen ignores it. The apply functions also reset the timers that no
 * longer fit the new phase. The ending runs through cancelCall, which picks dismissal, app exit or
 * the call-ended wallpaper from a stored preference.
 */
#include "call/QBCallVC.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "call/OutletViews.h"
#include "call/QBPlayer.h"
#include "call/QBViewPad.h"
#include "call/QBViewSlideToAnswer.h"
#include "call/TextCase.h"
#include "kit/foundation/Preferences.h"
#include "kit/foundation/Strings.h"
#include "kit/media/RingVibration.h"
#include "kit/ui/Animation.h"
#include "kit/ui/GestureRecognizer.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Screen.h"
#include "model/QBBehavior.h"
#include "model/QBContact.h"
#include "model/QBPreferenceKeys.h"
#include "model/QBRingTimeout.h"
#include "model/QBRingtone.h"
#include "model/QBTheme.h"
#include "model/QBUglyUI.h"
#include "model/QBVoiceMessage.h"

namespace {

using outlets::required;
using outlets::setAlpha;
using outlets::setAlphas;
using outlets::setText;

// Times below are in seconds, the same unit as delay_ and the one-second call clock tick.
constexpr double kHideAnnotationAfter = 1.5;
constexpr double kAnnotationFade = 0.15;
constexpr double kTickInterval = 1.0;
constexpr double kConnectingDuration = 0.2;
constexpr double kPadFadeIn = 0.2;
constexpr double kEndedDim = 0.15;
constexpr double kEndedDimAlpha = 0.5;
constexpr double kCallEndAfter = 1.0;
constexpr double kWallpaperFade = 0.15;
constexpr double kHintFade = 0.15;
// The hint's keyframes fall at 0, 0.15, 1.4 and 1.55: fade in, hold, fade out.
constexpr double kHintHold = 1.25;
// The radius is a fraction of the icon's width: a 60 wide icon gets 13.2.
constexpr double kServiceIconCornerFraction = 0.22;
constexpr double kPlainButtonCornerRadius = 10;

// Leaves an absent or idle player alone.
void stopPlayer() {
  auto& player = QBPlayer::shared().player;
  if (player && player->isPlaying()) player->stop();
}

/// True when an answered call plays the selected voice message (audio styles only).
bool playsVoiceMessage(const QBRecord& record) {
  return !record.isNone && !QBTheme::current().isVideo();
}

// Flushes every C stream, since _Exit runs no atexit handlers or static destructors that would
// otherwise flush them.
void quickExit(int status) {
  std::fflush(nullptr);
  std::_Exit(status);
}

}  // namespace

QBCallVC::QBCallVC()
    : background_(kit::make<kit::ImageView>()),
      overlay_(kit::make<kit::VisualEffectView>(kit::BlurEffectStyle::dark)) {
  background_->setName("background");
  overlay_->setName("overlay");
}

QBCallVC::~QBCallVC() = default;

// A function-local static, so it can be replaced at run time; cancelCall's close-app ending goes
// through it instead of calling quickExit directly.
std::function<void(int)>& QBCallVC::exitHook() {
  static std::function<void(int)> hook = quickExit;
  return hook;
}

std::weak_ptr<QBCallVC> QBCallVC::weakSelf() {
  // shared_from_this needs the controller to be owned by a shared_ptr; otherwise it throws
  // std::bad_weak_ptr.
  return std::static_pointer_cast<QBCallVC>(shared_from_this());
}

// For example, -30 stores 0, and any value above kMaximumDelay stores kMaximumDelay.
void QBCallVC::setDelay(std::int64_t seconds) {
  // A caller's negative or absurd value would schedule the ring in the past or never.
  delay_ = static_cast<int>(std::clamp<std::int64_t>(seconds, 0, kMaximumDelay));
}

void QBCallVC::declareOutlets(kit::OutletCheck& check) const {
  // Only these three are used through required() here; every other outlet is reached through
  // helpers that skip a missing view.
  check.require("labelCaller", labelCaller)
      .require("labelStatus", labelStatus)
      .require("labelAnnotation", labelAnnotation);
  check.optional("imageViewService", imageViewService)
      .optional("viewAdditionalPad", viewAdditionalPad)
      .optional("viewPad", viewPad)
      .optional("viewSlide", viewSlide)
      .optional("labelRemindMe", labelRemindMe)
      .optional("labelMessage", labelMessage)
      .optional("buttonCancel", buttonCancel)
      .optional("buttonAnswer", buttonAnswer)
      .optional("labelCancel", labelCancel)
      .optional("labelAccept", labelAccept)
      .optional("constraintLabelStatusLeft", constraintLabelStatusLeft)
      .optional("constraintButtonCancelSize", constraintButtonCancelSize)
      .optional("viewAnchorCenter", viewAnchorCenter);
}

void QBCallVC::setState(QBCallState state) {
  state_ = state;
  // The apply step runs first; the display hold and home indicator then read the new state_.
  updateState();
  updateDisplayAwake();
  setNeedsUpdateOfHomeIndicatorAutoHidden();
}

void QBCallVC::updateDisplayAwake() {
  // The black waiting screen is the phone put away before the call: it must not lock
  // either. Once the call has ended the display may blank, even under the wallpaper.
  const bool wanted = onScreen_ && state_ != QBCallState::cancelled;
  // The hold is replaced only on a change: wanted gets a fresh hold(), unwanted gets an empty
  // Hold.
  if (wanted == displayAwake_.isActive()) return;
  displayAwake_ = wanted ? kit::IdleInhibitor::hold() : kit::IdleInhibitor::Hold();
}

// ---------------------------------------------------------------------------------------
// lifecycle

void QBCallVC::viewDidLoad() {
  ViewController::viewDidLoad();
  auto& root = view();
  // Layout runs before the bounds below are read, so the corner radii use laid-out widths.
  root.layoutIfNeeded();
  root.setBackgroundColor(kit::Color::black());
  if (auto* navigation = navigationController()) navigation->setNavigationBarHidden(true, true);

  auto& annotation = required(labelAnnotation);
  // countdownText reads delay_, so setDelay must come before the view loads for the hint to show
  // the right time.
  annotation.setText(kit::Strings::main().format("msg_call_start_in", countdownText()));
  annotation.setNumberOfLines(2);
  required(labelCaller).setAdjustsFontSizeToFitWidth(true);
  if (auto icon = imageViewService.lock()) {
    icon->layer().setCornerRadius(kServiceIconCornerFraction * icon->bounds().size.width);
  }
  setText(labelRemindMe, kit::L("t_p_remind"));
  setText(labelMessage, kit::L("t_p_message"));

  const auto screen = kit::Screen::main().bounds();
  background_->setFrame(screen);
  for (const auto& [outlet, color] : {std::pair{buttonAnswer, kit::Color::systemBlue()},
                                      std::pair{buttonCancel, kit::Color::systemRed()}}) {
    auto button = outlet.lock();
    if (!button) continue;
    // A 70 wide button gets radius 35 (a circle), or 10 under QBUglyUI.
    const double radius =
        QBUglyUI::isActive() ? kPlainButtonCornerRadius : button->bounds().size.width / 2;
    button->layer().setCornerRadius(radius);
    button->setBackgroundColor(color);
  }
  setText(labelCancel, kit::L("b_cancel"));
  setText(labelAccept, kit::L("b_accept"));

  // applyCalling shows the blur overlay only when this is the wallpaper, not the contact's photo.
  background_->setImage(QBContact::hasPhoto() ? QBContact::photo() : QBBehavior::callWallpaper());
  background_->setContentMode(kit::ContentMode::aspectFill);
  background_->setClipsToBounds(true);
  // Indices 0 and 1 put the picture at the back and the blur right above it, under every view of
  // the scene.
  root.insertSubview(background_, 0);
  overlay_->setFrame(screen);
  root.insertSubview(overlay_, 1);

  if (auto slide = viewSlide.lock()) slide->delegate = weakSelf();
  if (auto pad = viewPad.lock()) {
    pad->onSpeakerSelection = [](bool on) { QBPlayer::shared().setSpeaker(on); };
  }
  // The waiting state hides everything but the annotation before the screen first shows.
  setState(QBCallState::waiting);
  observeEndCallRequests();
}

void QBCallVC::viewWillAppear(bool animated) {
  ViewController::viewWillAppear(animated);
  required(labelCaller).setText(QBContact::name());
  onScreen_ = true;
  updateDisplayAwake();
  // scheduleStart is guarded, so appearing again does not restart the countdown.
  scheduleStart();
}

void QBCallVC::viewDidDisappear(bool animated) {
  ViewController::viewDidDisappear(animated);
  // Dismissed, or covered by another screen (a new call over this one holds its own).
  onScreen_ = false;
  updateDisplayAwake();
}

void QBCallVC::scheduleStart() {
  // startScheduled_ is never cleared in this code, so the start is scheduled at most once per
  // controller.
  if (state_ != QBCallState::waiting || startScheduled_) return;
  startScheduled_ = true;
  startDelay_ = kit::Timer::once(delay_, [weak = weakSelf()] {
    if (auto self = weak.lock()) self->startCall();
  });
  annotationDelay_ = kit::Timer::once(kHideAnnotationAfter, [weak = weakSelf()] {
    if (auto self = weak.lock()) self->hideAnnotation();
  });
}

bool QBCallVC::prefersStatusBarHidden() const {
  return state_ == QBCallState::waiting || state_ == QBCallState::cancelled;
}

kit::StatusBarStyle QBCallVC::preferredStatusBarStyle() const {
  return kit::StatusBarStyle::lightContent;
}

bool QBCallVC::prefersHomeIndicatorAutoHidden() const {
  return state_ == QBCallState::waiting;
}

void QBCallVC::observeEndCallRequests() {
  // The request may be posted from a media thread; delivery on the main queue keeps every
  // change to the screen on the main thread.
  auto weak = weakSelf();
  // The notification cancels from any state, even waiting, since it calls setState directly
  // without a state check.
  auto token = kit::NotificationCenter::defaultCenter().addObserver(
      QBBehavior::shouldEndCallNotification(), std::weak_ptr<const void>(weak),
      [weak] {
        if (auto self = weak.lock()) self->setState(QBCallState::cancelled);
      },
      kit::NotificationCenter::Delivery::mainQueue);
  endCallObservation_ = kit::Observation(kit::NotificationCenter::defaultCenter(), token);
}

std::string QBCallVC::countdownText() const {
  auto& strings = kit::Strings::main();
  // delay_ 59 gives 59 seconds; 90 gives 1 minute by integer division; 60 also gives 1 minute.
  const std::string text = delay_ > 59 ? strings.format("t_in_x_min", delay_ / 60)
                                       : strings.format("t_in_x_sec", delay_);
  // Only the phrase's first letter: German nouns keep their capitals inside the sentence.
  return lowercasedFirst(text);
}

// ---------------------------------------------------------------------------------------
// operations

void QBCallVC::startCall() {
  setState(QBCallState::calling);
}

void QBCallVC::giveUp() {
  // Only a ringing call can give up; answering also clears giveUpDelay_.
  if (state_ != QBCallState::calling) return;
  // Unlike a decline, whose ringtone runs on until the call-end behaviour, a call that
  // gives up falls silent at once, as the caller's side has hung up.
  QBPlayer::shared().onStop = nullptr;
  stopPlayer();
  setState(QBCallState::cancelled);
}

void QBCallVC::hideAnnotation() {
  // labelAnnotation is a required outlet, so required() is used here without a check.
  kit::animate(kAnnotationFade, [&] { required(labelAnnotation).setAlpha(0); });
}

void QBCallVC::onButtonAnswer() {
  setState(QBCallState::connecting);
}

void QBCallVC::onButtonCancel() {
  setState(QBCallState::cancelled);
}

void QBCallVC::slideToAnswerDidAnswer() {
  setState(QBCallState::connecting);
}

void QBCallVC::slideToAnswerDidCancel() {
  setState(QBCallState::cancelled);
}

// Each enum value maps to one apply function.
void QBCallVC::updateState() {
  switch (state_) {
    case QBCallState::waiting:
      return applyWaiting();
    case QBCallState::calling:
      return applyCalling();
    case QBCallState::connecting:
      return applyConnecting();
    case QBCallState::answer:
      return applyAnswer();
    case QBCallState::cancelled:
      return applyCancelled();
  }
}

void QBCallVC::updateCallTime() {
  // The count goes up before formatting, so the first tick shows 00:01. Minutes wrap at 60: 3725
  // seconds gives 62 % 60 = 2 and 5, which shows "02:05".
  ++timerSeconds_;
  char text[16];
  std::snprintf(text, sizeof text, "%02i:%02i", (timerSeconds_ / 60) % 60, timerSeconds_ % 60);
  setText(labelStatus, text);
}

void QBCallVC::cancelCall() {
  stopPlayer();
  clearTimer();
  // The stored integer is compared with the raw values of QBCallEndBehavior.
  const auto behavior = kit::Preferences::standard().integer(QBKeys::behaviorCallEnd);
  switch (behavior) {
    case static_cast<int>(QBCallEndBehavior::backToBeginning):
      return dismissOnDoubleTap();
    case static_cast<int>(QBCallEndBehavior::closeApp):
      return exitHook()(EXIT_SUCCESS);
    default:
      // Only 0-2 are ever stored; anything else gets the gentlest ending.
      return showCallEndedWallpaper();
  }
}

void QBCallVC::endCallNow() {
  // Acts only after cancellation while the call-end timer is still set. It clears that timer, then
  // ends at once instead of after kCallEndAfter.
  if (state_ != QBCallState::cancelled || !callEndDelay_.isValid()) return;
  callEndDelay_ = kit::Timer();
  cancelCall();
}

void QBCallVC::showHideHint() {
  auto& annotation = required(labelAnnotation);
  annotation.setBackgroundColor(kit::Color::black().withAlpha(0.7));
  annotation.layer().setCornerRadius(8);
  annotation.setClipsToBounds(true);
  // The empty first and last lines pad the hint above and below its text.
  annotation.setText("\n" + kit::L("msg_quit_call") + "\n");
  // Every line shows: two would cut the hint after its first, empty line.
  annotation.setNumberOfLines(0);
  // Starting from the presentation alpha lets a tap during a running fade continue from what is on
  // screen, without a jump.
  const double start = annotation.presentationAlpha();
  kit::animateOpacityKeyframes(annotation, {{0, start},
                                            {kHintFade, 1.0},
                                            {kHintFade + kHintHold, 1.0},
                                            {kHintFade + kHintHold + kHintFade, 0.0}});
}

void QBCallVC::dismissOnDoubleTap() {
  dismiss(true);
}

// ---------------------------------------------------------------------------------------
// states

void QBCallVC::applyWaiting() {
  // Only the annotation stays visible while waiting; background_ and overlay_ are not outlets, so
  // they are set directly.
  setAlphas(0, labelCaller, labelStatus, viewPad, viewSlide);
  background_->setAlpha(0);
  overlay_->setAlpha(0);
  setAlphas(0, viewAdditionalPad, buttonAnswer, buttonCancel, labelCancel, labelAccept,
            imageViewService);
  setAlpha(labelAnnotation, 1);
}

void QBCallVC::applyCalling() {
  setText(labelStatus, QBContact::label());
  setAlphas(1, labelCaller, labelStatus, viewSlide);
  background_->setAlpha(1);
  // A caller photo is shown sharp; the call wallpaper under the blur.
  overlay_->setAlpha(QBContact::hasPhoto() ? 0 : 1);
  // Under QBUglyUI the additional pad stays hidden while ringing.
  setAlpha(viewAdditionalPad, QBUglyUI::isActive() ? 0 : 1);
  setAlphas(1, buttonAnswer, buttonCancel, labelCancel, labelAccept, imageViewService);
  setNeedsStatusBarAppearanceUpdate();
  scheduleGiveUp();
  startVibrating();
  // Mute skips only the ringtone; vibration has already started if enabled.
  if (kit::Preferences::standard().boolean(QBKeys::toneMute)) return;
  startRingtone();
}

void QBCallVC::scheduleGiveUp() {
  const int seconds = QBRingTimeout::seconds();
  // A zero or negative timeout never gives up, and it also drops any earlier give-up timer.
  if (seconds <= 0) {
    giveUpDelay_ = kit::Timer();
    return;
  }
  giveUpDelay_ = kit::Timer::once(seconds, [weak = weakSelf()] {
    if (auto self = weak.lock()) self->giveUp();
  });
}

void QBCallVC::startVibrating() {
  if (!kit::Preferences::standard().boolean(QBKeys::toneVibro)) return;
  clearTimer();
  vibration_ = kit::media::RingVibration::start(kTickInterval);
}

void QBCallVC::startRingtone() {
  const auto ringtone = QBRingtone::current();
  auto& player = QBPlayer::shared();
  player.playRingtone(ringtone);
  // The ringtone is captured by value, and the tone replays on each stop only while still ringing,
  // so it loops until answered or declined.
  player.onStop = [weak = weakSelf(), ringtone] {
    auto self = weak.lock();
    if (self && self->state() == QBCallState::calling) QBPlayer::shared().playRingtone(ringtone);
  };
}

void QBCallVC::applyConnecting() {
  setText(labelStatus, "00:00");
  giveUpDelay_ = kit::Timer();  // answered: it no longer gives up
  clearTimer();
  stopPlayer();
  // state_ is already connecting when stopPlayer runs, so an onStop fired by that stop does not
  // replay the tone.
  QBPlayer::shared().onStop = nullptr;
  // The voice message comes from the receiver, as in a real call.
  if (playsVoiceMessage(QBVoiceMessage::current())) QBPlayer::shared().setSpeaker(false);
  kit::animate(kConnectingDuration, [&] {
    setAlpha(viewPad, 0.5);
    setAlpha(viewAdditionalPad, 0);
    overlay_->setAlpha(1);
    setAlphas(0, buttonAnswer, buttonCancel, labelAccept, labelCancel, imageViewService);
  });
  // A hang-up during the transition wins: the call does not come back to life.
  answerDelay_ = kit::Timer::once(kConnectingDuration, [weak = weakSelf()] {
    auto self = weak.lock();
    if (self && self->state() == QBCallState::connecting) self->setState(QBCallState::answer);
  });
}

void QBCallVC::applyAnswer() {
  const auto message = QBVoiceMessage::current();
  if (playsVoiceMessage(message)) QBPlayer::shared().playRecord(message);
  clearTimer();
  // The clock counts from timerSeconds_, which applyCancelled sets back to 0.
  timer_ = kit::Timer::repeating(kTickInterval, [weak = weakSelf()] {
    if (auto self = weak.lock()) self->updateCallTime();
  });
  // This fades the pad from the 0.5 of the connecting state to 1.
  kit::animate(kPadFadeIn, [&] { setAlpha(viewPad, 1); });
}

void QBCallVC::applyCancelled() {
  giveUpDelay_ = kit::Timer();
  clearTimer();
  timerSeconds_ = 0;
  setText(labelStatus, kit::L("t_call_ended"));
  // After the call ends, the pad's buttons no longer take taps, though the pad stays dimly
  // visible.
  if (auto pad = viewPad.lock()) pad->setUserInteractionEnabled(false);
  kit::animate(kEndedDim,
               [&] { setAlphas(kEndedDimAlpha, labelStatus, labelCaller, viewPad, buttonCancel); });
  // The ringtone or voice message goes on until the call-end behaviour stops it.
  callEndDelay_ = kit::Timer::once(kCallEndAfter, [weak = weakSelf()] {
    if (auto self = weak.lock()) self->cancelCall();
  });
}

void QBCallVC::showCallEndedWallpaper() {
  auto& root = view();
  std::vector<std::weak_ptr<kit::View>> fading;
  for (const auto& subview : root.subviews()) {
    // Everything but the background and annotation fades, the overlay and scene views included.
    if (subview == background_ || subview.get() == &required(labelAnnotation)) continue;
    fading.push_back(subview);
  }
  kit::animate(
      kWallpaperFade,
      [&] {
        for (const auto& weak : fading) {
          if (auto subview = weak.lock()) subview->setAlpha(0);
        }
      },
      [fading, annotation = labelAnnotation](bool) {
        for (const auto& weak : fading) {
          if (auto subview = weak.lock()) {
            subview->setHidden(true);
            subview->setUserInteractionEnabled(false);
          }
        }
        if (auto label = annotation.lock()) label->setHidden(false);
      });
  // The hang-up wallpaper is requested for the screen's height.
  background_->setImage(QBBehavior::hangWallpaper(kit::Screen::main().bounds().height()));
  setNeedsStatusBarAppearanceUpdate();

  // One tap flashes the hint at once, without waiting to see whether a second tap follows.
  auto weak = weakSelf();
  background_->addGestureRecognizer(
      std::make_shared<kit::TapGestureRecognizer>(1, [weak](kit::GestureRecognizer&) {
        if (auto self = weak.lock()) self->showHideHint();
      }));
  background_->addGestureRecognizer(
      std::make_shared<kit::TapGestureRecognizer>(2, [weak](kit::GestureRecognizer&) {
        if (auto self = weak.lock()) self->dismissOnDoubleTap();
      }));
  // Taps are caught on the background itself, so it must take touches.
  background_->setUserInteractionEnabled(true);
}
