#pragma once
// The one place where a test of the app's screens puts the process back to a fresh start:
// every process-wide singleton those tests can reach is reset here, in construction, and
// what outlives the test (the data folder, preferences, screen, clock) is put back in
// destruction. Fixtures hold one instead of resetting singletons themselves; a new
// singleton joins here.
//
// Fresh start: a fresh install (FreshInstall.h: an empty data folder of its own, new
// preferences, so the default style and settings, English strings, a 390 x 844 screen at
// 3x, the system date, an empty console capture), virtual time from 0, a clean display
// flag, no permission prompt or settings page installed, sound into the given output with an
// empty session and event log, an empty shared player, the built-in test camera (never a real
// one), and an exit hook that fails the test (a test that expects the app to end installs its own).

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>

#include "call/QBCallVC.h"
#include "call/QBPlayer.h"
#include "call/QBVideoPlayer.h"
#include "kit/foundation/Clock.h"
#include "kit/foundation/RunLoop.h"
#include "kit/media/AudioEventLog.h"
#include "kit/media/AudioOutput.h"
#include "kit/media/AudioSession.h"
#include "kit/media/CameraSources.h"
#include "kit/media/TestCameraSource.h"
#include "kit/services/AdsService.h"
#include "kit/services/Permissions.h"
#include "kit/services/SystemURL.h"
#include "kit/ui/Display.h"
#include "kit/ui/Screen.h"
#include "tests/support/FreshInstall.h"

namespace test_support {

class AppEnvironment {
 public:
  explicit AppEnvironment(std::shared_ptr<kit::media::AudioOutput> sound) {
    kit::Screen::main().configure({390, 844}, 3);
    kit::RunLoop::main().reset(std::make_shared<kit::VirtualClock>());
    kit::Display::clear();
    kit::media::AudioOutput::install(std::move(sound));
    kit::media::AudioSession::shared().reset();
    kit::media::AudioEventLog::shared().clear();
    kit::AdsService::shared().setAnswer(kit::AdsService::Answer::kAnswers);
    // Permission answers live in the fresh install's folder; no prompt or settings page
    // is left from another test.
    kit::Permissions::reset();
    kit::SystemURL::setHandler(kit::SystemURL::kOpenSettingsURLScheme, nullptr);
    emptyPlayer();
    kit::media::CameraSources::setCurrent(std::make_shared<kit::media::TestCameraSource>());
    QBCallVC::exitHook() = [](int status) {
      ADD_FAILURE() << "the app asked to end with status " << status;
    };
  }

  ~AppEnvironment() {
    kit::Screen::main().configure({390, 844}, 3);
    kit::Permissions::reset();
    kit::SystemURL::setHandler(kit::SystemURL::kOpenSettingsURLScheme, nullptr);
    emptyPlayer();
    kit::media::CameraSources::setCurrent(nullptr);
    QBCallVC::exitHook() = [](int status) {
      ADD_FAILURE() << "the app asked to end with status " << status << " after its test";
    };
    kit::RunLoop::main().reset(std::make_shared<kit::VirtualClock>());
  }

  AppEnvironment(const AppEnvironment&) = delete;
  AppEnvironment& operator=(const AppEnvironment&) = delete;

  /// The test's data folder.
  const std::filesystem::path& dataRoot() const { return install_.dataRoot(); }

 private:
  static void emptyPlayer() {
    QBPlayer::shared().onStop = nullptr;
    QBPlayer::shared().player = nullptr;
    QBVideoPlayer::shared().stop();
  }

  FreshInstall install_;
};

}  // namespace test_support
