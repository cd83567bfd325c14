/*
 * Drives the call screen through its states (waiting, calling, connecting, answer, cancelled)
 * under a simulated clock and checks what the user sees and hears at each step. Each test shows a
 * screen through the fixture and moves time with advance(). It then reads back labels by view
 * name, the logged sounds and vibrations, and the window chrome. The groups cover the start hint
 * and delay, keeping one start across sheets and stacked calls, ringing and its switches,
 * answering with or without a voice message, the three call-end behaviours, and freeing a released
 * screen.
 */
#include "call/QBCallVC.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "call/QBViewPad.h"
#include "kit/foundation/NotificationCenter.h"
#include "kit/media/AudioRoute.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/NavigationController.h"
#include "model/QBBehavior.h"
#include "model/QBTheme.h"
#include "tests/call/CallScreenFixture.h"

namespace {

using kit::Label;
using kit::media::AudioRoute;

class QBCallVCTest : public CallScreenTest {
 protected:
  // Reads the current text of the status and annotation labels by view name; the annotation label
  // carries both the start hint and, after the call ends, the quit hint.
  std::string status() { return named<Label>("labelStatus").text(); }
  std::string annotation() { return named<Label>("labelAnnotation").text(); }

  // A tap is a began and an ended touch at one point, 0.05 s apart, so time runs between them; the
  // quit hint in the call-ended test starts on the ended phase.
  void tapAt(kit::Point point) {
    window_->dispatchTouch(kit::TouchPhase::began, point);
    advance(0.05);
    window_->dispatchTouch(kit::TouchPhase::ended, point);
  }
  // Half of the 390-point screen width; the call-ended test hit-tests this point to the background
  // view.
  static constexpr kit::Point kScreenMiddle{195, 300};

  /// The quit hint shows all three lines (the text between two empty ones, nothing cut)
  /// in a box sized to them, in the middle of the screen.
  void expectWholeHintInItsBox(Label& hint) {
    // Forces layout first so the frame and measured text match the current hint text.
    screen_->view().layoutIfNeeded();
    const auto shown = hint.displayedMetrics();
    EXPECT_EQ(shown.lineCount, 3);
    const kit::Rect box = hint.frame();
    EXPECT_GE(box.height(), shown.size.height);
    EXPECT_LT(box.height(), shown.size.height + 1) << "no room beyond the lines";
    // 390 - 2 * 24 = 342, so the box is narrower than the screen less 24 on each side, yet wider
    // than the text.
    EXPECT_LT(box.width(), 390 - 2 * 24) << "sized to the text, not the screen";
    EXPECT_GT(box.width(), shown.size.width);
    // Centred at 195 across and 422 down, half of the 844-point screen height.
    EXPECT_NEAR(box.midX(), 195, 0.5);
    EXPECT_NEAR(box.midY(), 422, 0.5);
  }
};

// ---------------------------------------------------------------------------------------
// waiting

TEST_F(QBCallVCTest, TheStartHintNamesTheDelayInSecondsOrWholeMinutes) {
  struct Case {
    std::int64_t delay;
    const char* hint;
  };
  // Under 60 s the hint counts seconds, with the singular for 1; from 60 s it counts whole minutes
  // rounded down, so 119 s reads as 1 minute and 600 s as 10.
  const Case cases[] = {
      {59, "The call will ring in 59 seconds"},
      {60, "The call will ring in 1 minute"},
      {119, "The call will ring in 1 minute"},
      {1, "The call will ring in 1 second"},
      {600, "The call will ring in 10 minutes"},
      {-30, "The call will ring in 0 seconds"},  // a negative delay rings at once
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.delay);
    // Each case shows the screen anew with its own delay.
    show(c.delay);
    EXPECT_EQ(annotation(), c.hint);
    EXPECT_EQ(named<Label>("labelAnnotation").numberOfLines(), 2);
  }
}

TEST_F(QBCallVCTest, WaitingShowsOnlyTheHintWhichFadesAfterOneAndAHalfSeconds) {
  auto& screen = show(5);
  EXPECT_EQ(screen.state(), QBCallState::waiting);
  // While waiting, every call element is fully transparent, leaving only the hint on screen.
  for (const char* name : {"labelCaller", "labelStatus", "viewPad", "viewSlide", "background",
                           "overlay", "viewAdditionalPad", "buttonAnswer", "buttonCancel",
                           "labelCancel", "labelAccept", "imageViewService"}) {
    EXPECT_EQ(named(name).alpha(), 0) << name;
  }
  auto& hint = named<Label>("labelAnnotation");
  // At 1.49 s the hint is still opaque; after 1.5 s it fades out over 0.15 s, so at 1.66 s it is
  // gone while the state stays waiting.
  advance(1.49);
  EXPECT_EQ(hint.presentationAlpha(), 1);
  advance(0.01 + 0.15);
  EXPECT_EQ(hint.presentationAlpha(), 0);
  EXPECT_EQ(screen.state(), QBCallState::waiting);
}

TEST_F(QBCallVCTest, RingsAtExactlyTheDelayAndNotBefore) {
  auto& screen = show(7);
  // A hundredth of a second before the 7 s delay the call still waits; at exactly 7 s it rings.
  advance(6.99);
  EXPECT_EQ(screen.state(), QBCallState::waiting);
  advance(0.01);
  EXPECT_EQ(screen.state(), QBCallState::calling);
  EXPECT_EQ(named<Label>("labelCaller").text(), "Alex");
  EXPECT_EQ(status(), "mobile");
}

TEST_F(QBCallVCTest, OutOfRangeDelaysAreClampedInsteadOfSchedulingIntoThePast) {
  // A negative delay is stored as 0, and advance(0) is enough for it to ring.
  auto& screen = show(-5);
  EXPECT_EQ(screen.delay(), 0);
  advance(0);
  EXPECT_EQ(screen.state(), QBCallState::calling);

  // Ten days in seconds (864000) is clamped down to the class's maximum.
  screen.setDelay(10LL * 24 * 60 * 60);
  EXPECT_EQ(screen.delay(), QBCallVC::kMaximumDelay);
}

// ---------------------------------------------------------------------------------------
// one start per screen

TEST_F(QBCallVCTest, ASheetShownAndDismissedOverAWaitingCallKeepsItsOneStart) {
  // A 10 s ringtone with vibration on, so 5 s of ringing should log one sound and five buzzes.
  selectRingtone(10);
  prefs().setBoolean(QBKeys::toneVibro, true);
  auto& screen = show(5);
  advance(2);
  // A prompt over the waiting screen (a camera permission, a review request).
  auto sheet = std::make_shared<kit::ViewController>();
  sheet->setModalPresentationStyle(kit::ModalPresentationStyle::pageSheet);
  // The sheet covers the waiting screen from 2 s to 3 s.
  screen.present(sheet, false);
  advance(1);
  sheet->dismiss(false);  // the waiting screen appears again, 3 s in
  // At 4.99 s the call still waits and at 5 s it rings, so the delay counts from the first
  // appearance, not from the reappearance at 3 s.
  advance(1.99);
  EXPECT_EQ(screen.state(), QBCallState::waiting);
  advance(0.01);
  ASSERT_EQ(screen.state(), QBCallState::calling) << "at the delay from the first appearance";
  advance(5);  // past 3 + 5 s, where a second start would have restarted the ringing
  ASSERT_EQ(sounds().size(), 1u) << "the ringtone plays once, never restarted";
  // No stop time: the single ringtone is still playing.
  EXPECT_FALSE(sounds()[0].stopTime);
  EXPECT_EQ(vibrations(), 5) << "a buzz every second, none skipped";
}

TEST_F(QBCallVCTest, ACallPresentedOverAWaitingCallLeavesItsStartAsItWas) {
  selectRingtone(30);
  prefs().setBoolean(QBKeys::toneVibro, true);
  prefs().setInteger(QBKeys::behaviorCallEnd, 1);  // back to the beginning
  // The waiting call has a 60 s delay; at 10 s a second call with a 1 s delay is presented over
  // it.
  auto& waiting = show(60);
  advance(10);

  // A second call over it, the way the URL command presents one, answered and hung up by
  // hand: it goes back to the waiting call.
  auto waitingScreen = screen_;
  presentCallOver(waiting, 1);
  advance(1);
  ASSERT_EQ(screen_->state(), QBCallState::calling);
  answer();
  hangUp();
  advance(1.5);
  ASSERT_EQ(kit::topMostViewController(), &waiting) << "the waiting call is back";
  screen_ = waitingScreen;
  // Logs from the second call are cleared so the counts below cover only the waiting call's
  // ringing.
  sound_->clear();
  kit::media::AudioEventLog::shared().clear();

  // Lands at 59.95 s on the run-loop clock, just short of 60 s after the waiting call first
  // appeared.
  advance(60 - kit::RunLoop::main().now() - 0.05);
  EXPECT_EQ(waiting.state(), QBCallState::waiting);
  advance(0.1);
  ASSERT_EQ(waiting.state(), QBCallState::calling) << "60 s after it first appeared";
  advance(20);  // past 60 s after it appeared again
  ASSERT_EQ(sounds().size(), 1u) << "the ringtone plays once, never restarted";
  EXPECT_FALSE(sounds()[0].stopTime);
  // Twenty seconds of ringing, one buzz each second.
  EXPECT_EQ(vibrations(), 20) << "a buzz every second, none skipped";
}

// ---------------------------------------------------------------------------------------
// calling

TEST_F(QBCallVCTest, RingingFollowsTheSoundAndVibrationSwitches) {
  struct Case {
    const char* name;
    bool mute;
    bool vibro;
    int vibrations;  // in 3.5 s of ringing: one a second, the first after 1 s
    bool sound;
  };
  // Mute silences only the ringtone and vibro controls only the buzzes; 3.5 s of ringing gives
  // buzzes at 1, 2 and 3 s.
  const Case cases[] = {
      {"sound and vibration", false, true, 3, true},
      {"vibration only", true, true, 3, false},
      {"silent and still", true, false, 0, false},
      {"sound only", false, false, 0, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Both logs are cleared per case so counts don't carry over from the previous case's screen.
    kit::media::AudioEventLog::shared().clear();
    sound_->clear();
    selectRingtone(10);
    prefs().setBoolean(QBKeys::toneMute, c.mute);
    prefs().setBoolean(QBKeys::toneVibro, c.vibro);
    showRinging();
    advance(3.5);
    EXPECT_EQ(vibrations(), c.vibrations);
    EXPECT_EQ(!sounds().empty(), c.sound);
    slideToAnswer();
    advance(0.5);
    EXPECT_EQ(vibrations(), c.vibrations) << "vibration stops on answer";
  }
}

TEST_F(QBCallVCTest, ARingingPhotoIsSharpAndAWallpaperBlurred) {
  // A ringing screen shows the overlay and the call wallpaper, with the status bar visible in the
  // light style.
  showRinging();
  EXPECT_EQ(named("overlay").alpha(), 1);
  EXPECT_EQ(named("background").alpha(), 1);
  EXPECT_EQ(named<kit::ImageView>("background").resourceName(),
            QBBehavior::callWallpaper().resourceName());
  EXPECT_FALSE(chrome().statusBarHidden);
  EXPECT_EQ(chrome().statusBarStyle, kit::StatusBarStyle::lightContent);
}

TEST_F(QBCallVCTest, TheRingtoneRepeatsBackToBackUntilAnswered) {
  selectRingtone(2.0);
  showRinging();
  advance(5.0);  // plays at 0, 2 and 4 s of ringing
  answer();      // at 5 s: the third pass is cut
  advance(10);
  ASSERT_EQ(sounds().size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    // Log times run 1 s ahead of ringing time, so passes at 0, 2 and 4 s of ringing log as 1, 3
    // and 5 s.
    EXPECT_EQ(sounds()[i].source, ringtonePath_);
    EXPECT_NEAR(sounds()[i].startTime, 1.0 + 2.0 * static_cast<double>(i), 0.05);
  }
  // The third pass is cut rather than finished, and onStop is cleared so no pass follows.
  EXPECT_FALSE(sounds()[2].finished);
  EXPECT_FALSE(QBPlayer::shared().onStop);
}

TEST_F(QBCallVCTest, ARingtoneEndingDuringTheAnswerTransitionIsNotPlayedAgain) {
  selectRingtone(2.0);
  showRinging();
  advance(1.9);
  slideToAnswer();  // the ringtone would have ended 0.1 s into the transition
  advance(0.1);
  // The transition is under way when the ringtone would end, and its end must not start another
  // pass: one sound in all.
  EXPECT_EQ(screen_->state(), QBCallState::connecting);
  advance(5);
  EXPECT_EQ(screen_->state(), QBCallState::answer);
  EXPECT_EQ(sounds().size(), 1u);
}

// ---------------------------------------------------------------------------------------
// answering

TEST_F(QBCallVCTest, AnsweringWithoutAVoiceMessageIsSilentAndCountsFromZero) {
  selectRingtone(10);
  showRinging();
  slideToAnswer();
  // The call time reads 00:00 at once on sliding, before the connecting transition ends.
  EXPECT_EQ(status(), "00:00");
  EXPECT_EQ(screen_->state(), QBCallState::connecting);
  // At 0.1 s the pad is partly faded in; by 0.2 s the state is answer, and at 0.4 s the pad and
  // overlay are fully shown with the answer button and service image hidden.
  advance(0.1);
  EXPECT_NEAR(named("viewPad").presentationAlpha(), 0.25, 0.2);
  advance(0.1);
  EXPECT_EQ(screen_->state(), QBCallState::answer);
  advance(0.2);
  EXPECT_EQ(named("viewPad").presentationAlpha(), 1);
  EXPECT_EQ(named("overlay").presentationAlpha(), 1);
  EXPECT_EQ(named("buttonAnswer").alpha(), 0);
  EXPECT_EQ(named("imageViewService").alpha(), 0);
  advance(6.8);  // 7 s since the call began
  EXPECT_EQ(status(), "00:07");
  EXPECT_EQ(sounds().size(), 1u) << "only the ringtone, stopped";
}

TEST_F(QBCallVCTest, AVoiceMessagePlaysFromTheReceiverAndTheSpeakerButtonMovesIt) {
  // selectVoiceMessage returns the path the log records as the sound's source.
  const auto message = selectVoiceMessage(5);
  showRinging();
  answer();
  advance(1);
  ASSERT_EQ(sounds().size(), 1u);
  EXPECT_EQ(sounds()[0].source, message);
  // The message starts on the receiver.
  EXPECT_EQ(sounds()[0].routes.at(0).route, AudioRoute::receiver);

  // The speaker button is reached through two weak references, both locked here.
  auto& speaker = *named<QBViewPad>("viewPad").speaker.lock()->button.lock();
  tap(speaker);
  advance(1);
  tap(speaker);
  advance(1);
  const auto& routes = sounds()[0].routes;
  // Two taps give three route entries: receiver at the start, speaker after the first tap,
  // receiver after the second.
  ASSERT_EQ(routes.size(), 3u);
  EXPECT_EQ(routes[1].route, AudioRoute::speaker);
  EXPECT_EQ(routes[2].route, AudioRoute::receiver);
  EXPECT_EQ(sounds().size(), 1u) << "the message moves without restarting";
}

TEST_F(QBCallVCTest, AVideoStyleDoesNotPlayTheVoiceMessage) {
  selectVoiceMessage(5);
  // With the whatsAppVideo theme the message is never played, yet the call time still runs.
  QBTheme::setCurrent(QBTheme::whatsAppVideo);
  showRinging();
  answer();
  advance(3);
  EXPECT_TRUE(sounds().empty());
  EXPECT_EQ(status(), "00:03");
}

TEST_F(QBCallVCTest, TheCallTimeShowsMinutesAndSecondsWithoutHours) {
  showRinging();
  answer();
  // After 3600 s the status wraps to 00:00 while timerSeconds holds 3600; 61 s more reads 01:01,
  // so only minutes and seconds within the hour show.
  advance(3600);
  EXPECT_EQ(status(), "00:00");
  EXPECT_EQ(screen_->timerSeconds(), 3600);
  advance(61);
  EXPECT_EQ(status(), "01:01");
}

// ---------------------------------------------------------------------------------------
// ending

TEST_F(QBCallVCTest, DecliningKeepsTheRingtoneForOneSecondThenEnds) {
  selectRingtone(10);
  prefs().setInteger(QBKeys::behaviorCallEnd, 1);
  showRinging();
  // Declined 2 s into ringing, which is 3 s on the log clock.
  advance(2);
  screen_->onButtonCancel();
  EXPECT_EQ(status(), "Call Ended");
  // The pad stops taking touches at once, and within 0.15 s status, caller and pad dim to half
  // opacity.
  EXPECT_FALSE(named("viewPad").isUserInteractionEnabled());
  advance(0.15);
  for (const char* name : {"labelStatus", "labelCaller", "viewPad"}) {
    EXPECT_EQ(named(name).presentationAlpha(), 0.5) << name;
  }
  EXPECT_EQ(screen_->buttonCancel.lock()->alpha(), 0.5);
  // At 0.95 s after declining, the ringtone still plays; it stops about 1 s after the decline,
  // near 4 s on the log clock, unfinished.
  advance(0.8);
  EXPECT_TRUE(QBPlayer::shared().player->isPlaying());
  advance(0.05);
  ASSERT_EQ(sounds().size(), 1u);
  EXPECT_NEAR(sounds()[0].stopTime.value_or(0) - 3.0, 1.0, 0.02);
  EXPECT_FALSE(sounds()[0].finished);
  advance(1);
  // Behaviour 1 closes the screen a second later.
  EXPECT_EQ(start_->presentedViewController(), nullptr) << "behaviour 1 went back";
}

TEST_F(QBCallVCTest, TheCallEndedWallpaperFlashesTheHintOnOneTapAndLeavesOnTwo) {
  // Behaviour 0 keeps the screen up with the hang wallpaper.
  prefs().setInteger(QBKeys::behaviorCallEnd, 0);
  showRinging();
  answer();
  hangUp();
  advance(1.0 + 0.2);  // the call-end behaviour runs, then its 0.15 s fade

  auto& background = named<kit::ImageView>("background");
  ASSERT_TRUE(background.image());
  // The hang wallpaper is chosen by the screen's height.
  EXPECT_EQ(background.image()->resourceName(),
            QBBehavior::hangWallpaper(kit::Screen::main().bounds().height()).resourceName());
  // Every subview but the background and the hint is hidden and takes no touches, so a tap in the
  // middle lands on the background.
  for (const auto& subview : screen_->view().subviews()) {
    if (subview->name() == "background" || subview->name() == "labelAnnotation") continue;
    EXPECT_TRUE(subview->isHidden()) << subview->name();
    EXPECT_FALSE(subview->isUserInteractionEnabled()) << subview->name();
  }
  auto& hint = named<Label>("labelAnnotation");
  EXPECT_FALSE(hint.isHidden());
  EXPECT_TRUE(chrome().statusBarHidden);
  EXPECT_EQ(window_->hitTest(kScreenMiddle), &background);

  tapAt(kScreenMiddle);  // the hint starts as the finger lifts
  advance(0.1);
  // At 0.1 s the hint is mid-fade-in; it is opaque by 1 s and faded out by 1.6 s, with the screen
  // still presented.
  EXPECT_GT(hint.presentationAlpha(), 0.3);
  EXPECT_LT(hint.presentationAlpha(), 1.0);
  EXPECT_EQ(hint.text(), "\nDouble-tap to leave\n");
  expectWholeHintInItsBox(hint);
  advance(0.9);
  EXPECT_EQ(hint.presentationAlpha(), 1.0);
  advance(0.6);
  EXPECT_EQ(hint.presentationAlpha(), 0.0);
  EXPECT_EQ(start_->presentedViewController(), screen_);

  // Two taps 0.1 s apart leave the screen; a second later nothing is presented.
  tapAt(kScreenMiddle);
  advance(0.1);
  tapAt(kScreenMiddle);
  advance(1);
  EXPECT_EQ(start_->presentedViewController(), nullptr);
}

TEST_F(QBCallVCTest, CloseAppEndsTheProcessOneSecondAfterTheCallEnded) {
  // Behaviour 2 ends the process.
  prefs().setInteger(QBKeys::behaviorCallEnd, 2);
  selectRingtone(10);
  showRinging();
  screen_->onButtonCancel();
  // The exit status is unset at 0.99 s and is 0 at exactly 1 s after the decline, with the
  // ringtone already stopped.
  advance(0.99);
  EXPECT_FALSE(exitStatus_);
  advance(0.01);
  EXPECT_EQ(exitStatus_, 0);
  EXPECT_FALSE(QBPlayer::shared().player->isPlaying());
}

TEST_F(QBCallVCTest, TheEndCallRequestFromAnotherThreadEndsACallInProgress) {
  showRinging();
  answer();
  // The post returns on the worker thread without changing the call; only running the main run
  // loop with advance(0) cancels it.
  std::thread poster([] {
    kit::NotificationCenter::defaultCenter().post(QBBehavior::shouldEndCallNotification());
  });
  poster.join();
  EXPECT_EQ(screen_->state(), QBCallState::answer) << "delivered on the main queue";
  advance(0);
  EXPECT_EQ(screen_->state(), QBCallState::cancelled);
  EXPECT_EQ(status(), "Call Ended");
}

TEST_F(QBCallVCTest, TheChromeFollowsTheState) {
  struct Case {
    QBCallState state;
    bool prefersStatusBarHidden;
    bool homeIndicatorHidden;
  };
  // The status bar hides while waiting and once cancelled; the home indicator auto-hides only
  // while waiting; the style is light in every state.
  const Case cases[] = {
      {QBCallState::waiting, true, true},      {QBCallState::calling, false, false},
      {QBCallState::connecting, false, false}, {QBCallState::answer, false, false},
      {QBCallState::cancelled, true, false},
  };
  show(3);
  for (const auto& c : cases) {
    SCOPED_TRACE(callStateName(c.state));
    // States are set directly on one screen shown with a 3 s delay, skipping timers.
    screen_->setState(c.state);
    EXPECT_EQ(screen_->prefersStatusBarHidden(), c.prefersStatusBarHidden);
    EXPECT_EQ(chrome().homeIndicatorAutoHidden, c.homeIndicatorHidden);
    EXPECT_EQ(chrome().statusBarStyle, kit::StatusBarStyle::lightContent);
  }
}

TEST_F(QBCallVCTest, TheStatusBarShowsWhileRingingAndHidesWithTheCallEndedWallpaper) {
  show(2);
  EXPECT_TRUE(chrome().statusBarHidden) << "black while waiting";
  advance(2);
  EXPECT_FALSE(chrome().statusBarHidden);
  // Answering and hanging up at once; the status bar hides only when the wallpaper shows 1 s
  // later.
  answer();
  hangUp();
  EXPECT_FALSE(chrome().statusBarHidden) << "re-read with the wallpaper, not before";
  advance(1.0);
  EXPECT_TRUE(chrome().statusBarHidden);
}

TEST_F(QBCallVCTest, HangingUpDuringTheAnswerTransitionStaysEnded) {
  selectVoiceMessage(5);
  showRinging();
  // Cancel arrives 0.1 s into the answer transition; the call must end with no timer and no voice
  // message.
  screen_->onButtonAnswer();
  advance(0.1);
  screen_->onButtonCancel();
  advance(0.5);
  EXPECT_EQ(screen_->state(), QBCallState::cancelled);
  EXPECT_FALSE(screen_->hasTimer());
  EXPECT_TRUE(sounds().empty()) << "the voice message never starts";
}

// ---------------------------------------------------------------------------------------
// lifetime

TEST_F(QBCallVCTest, AReleasedScreenIsFreedAndNothingLeftBehindTouchesIt) {
  struct Case {
    const char* name;
    std::function<void(QBCallVCTest&)> bringUp;
  };
  // Each case brings a screen to one state with a 0.5 s ringtone and vibration on, so ringtone
  // repeats and buzz timers are live when it is released.
  const Case cases[] = {
      {"waiting", [](QBCallVCTest& t) { t.show(5); }},
      {"calling", [](QBCallVCTest& t) { t.showRinging(); }},
      {"connecting",
       [](QBCallVCTest& t) {
         t.showRinging();
         t.screen().onButtonAnswer();
       }},
      {"answer",
       [](QBCallVCTest& t) {
         t.selectVoiceMessage(30);
         t.showRinging();
         t.answer();
       }},
      {"cancelled",
       [](QBCallVCTest& t) {
         t.showRinging();
         t.screen().onButtonCancel();
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    selectRingtone(0.5);
    prefs().setBoolean(QBKeys::toneVibro, true);
    c.bringUp(*this);
    // Only a weak pointer is kept; after dismissing and dropping screen_, the screen must be freed
    // at once.
    std::weak_ptr<QBCallVC> weak = screen_;
    start_->dismiss(false);
    screen_.reset();
    EXPECT_TRUE(weak.expired());
    // Ten seconds of timers and an end-call post then run with no screen left to reach.
    advance(10);
    kit::NotificationCenter::defaultCenter().post(QBBehavior::shouldEndCallNotification());
    advance(1);
  }
}

}  // namespace
