#pragma once
// Every media test runs in virtual time on a fresh recording output and session, with an
// empty event log and console, and a temporary folder for the sounds it makes.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <variant>

#include "kit/foundation/Console.h"
#include "kit/foundation/RunLoop.h"
#include "kit/media/AudioEventLog.h"
#include "kit/media/AudioPlayer.h"
#include "kit/media/AudioSession.h"
#include "kit/media/RecordingAudioOutput.h"
#include "tests/kit/media/TestSounds.h"
#include "tests/support/TempDir.h"

class MediaTest : public testing::Test {
 protected:
  void SetUp() override {
    kit::RunLoop::main().reset(std::make_shared<kit::VirtualClock>());
    kit::media::AudioOutput::install(output_);
    kit::media::AudioSession::shared().reset();
    kit::media::AudioEventLog::shared().clear();
    kit::console::clearCaptured();
  }

  /// The player, failing the test with the error text when there is none.
  static std::shared_ptr<kit::media::AudioPlayer> require(
      kit::media::AudioPlayer::Created created) {
    if (auto* error = std::get_if<std::string>(&created)) {
      ADD_FAILURE() << *error;
      return nullptr;
    }
    return std::get<std::shared_ptr<kit::media::AudioPlayer>>(created);
  }

  /// A WAV tone in the temporary folder.
  std::filesystem::path tone(const std::string& name, const test_sounds::Tone& tone = {}) {
    return test_sounds::writeWav(folder_.path() / name, tone);
  }

  const kit::media::RecordingAudioOutput::Sound& lastSound() const {
    return output_->sounds().back();
  }

  test_support::TempDir folder_{"quibo-media"};
  std::shared_ptr<kit::media::RecordingAudioOutput> output_ =
      std::make_shared<kit::media::RecordingAudioOutput>();
};
