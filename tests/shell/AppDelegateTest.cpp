/*
 * Drives the whole app through AppDelegate on a headless backend with virtual time. It covers
 * launch order and the launch screen's fade to the tab bar, and the ads answer being logged on the
 * main loop before tracking is asked. It also covers the call URL command with its schedule and
 * preset parameters, and the display being held awake only during a call. Finally, it checks the
 * object store, which is written at termination or reported as a fault when its path is unusable.
 * The fixture builds a fresh environment, backend, storyboard and delegate for each test and
 * releases them in reverse, collecting fatal messages instead of exiting.
 */
#include "shell/AppDelegate.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "call/QBCallVC.h"
#include "kit/backend/HeadlessBackend.h"
#include "kit/foundation/Console.h"
#include "kit/foundation/Preferences.h"
#include "kit/media/RecordingAudioOutput.h"
#include "kit/services/AdsService.h"
#include "kit/services/TrackingAuthorization.h"
#include "kit/ui/CollectionView.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Storyboard.h"
#include "kit/ui/ViewController.h"
#include "model/ICFileManager.h"
#include "model/QBPreferenceKeys.h"
#include "model/QBPresetStore.h"
#include "model/QBTheme.h"
#include "model/QBVoiceMessage.h"
#include "shell/QBCellHomeCV.h"
#include "shell/QBHomeVC.h"
#include "shell/QBInitialVC.h"
#include "shell/QBNavigationController.h"
#include "shell/QBTabBarController.h"
#include "storyboard/MainStoryboard.h"
#include "tests/kit/graphics/Pixels.h"
#include "tests/support/AppEnvironment.h"

namespace {

// The app as the platform starts it: a fresh process (tests/support/AppEnvironment.h:
// empty data folder and preferences, English, a 390 x 844 screen at 3x, sound to a
// recording output), the headless backend's virtual time and the real "Main" storyboard.
// Store faults are caught instead of ending the program.
class AppDelegateTest : public testing::Test {
 protected:
  void SetUp() override {
    // Built in order: environment, backend, storyboard, then the delegate bound to the backend's
    // window; TearDown releases them in reverse.
    environment_.emplace(std::make_shared<kit::media::RecordingAudioOutput>());
    backend_ = std::make_unique<kit::HeadlessBackend>();
    registerMainStoryboard();
    delegate_ = std::make_unique<AppDelegate>(backend_->window());
    // Faults are only recorded, so the broken-store tests can check their count and wording after
    // termination.
    delegate_->setFatalHandler([this](std::string_view message) { faults_.emplace_back(message); });
  }

  void TearDown() override {
    // The delegate goes before the backend whose window it was given.
    delegate_.reset();
    backend_.reset();
    registerMainStoryboard();  // undoes a test's stand-in scene
    environment_.reset();
  }

  /// Launches and lets the fade to the tab bar finish.
  void launch() {
    ASSERT_TRUE(delegate_->didFinishLaunching());
    // The extra 0.05 s lets the last frame of the fade land past its end.
    advance(AppDelegate::kMainInterfaceFade + 0.05);
  }

  void advance(double seconds) { backend_->advance(seconds); }
  kit::Window& window() { return backend_->window(); }
  static kit::Preferences& prefs() { return kit::Preferences::standard(); }

  std::string rootClass() {
    auto* root = kit::rootViewController(window());
    return root ? root->className() : "none";
  }

  QBTabBarController& tabBar() {
    // A reference dynamic_cast throws std::bad_cast when the root is no tab bar controller, so the
    // test fails at once instead of crashing later.
    return dynamic_cast<QBTabBarController&>(*kit::rootViewController(window()));
  }
  QBHomeVC& home() {
    auto& navigation = dynamic_cast<kit::NavigationController&>(*tabBar().viewControllers()[0]);
    // The home screen is the first controller on the first tab's navigation stack.
    return dynamic_cast<QBHomeVC&>(*navigation.viewControllers()[0]);
  }

  /// The red channel of the screen at a point of the navigation bar left of its title:
  /// white on the launch screen, the accent green (34) on the tab bar's home screen.
  int navigationBarRed() {
    const kit::Image frame = backend_->frame();
    const double scale = frame.scale();
    // The point 30, 70 is in screen points and is scaled to pixels; at 3x it samples pixel 90,
    // 210.
    return pixels::red(frame.pixel(static_cast<int>(30 * scale), static_cast<int>(70 * scale)));
  }

  /// True when a console line starts with `prefix`.
  static bool consoleHasLineStarting(const std::string& prefix) {
    for (const auto& line : kit::console::captured()) {
      // rfind starting at 0 can only match at position 0, so this is a prefix test.
      if (line.rfind(prefix, 0) == 0) return true;
    }
    return false;
  }

  /// Turns the main loop until a console line starts with `prefix`; the ads stand-in
  /// answers on its own thread, in real time.
  bool waitForLine(const std::string& prefix) {
    // At most 500 tries about 10 ms apart, roughly five seconds of real time, each turning the
    // loop once without moving virtual time.
    for (int attempt = 0; attempt < 500; ++attempt) {
      advance(0);
      if (consoleHasLineStarting(prefix)) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
  }

  std::filesystem::path storeFile() const { return kit::paths::dataDirectory() / "Quibo3.sqlite"; }

  std::optional<test_support::AppEnvironment> environment_;
  std::unique_ptr<kit::HeadlessBackend> backend_;
  std::unique_ptr<AppDelegate> delegate_;
  std::vector<std::string> faults_;
};

// ---------------------------------------------------------------------------------------
// launch

/// Stands in for the launch scene and notes the ringtone settings as it loads.
class SettingsProbe : public kit::ViewController {
 public:
  void viewDidLoad() override {
    auto& prefs = kit::Preferences::standard();
    // Records whether the key exists at all, so a missing value stays distinguishable from a
    // stored false.
    vibro = prefs.contains(QBKeys::toneVibro) ? std::optional(prefs.boolean(QBKeys::toneVibro))
                                              : std::nullopt;
    name = prefs.string(QBKeys::toneName);
  }
  // Static because the storyboard makes its own instance; the test resets both before launching.
  inline static std::optional<bool> vibro;
  inline static std::optional<std::string> name;
};

TEST_F(AppDelegateTest, FirstLaunchWritesTheRingtoneDefaultsBeforeTheFirstScreenLoads) {
  SettingsProbe::vibro.reset();
  SettingsProbe::name.reset();
  auto& main = kit::Storyboard::named(AppDelegate::kStoryboard);
  // Replacing the launch scene lets the probe read the preferences at the moment the first screen
  // loads, which shows the defaults were written before it.
  main.registerScene("QBInitialVC",
                     [](kit::Storyboard&) { return std::make_shared<SettingsProbe>(); });
  ASSERT_TRUE(delegate_->didFinishLaunching());
  EXPECT_EQ(SettingsProbe::vibro, std::optional(true));
  EXPECT_EQ(SettingsProbe::name, std::optional<std::string>("Opening"));
}

TEST_F(AppDelegateTest, FreshLaunchHoldsTheDefaultsAndTheHomeScreenShowsOpening) {
  ASSERT_TRUE(delegate_->didFinishLaunching());
  EXPECT_TRUE(prefs().boolean(QBKeys::toneSetup));
  EXPECT_TRUE(prefs().boolean(QBKeys::toneVibro));
  EXPECT_EQ(prefs().string(QBKeys::toneName), "Opening");
  EXPECT_FALSE(prefs().contains(QBKeys::toneMute)) << "a fresh install rings with sound";

  advance(1);
  window().layoutIfNeeded();
  // Item 1 of section 0 is the ringtone tile; the second of time and the layout pass let the
  // collection view create its cells.
  auto* ringtone = dynamic_cast<QBCellHomeCV*>(home().collectionView.lock()->cellForItem({0, 1}));
  ASSERT_NE(ringtone, nullptr);
  EXPECT_EQ(ringtone->labelSubtitle.lock()->text(), "Opening");
}

TEST_F(AppDelegateTest, LaunchScreenCrossFadesToTheTabBarWhenTheAdsNeverAnswer) {
  kit::AdsService::shared().setAnswer(kit::AdsService::Answer::kNever);
  ASSERT_TRUE(delegate_->didFinishLaunching());
  EXPECT_EQ(rootClass(), "QBTabBarController") << "the tab bar does not wait for the ads";

  // The launch screen is on top when the fade starts, so the sampled bar point is near white;
  // halfway the red channel lies between white and the accent's 34.
  EXPECT_GT(navigationBarRed(), 250) << "the fade starts from the white launch screen";
  advance(AppDelegate::kMainInterfaceFade / 2);
  const int middle = navigationBarRed();
  EXPECT_GT(middle, 100) << "half way: launch screen and tab bar mixed";
  EXPECT_LT(middle, 190);
  advance(AppDelegate::kMainInterfaceFade / 2 + 0.01);
  EXPECT_NEAR(navigationBarRed(), 34, 3) << "the fade is over after 0.15 s";

  advance(1);
  // With the ads never answering, no [Ads] line is ever logged, however long the loop turns.
  EXPECT_FALSE(consoleHasLineStarting("[Ads]"));
}

TEST_F(AppDelegateTest, LaunchScreenShowsItsSpinnerStill) {
  auto launchScreen =
      kit::Storyboard::named(AppDelegate::kStoryboard).instantiate<QBInitialVC>("QBInitialVC");
  // Calling view() loads the scene so its outlets are connected before they are read.
  launchScreen->view();
  auto spinner = launchScreen->activityIndicator.lock();
  ASSERT_NE(spinner, nullptr);
  EXPECT_EQ(spinner->name(), "activityIndicator");
  EXPECT_FALSE(spinner->isAnimating());
}

TEST_F(AppDelegateTest, AdsAnswerIsLoggedOnTheMainLoopThenTrackingIsAsked) {
  prefs().setString(QBInitialVC::kTestDevicesKey, "device-a, device-b");
  const int requestsBefore = kit::TrackingAuthorization::requestCount();
  ASSERT_TRUE(delegate_->didFinishLaunching());

  // However long the service's thread takes, nothing is logged until the main loop turns.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_FALSE(consoleHasLineStarting("[Ads]"));
  EXPECT_EQ(kit::TrackingAuthorization::requestCount(), requestsBefore);

  // Waiting on the shorter prefix first means a slow answer fails here, while a wrong status fails
  // on the exact line below.
  ASSERT_TRUE(waitForLine("[Ads] Did prepare <AdsStartStatus: stand-in, ready"));
  EXPECT_TRUE(consoleHasLineStarting(
      "[Ads] Did prepare <AdsStartStatus: stand-in, ready, no network used, no ads shown, 2 test "
      "devices>"));
  // At least: when the whole program runs in one process, an answer to an earlier test's
  // start can still arrive while this one turns the loop, and it asks too.
  EXPECT_GE(kit::TrackingAuthorization::requestCount(), requestsBefore + 1);
  EXPECT_EQ(rootClass(), "QBTabBarController");
}

// ---------------------------------------------------------------------------------------
// the URL command

struct UrlCase {
  const char* name;
  const char* url;
  std::optional<int> ringsAfter;  // nothing: the URL does nothing
};

class AppDelegateUrlTest : public AppDelegateTest, public testing::WithParamInterface<UrlCase> {};

TEST_P(AppDelegateUrlTest, ScheduleCommandPresentsADefaultCallOverTheHomeScreen) {
  const UrlCase& c = GetParam();
  launch();
  auto* home = kit::topMostViewController();
  EXPECT_TRUE(delegate_->openURL(c.url)) << "the answer is always yes";
  // One turn of the loop with no time passing lets the presentation queued by openURL happen.
  advance(0);
  // URLs that do nothing still return true, so only the screen shows the difference.
  if (!c.ringsAfter) {
    advance(1);
    EXPECT_EQ(kit::topMostViewController(), home) << "nothing presented";
    return;
  }
  auto* navigation = dynamic_cast<QBNavigationController*>(kit::topMostViewController());
  ASSERT_NE(navigation, nullptr);
  EXPECT_EQ(navigation->presentingViewController(), home);
  EXPECT_EQ(navigation->modalPresentationStyle(), kit::ModalPresentationStyle::fullScreen);
  auto* call = dynamic_cast<QBCallVC*>(navigation->viewControllers().front().get());
  ASSERT_NE(call, nullptr);
  EXPECT_EQ(call->className(), "QBCallDefaultVC");
  // For a delay of 10 the call still waits at 9.95 s and rings by 10.05 s; a delay of 0 needs only
  // 0.01 s more.
  if (*c.ringsAfter > 0) {
    advance(*c.ringsAfter - 0.05);
    EXPECT_EQ(call->state(), QBCallState::waiting) << "not before the delay";
  }
  advance(*c.ringsAfter > 0 ? 0.1 : 0.01);
  EXPECT_EQ(call->state(), QBCallState::calling);
}

// Only the text after the last question mark is read as the command: schedule=2 after ?x=1 rings
// in 2 s, while schedule=2 followed by ?x=1 does nothing.
INSTANTIATE_TEST_SUITE_P(
    Urls, AppDelegateUrlTest,
    testing::Values(UrlCase{"TenSeconds", "zquibo3://call?schedule=10", 10},
                    UrlCase{"AtOnce", "zquibo3://call?schedule=0", 0},
                    UrlCase{"NotANumber", "zquibo3://call?schedule=abc", std::nullopt},
                    UrlCase{"OtherCommand", "zquibo3://call?x=5", std::nullopt},
                    UrlCase{"TwoQuestionMarks", "zquibo3://call?x=1?schedule=2", 2},
                    UrlCase{"CommandBeforeTheLastQuestionMark", "zquibo3://call?schedule=2?x=1",
                            std::nullopt},
                    UrlCase{"OtherScheme", "https://call?schedule=10", std::nullopt}),
    [](const testing::TestParamInfo<UrlCase>& test) { return std::string(test.param.name); });

TEST_F(AppDelegateTest, UrlCallIsTheDefaultStyleWhateverStyleIsSelected) {
  // Raw value 7, WhatsApp video in the catalogue, is stored as the selected style, which the URL
  // call must ignore.
  prefs().setInteger("com.zembra.quibo3.theme.current", 7);
  launch();
  delegate_->openURL("zquibo3://call?schedule=3");
  advance(0);
  auto* navigation = dynamic_cast<kit::NavigationController*>(kit::topMostViewController());
  ASSERT_NE(navigation, nullptr);
  EXPECT_EQ(navigation->viewControllers().front()->className(), "QBCallDefaultVC");
}

TEST_F(AppDelegateTest, UrlWhileTheSchedulerIsShownPresentsTheCallAboveIt) {
  launch();
  // onSchedule presents the scheduler over the tab bar; the second of time lets that presentation
  // finish.
  home().onSchedule();
  advance(1);
  auto* scheduler = kit::topMostViewController();
  ASSERT_NE(scheduler, &tabBar()) << "the scheduler is presented";

  delegate_->openURL("zquibo3://call?schedule=1");
  advance(0);
  auto* navigation = dynamic_cast<QBNavigationController*>(kit::topMostViewController());
  ASSERT_NE(navigation, nullptr);
  EXPECT_EQ(navigation->presentingViewController(), scheduler);
  EXPECT_EQ(scheduler->presentingViewController(), &tabBar()) << "the scheduler stays";
  // 1.1 s covers the one-second delay of the URL.
  advance(1.1);
  auto* call = dynamic_cast<QBCallVC*>(navigation->topViewController());
  ASSERT_NE(call, nullptr);
  EXPECT_EQ(call->state(), QBCallState::calling);
}

TEST_F(AppDelegateTest, TheDisplayIsHeldAwakeExactlyWhileACallScreenIsShown) {
  prefs().setInteger(QBKeys::behaviorCallEnd, 1);  // back to the start after the call
  launch();
  EXPECT_FALSE(backend_->keepsDisplayAwake()) << "the home screen may blank";
  delegate_->openURL("zquibo3://call?schedule=10");
  advance(0);
  auto* navigation = dynamic_cast<kit::NavigationController*>(kit::topMostViewController());
  ASSERT_NE(navigation, nullptr);
  auto* call = dynamic_cast<QBCallVC*>(navigation->topViewController());
  ASSERT_NE(call, nullptr);
  const double shownAt = backend_->now();
  EXPECT_TRUE(backend_->keepsDisplayAwake()) << "the black waiting screen";
  // The ten-second delay passes while the black waiting screen holds the display awake.
  advance(10);
  ASSERT_EQ(call->state(), QBCallState::calling);
  call->onButtonAnswer();
  advance(30);
  ASSERT_EQ(call->state(), QBCallState::answer);
  call->onButtonCancel();
  // The end time is taken at cancel because the awake stretch must end there, not after the return
  // home.
  const double endedAt = backend_->now();
  advance(2);
  EXPECT_EQ(rootClass(), "QBTabBarController");
  EXPECT_EQ(kit::topMostViewController(), &tabBar()) << "back home";
  EXPECT_FALSE(backend_->keepsDisplayAwake());

  // One stretch awake, from the screen's showing to the call's end.
  const auto& changes = backend_->displayAwakeChanges();
  // Exactly one change on and one off; any flicker would add entries.
  ASSERT_EQ(changes.size(), 2U);
  EXPECT_TRUE(changes[0].awake);
  EXPECT_NEAR(changes[0].time, shownAt, 0.01);
  EXPECT_FALSE(changes[1].awake);
  EXPECT_NEAR(changes[1].time, endedAt, 0.01);
}

TEST_F(AppDelegateTest, UrlWithoutAnyScreenDoesNothing) {
  // Before launch the window has no root: there is nothing to present from.
  EXPECT_TRUE(delegate_->openURL("zquibo3://call?schedule=1"));
  advance(2);
  EXPECT_EQ(kit::topMostViewController(), nullptr);
}

// ---------------------------------------------------------------------------------------
// a preset named in the URL

class AppDelegatePresetUrlTest : public AppDelegateTest {
 protected:
  /// Saves a preset "Boss calling" (caller "Boss", Telegram video), then sets the caller
  /// "Today" and the default style.
  void savePresetThenChangeTheCaller() {
    prefs().setString(QBKeys::contactName, "Boss");
    QBTheme::setCurrent(QBTheme::telegramVideo);
    // A successful save gives no error, which is nullopt.
    ASSERT_EQ(QBPresetStore::save("Boss calling"), std::nullopt);
    prefs().setString(QBKeys::contactName, "Today");
    QBTheme::setCurrent(QBTheme::default_);
  }

  /// Opens `url` and lets its call ring; the call's caller label.
  std::string callerOfRingingCall(const std::string& url) {
    delegate_->openURL(url);
    advance(0);
    auto* navigation = dynamic_cast<QBNavigationController*>(kit::topMostViewController());
    // Each failing step returns its own text, so the comparing expectation shows where the chain
    // broke.
    if (!navigation) return "no call presented";
    auto* call = dynamic_cast<QBCallVC*>(navigation->topViewController());
    if (!call) return "no call screen";
    advance(1.1);
    if (call->state() != QBCallState::calling) return "not ringing";
    return call->labelCaller.lock()->text();
  }

  /// The caller tile's subtitle on the home screen, as drawn now.
  std::string homeCallerTile() {
    auto collection = home().collectionView.lock();
    window().layoutIfNeeded();
    collection->layoutIfNeeded();  // also when a call covers the home screen
    auto* cell = dynamic_cast<QBCellHomeCV*>(collection->cellForItem({0, 0}));
    return cell ? cell->labelSubtitle.lock()->text() : "no tile";
  }
};

TEST_F(AppDelegatePresetUrlTest, NamedPresetIsAppliedBeforeTheCallRings) {
  savePresetThenChangeTheCaller();
  launch();
  ASSERT_EQ(homeCallerTile(), "Today");

  // %20 decodes to a space, so the saved preset Boss calling is found.
  EXPECT_EQ(callerOfRingingCall("zquibo3://call?schedule=1&preset=Boss%20calling"), "Boss");
  EXPECT_EQ(QBTheme::current(), QBTheme::telegramVideo) << "the whole preset is applied";
  EXPECT_EQ(homeCallerTile(), "Boss") << "the home tiles under the call follow at once";
}

TEST_F(AppDelegatePresetUrlTest, UnknownOrMalformedPresetRingsWithTheCurrentSetUpAndSaysSo) {
  struct Case {
    const char* url;
    const char* line;
  };
  const std::vector<Case> cases = {
      {"zquibo3://call?schedule=1&preset=Nobody",
       "URL: no preset named \"Nobody\"; the call rings with the current set-up"},
      {"zquibo3://call?schedule=1&preset=Boss%2",
       "URL: the preset \"Boss%2\" is not a percent-encoded name"},
      {"zquibo3://call?schedule=1&preset=a%0Ab", "URL: the preset \"a%0Ab\" is not"},
      {"zquibo3://call?schedule=1&preset=%FF", "URL: the preset \"%FF\" is not"},
      {"zquibo3://call?schedule=1&preset=", "URL: the preset \"\" is not"},
  };
  savePresetThenChangeTheCaller();
  launch();
  for (const auto& c : cases) {
    kit::console::clearCaptured();
    EXPECT_EQ(callerOfRingingCall(c.url), "Today") << c.url;
    EXPECT_TRUE(consoleHasLineStarting(c.line)) << c.url;
    // The log is cleared before each case, so exactly one line means the problem was reported once
    // and nothing else was logged.
    EXPECT_EQ(kit::console::captured().size(), 1u) << "one line: " << c.url;
    EXPECT_EQ(QBTheme::current(), QBTheme::default_) << c.url;
    // Dismissing from the presenter removes the call, so the next case starts from the same
    // screen.
    kit::topMostViewController()->presentingViewController()->dismiss(false);
    advance(1);
  }
}

TEST_F(AppDelegatePresetUrlTest, PresetWithADeletedRecordingRingsWithTheRestAndNamesIt) {
  const auto recording =
      std::filesystem::path(ICFileManager::shared().voiceMessagesDirectory()) / "Greeting.m4a";
  std::ofstream(recording) << "voice";
  QBVoiceMessage::setCurrentPath(recording.string());
  savePresetThenChangeTheCaller();
  // The recording is deleted after the preset is saved, so the preset names a file that no longer
  // exists.
  std::filesystem::remove(recording);
  launch();

  EXPECT_EQ(callerOfRingingCall("zquibo3://call?schedule=1&preset=Boss%20calling"), "Boss");
  // The message quotes the preset as written in the URL and the recording by its name without
  // extension.
  EXPECT_TRUE(consoleHasLineStarting(
      "URL: the preset \"Boss%20calling\" is missing the voice message \"Greeting\""));
}

// ---------------------------------------------------------------------------------------
// the object store

TEST_F(AppDelegateTest, StoreFileIsCreatedWhenTheAppEnds) {
  launch();
  EXPECT_FALSE(std::filesystem::exists(storeFile())) << "nothing uses the store before the end";
  delegate_->willTerminate();
  EXPECT_TRUE(faults_.empty());
  ASSERT_TRUE(std::filesystem::is_regular_file(storeFile()));
  std::ifstream file(storeFile(), std::ios::binary);
  std::string header(15, '\0');
  file.read(header.data(), 15);
  // Every SQLite database file begins with these 15 bytes of text.
  EXPECT_EQ(header, "SQLite format 3");
}

struct BrokenStoreCase {
  const char* name;
  bool directory;  // else a file that is not a database
};

class AppDelegateBrokenStoreTest : public AppDelegateTest,
                                   public testing::WithParamInterface<BrokenStoreCase> {};

TEST_P(AppDelegateBrokenStoreTest, StopsWithTheUnresolvedErrorAndLeavesTheFileAlone) {
  const std::string notADatabase = "these are my notes, not a database\n";
  std::filesystem::create_directories(storeFile().parent_path());
  if (GetParam().directory) {
    // The store's path is taken either by a directory or by a file of other content.
    std::filesystem::create_directory(storeFile());
  } else {
    std::ofstream(storeFile(), std::ios::binary) << notADatabase;
  }
  launch();
  delegate_->willTerminate();

  ASSERT_EQ(faults_.size(), 1u);
  const std::string& message = faults_.front();
  // The message must start with the prefix, then have a description, a comma, a blank and a detail
  // block in braces.
  EXPECT_EQ(message.rfind("Unresolved error ", 0), 0u) << message;
  const auto comma = message.find(", {");
  ASSERT_NE(comma, std::string::npos)
      << "description, a comma, a blank and the details: " << message;
  EXPECT_GT(comma, std::string("Unresolved error ").size()) << "a description comes first";
  EXPECT_EQ(message.back(), '}') << message;

  // Neither case may delete or overwrite what was already at the path.
  if (GetParam().directory) {
    EXPECT_TRUE(std::filesystem::is_directory(storeFile()));
  } else {
    std::ifstream file(storeFile(), std::ios::binary);
    const std::string content((std::istreambuf_iterator<char>(file)), {});
    EXPECT_EQ(content, notADatabase);
  }
}

INSTANTIATE_TEST_SUITE_P(Stores, AppDelegateBrokenStoreTest,
                         testing::Values(BrokenStoreCase{"Directory", true},
                                         BrokenStoreCase{"NotADatabase", false}),
                         [](const testing::TestParamInfo<BrokenStoreCase>& test) {
                           // Each instance is named by its case, as in the URL suite.
                           return std::string(test.param.name);
                         });

}  // namespace
