#pragma once
// Call tests start from a fresh process (tests/support/AppEnvironment.h: virtual time,
// new preferences, an empty data folder, the shared player emptied, ...) with sound going
// to a recording output, and have a temporary folder for the sounds a test makes.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "call/QBPlayer.h"
#include "kit/foundation/Bundle.h"
#include "kit/media/RecordingAudioOutput.h"
#include "tests/kit/media/TestSounds.h"
#include "tests/support/AppEnvironment.h"
#include "tests/support/TempDir.h"

class CallTest : public testing::Test {
 protected:
  void SetUp() override { environment_.emplace(sound_); }
  void TearDown() override { environment_.reset(); }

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

  std::optional<test_support::AppEnvironment> environment_;
  test_support::TempDir folder_{"quibo-call"};
  std::shared_ptr<kit::media::RecordingAudioOutput> sound_ =
      std::make_shared<kit::media::RecordingAudioOutput>();
};
