#pragma once
// The screen that stages one fake call, and the base of every call screen.
//
// It runs the call's state machine: waiting (black, the start hint) -> after `delay`
// calling (caller, ringtone repeated back to back, the ring's vibration: the phone's
// haptics service, else a buzz every second) -> on answer
// connecting -> 0.2 s later answer (voice message, call time) -> on hang-up cancelled ->
// 1.0 s later the call-end behaviour (the call-ended wallpaper, a dismissal, or the end of
// the process). Assigning `state` applies it through the virtual updateState().
//
// Two extras: when the user chose a ring timeout (QBRingTimeout), a call left ringing that
// long gives up like a missed one (ringtone and buzz stop, then cancelled and the call-end
// behaviour); and while the screen is on show and the call has not ended, it holds the
// display awake (kit::IdleInhibitor), released when the call ends or the screen goes.
//
// Shape for subclasses (the themed screens): override only viewDidLoad() and
// updateState(), and call the base first in both.
//
// Ownership: the screen owns its background picture, its blur and every delay it starts
// (the start, the hint's fade, the two steps after answering and hanging up, the buzz and
// call-time ticks): each is a kit::Timer member, restarted by assigning a new one and
// cancelled when the screen goes. The two steps after a hang-up keep running when the
// call ends and die with the screen. The scene's views are held weakly through outlets,
// checked once when the scene is built (declareOutlets); every closure handed to a timer,
// animation, the audio player or the notification centre holds the screen weakly and does
// nothing once it is gone.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "call/QBCallState.h"
#include "call/QBViewSlideToAnswerDelegate.h"
#include "kit/foundation/NotificationCenter.h"
#include "kit/foundation/Timer.h"
#include "kit/media/RingVibration.h"
#include "kit/services/IdleInhibitor.h"
#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/LayoutConstraint.h"
#include "kit/ui/OutletCheck.h"
#include "kit/ui/ViewController.h"
#include "kit/ui/VisualEffectView.h"

class QBViewPad;
class QBViewSlideToAnswer;

class QBCallVC : public kit::ViewController, public QBViewSlideToAnswerDelegate {
 public:
  /// Time before ringing when nobody sets one.
  static constexpr int kDefaultDelay = 3;
  /// The longest wait a caller can ask for; longer requests ring after this long.
  static constexpr int kMaximumDelay = 24 * 60 * 60;

  QBCallVC();
  ~QBCallVC() override;
  std::string className() const override { return "QBCallVC"; }

  /// Seconds from the screen's appearance to the ringing.
  int delay() const { return delay_; }
  /// Sets the delay, clamped to 0 (ring at once) ... kMaximumDelay.
  void setDelay(std::int64_t seconds);

  /// The current phase of the call.
  QBCallState state() const { return state_; }
  /// Stores `state` and applies it (also when unchanged), then re-reads the chrome.
  void setState(QBCallState state);

  /// The full-screen picture behind everything (owned by the screen).
  kit::ImageView& background() { return *background_; }
  /// The full-screen dark blur above the picture (owned by the screen).
  kit::VisualEffectView& overlay() { return *overlay_; }
  /// Seconds of the call in progress.
  int timerSeconds() const { return timerSeconds_; }
  /// True while the vibration or call-time timer runs.
  bool hasTimer() const { return timer_.isValid() || vibration_.isActive(); }
  /// True while the start is pending.
  bool isStartPending() const { return startDelay_.isValid(); }
  /// True while the ringing call is set to give up by itself.
  bool isGiveUpPending() const { return giveUpDelay_.isValid(); }
  /// True while this screen keeps the display from blanking.
  bool keepsDisplayAwake() const { return displayAwake_.isActive(); }

  // Outlets, wired by the scene and checked once it is built: labelCaller, labelStatus and
  // labelAnnotation are required of every call screen's scene and used directly; a use of
  // any other skips it when the scene left it out.
  kit::Outlet<kit::Label> labelCaller;
  kit::Outlet<kit::Label> labelStatus;
  kit::Outlet<kit::ImageView> imageViewService;
  kit::Outlet<kit::View> viewAdditionalPad;
  kit::Outlet<QBViewPad> viewPad;
  kit::Outlet<QBViewSlideToAnswer> viewSlide;
  kit::Outlet<kit::Label> labelRemindMe;
  kit::Outlet<kit::Label> labelMessage;
  kit::Outlet<kit::Button> buttonCancel;
  kit::Outlet<kit::Button> buttonAnswer;
  kit::Outlet<kit::Label> labelCancel;
  kit::Outlet<kit::Label> labelAccept;
  kit::Outlet<kit::LayoutConstraint> constraintLabelStatusLeft;
  kit::Outlet<kit::LayoutConstraint> constraintButtonCancelSize;
  kit::Outlet<kit::View> viewAnchorCenter;
  kit::Outlet<kit::Label> labelAnnotation;

  /// Declares the outlets above as required or optional, for the scene's check; a screen
  /// whose scene always has more requires them too (call the base first).
  virtual void declareOutlets(kit::OutletCheck& check) const;

  // lifecycle
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewDidDisappear(bool animated) override;
  bool prefersStatusBarHidden() const override;
  kit::StatusBarStyle preferredStatusBarStyle() const override;
  bool prefersHomeIndicatorAutoHidden() const override;

  // operations (also what the scene's buttons, recognizers and delayed steps call)
  /// Starts ringing.
  void startCall();
  /// Nobody answered in time: the ringtone and the buzz stop and the call ends as a missed
  /// one (cancelled, then the call-end behaviour). Only a ringing call gives up.
  void giveUp();
  /// Fades the start hint out over 0.15 s.
  void hideAnnotation();
  /// The answer button: connecting.
  void onButtonAnswer();
  /// The decline / hang-up button: cancelled.
  void onButtonCancel();
  /// The call-end behaviour the user chose: wallpaper, back to the start, or close the app.
  void cancelCall();
  /// An ended screen's own close control: the call-end behaviour now instead of at the
  /// step a second after the hang-up. Only while that step is pending, so the behaviour
  /// runs once; the step's own timing is unchanged when nobody taps.
  void endCallNow();
  /// Flashes the quit hint for 1.55 s.
  void showHideHint();
  /// Leaves the call screen (its whole modal stack), animated.
  void dismissOnDoubleTap();
  /// Applies `state` to the screen; the one operation themed screens override.
  virtual void updateState();
  /// One tick of the call time.
  void updateCallTime();

  // QBViewSlideToAnswerDelegate
  void slideToAnswerDidAnswer() override;
  void slideToAnswerDidCancel() override;

  /// How the close-app behaviour ends the process: an immediate exit with the status, no
  /// save step (preferences are written as they change). Tests replace it.
  static std::function<void(int status)>& exitHook();

 protected:
  /// This screen, weakly, for closures that must not keep it alive.
  std::weak_ptr<QBCallVC> weakSelf();

 private:
  void applyWaiting();
  void applyCalling();
  void applyConnecting();
  void applyAnswer();
  void applyCancelled();
  /// Schedules the start and the hint's fade, once per screen: a sheet or another call
  /// shown over the waiting screen makes it appear again and leaves them as they are.
  void scheduleStart();
  void startVibrating();
  void startRingtone();
  void scheduleGiveUp();
  /// Holds the display awake while the screen is on show and the call has not ended.
  void updateDisplayAwake();
  void showCallEndedWallpaper();
  void observeEndCallRequests();
  std::string countdownText() const;
  /// The timer rule: an empty handle invalidates the running timer; the ring's vibration
  /// ends with it (on answer and on hang-up).
  void clearTimer() {
    timer_ = kit::Timer();
    vibration_.stop();
  }

  int delay_ = kDefaultDelay;
  QBCallState state_ = QBCallState::waiting;
  std::shared_ptr<kit::ImageView> background_;
  std::shared_ptr<kit::VisualEffectView> overlay_;
  int timerSeconds_ = 0;
  bool startScheduled_ = false;
  bool onScreen_ = false;
  kit::Timer startDelay_;
  kit::Timer annotationDelay_;
  kit::Timer answerDelay_;               // connecting -> answer
  kit::Timer callEndDelay_;              // cancelled -> the call-end behaviour
  kit::Timer timer_;                     // the call time once answered
  kit::media::RingVibration vibration_;  // while ringing
  kit::Timer giveUpDelay_;               // calling -> given up, when the user chose a ring timeout
  kit::Observation endCallObservation_;
  kit::IdleInhibitor::Hold displayAwake_;
};
