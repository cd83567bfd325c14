#pragma once
// Call screen tests: the call tests' fresh process (empty data folder, new preferences,
// English strings, a 390 x 844 screen, virtual time, sound into the recording output), a
// window, and the scene "QBCallVC" built from the "Main" storyboard and presented over a
// start screen; a finger presses the screen's controls where a user would.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "call/QBCallVC.h"
#include "call/QBViewSlideToAnswer.h"
#include "kit/foundation/Preferences.h"
#include "kit/foundation/Strings.h"
#include "kit/media/AudioEventLog.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Screen.h"
#include "kit/ui/Storyboard.h"
#include "kit/ui/ViewController.h"
#include "kit/ui/Window.h"
#include "model/ICFileManager.h"
#include "model/QBPreferenceKeys.h"
#include "storyboard/MainStoryboard.h"
#include "tests/call/CallFixture.h"

class CallScreenTest : public CallTest {
 protected:
  void SetUp() override {
    CallTest::SetUp();
    window_ = std::make_unique<kit::Window>();
    kit::setRootViewController(*window_, start_);
    registerMainStoryboard();
    QBCallVC::exitHook() = [this](int status) { exitStatus_ = status; };
    // A quiet ringing screen unless a test asks for sound or vibration.
    prefs().setBoolean(QBKeys::toneMute, true);
    prefs().setBoolean(QBKeys::toneVibro, false);
  }

  void TearDown() override {
    screen_.reset();
    window_.reset();
    CallTest::TearDown();
  }

  static kit::Preferences& prefs() { return kit::Preferences::standard(); }

 public:
  // The driving helpers are public so that tables of cases can hold steps as lambdas.

  /// Builds the scene with `delay` and presents it over the start screen.
  QBCallVC& show(std::int64_t delay = 3) {
    if (start_->presentedViewController()) start_->dismiss(false);
    screen_ = kit::Storyboard::named("Main").instantiate<QBCallVC>("QBCallVC");
    screen_->setDelay(delay);
    start_->present(screen_, false);
    return *screen_;
  }

  /// Presents a new call over `below` in a navigation stack of its own, the way the URL
  /// command does, ringing after `delay`; it becomes screen().
  QBCallVC& presentCallOver(kit::ViewController& below, std::int64_t delay) {
    screen_ = kit::Storyboard::named("Main").instantiate<QBCallVC>("QBCallVC");
    screen_->setDelay(delay);
    auto navigation = std::make_shared<kit::NavigationController>(screen_);
    navigation->setModalPresentationStyle(kit::ModalPresentationStyle::fullScreen);
    below.present(navigation, false);
    return *screen_;
  }

  /// Shows the screen and lets it ring.
  QBCallVC& showRinging() {
    auto& screen = show(1);
    advance(1);
    return screen;
  }

  /// Answers a ringing call with the finger (the answer button when the screen shows
  /// one, else the slide thumb dragged to the end of its track) and waits for the call
  /// to be in progress.
  void answer() {
    if (auto button = screen_->buttonAnswer.lock(); button && isShown(*button)) {
      tap(*button);
    } else {
      slideToAnswer();
    }
    advance(0.2);
  }

  /// Drags the slide thumb from where it rests to the end of the track and lets go.
  void slideToAnswer() {
    auto& thumb = named("thumbView");
    auto& track = named("slide2");
    const kit::Point from = thumb.convertToWindow(thumb.bounds().center());
    const kit::Point to =
        track.convertToWindow({track.bounds().width() - 2, track.bounds().height() / 2});
    touch(kit::TouchPhase::began, from);
    constexpr int kSteps = 8;
    for (int step = 1; step <= kSteps; ++step) {
      touch(kit::TouchPhase::moved, {from.x + (to.x - from.x) * step / kSteps, from.y});
    }
    touch(kit::TouchPhase::ended, to);
  }

  /// Hangs up with the finger: a tap on the red thumb of the slide panel, or on the end
  /// button the screen shows (a themed screen's own, or the decline button).
  void hangUp() {
    auto* end = screen_->view().findByName("buttonCancelAlt");
    if (auto slide = screen_->viewSlide.lock(); slide && isShown(*slide)) {
      tap(*slide->findByName("buttonCancel"));
    } else if (end && isShown(*end)) {
      tap(*end);
    } else {
      tap(*screen_->buttonCancel.lock());
    }
  }

  /// True when `view` and every view above it are visible.
  static bool isShown(const kit::View& view) {
    for (const kit::View* step = &view; step; step = step->superview()) {
      if (step->isHidden() || step->alpha() < 0.01) return false;
    }
    return true;
  }

  /// A finger's tap in the middle of `view`.
  void tap(kit::View& view) {
    const kit::Point middle = view.convertToWindow(view.bounds().center());
    auto* hit = window_->hitTest(middle);
    EXPECT_EQ(hit, &view) << view.name() << " is covered by "
                          << (hit ? hit->name() + " " + hit->className() : "nothing");
    touch(kit::TouchPhase::began, middle);
    touch(kit::TouchPhase::ended, middle);
  }

  void touch(kit::TouchPhase phase, kit::Point at) { window_->dispatchTouch(phase, at); }

  static void advance(double seconds) { kit::RunLoop::main().advance(seconds); }

  /// Makes a WAV tone the selected ringtone (an imported one, found before the built-ins).
  void selectRingtone(double seconds) {
    const auto folder = std::filesystem::path(ICFileManager::shared().ringtonesDirectory());
    std::filesystem::copy_file(tone("ring.wav", {.seconds = seconds}), folder / "ring.wav",
                               std::filesystem::copy_options::overwrite_existing);
    prefs().setString(QBKeys::toneName, "ring");
    prefs().setBoolean(QBKeys::toneMute, false);
    ringtonePath_ = (folder / "ring.wav").string();
  }

  /// Makes a WAV tone the selected voice message.
  std::string selectVoiceMessage(double seconds) {
    const auto path =
        std::filesystem::path(ICFileManager::shared().voiceMessagesDirectory()) / "Mum.wav";
    std::filesystem::copy_file(tone("mum.wav", {.seconds = seconds, .frequency = 660}), path,
                               std::filesystem::copy_options::overwrite_existing);
    prefs().setString(QBKeys::voiceMessagePath, path.string());
    return path.string();
  }

  /// How many times the screen asked for a buzz.
  static int vibrations() {
    int count = 0;
    for (const auto& event : kit::media::AudioEventLog::shared().events()) {
      if (event.value("event", "") == "vibrate") ++count;
    }
    return count;
  }

  /// The named view of the call screen.
  template <class T = kit::View>
  T& named(const std::string& name) {
    auto* view = screen_->view().findByName(name);
    EXPECT_NE(view, nullptr) << name;
    return dynamic_cast<T&>(*view);
  }

  /// The screen on show.
  QBCallVC& screen() { return *screen_; }

  kit::ChromePreferences chrome() const { return window_->chrome(); }

 protected:
  std::unique_ptr<kit::Window> window_;
  std::shared_ptr<kit::ViewController> start_ = std::make_shared<kit::ViewController>();
  std::shared_ptr<QBCallVC> screen_;
  std::optional<int> exitStatus_;
  std::string ringtonePath_;
};
