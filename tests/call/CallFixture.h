#pragma once
// Call tests run in virtual time with sound going to a recording output: a fresh clock,
// audio session, event log and console, the shared player emptied, and a temporary
// folder for the sounds a test makes.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "call/QBPlayer.h"
#include "kit/foundation/Bundle.h"
#include "kit/foundation/Console.h"
#include "kit/foundation/RunLoop.h"
#include "kit/media/AudioEventLog.h"
#include "kit/media/AudioSession.h"
#include "kit/media/RecordingAudioOutput.h"
#include "tests/kit/media/TestSounds.h"
#include "tests/support/TempDir.h"

class CallTest : public testing::Test {
 protected:
  void SetUp() override {
    kit::RunLoop::main().reset(std::make_shared<kit::VirtualClock>());
    kit::media::AudioOutput::install(sound_);
    kit::media::AudioSession::shared().reset();
    kit::media::AudioEventLog::shared().clear();
    QBPlayer::shared().player = nullptr;
    QBPlayer::shared().onStop = nullptr;
    kit::console::clearCaptured();
  }
  void TearDown() override {
    QBPlayer::shared().onStop = nullptr;
    QBPlayer::shared().player = nullptr;
  }

  /// A WAV tone in the test's folder.
  std::filesystem::path tone(const std::string& name, const test_sounds::Tone& tone = {}) {
    return test_sounds::writeWav(folder_.path() / name, tone);
  }

  /// True when the built-in ringtones are in the resources tree.
  static bool hasBuiltInRingtones() {
    return kit::Bundle::main().path("sounds", "opening", "m4a").has_value();
  }

  /// What the recording output heard, oldest first.
  const std::vector<kit::media::RecordingAudioOutput::Sound>& sounds() const {
    return sound_->sounds();
  }

  test_support::TempDir folder_{"quibo-call"};
  std::shared_ptr<kit::media::RecordingAudioOutput> sound_ =
      std::make_shared<kit::media::RecordingAudioOutput>();
};
