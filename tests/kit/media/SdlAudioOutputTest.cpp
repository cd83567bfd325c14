#include "kit/media/SdlAudioOutput.h"

#include <gtest/gtest.h>

#include "kit/foundation/Console.h"
#include "tests/kit/foundation/ScopedEnvironment.h"
#include "tests/kit/media/MediaFixture.h"

namespace {
using kit::RunLoop;
using kit::media::AudioPlayer;

using SdlAudioOutputTest = MediaTest;

// A machine without sound: the app says so once and sounds still take their time and
// finish, so a ringing call still repeats its ringtone.
TEST_F(SdlAudioOutputTest, WithoutADeviceSoundsPlaySilentlyAndStillFinish) {
  test_support::ScopedEnvironment environment;
  environment.set("SDL_AUDIODRIVER", "quibo-no-such-driver");
  auto output = std::make_shared<kit::media::SdlAudioOutput>();
  kit::media::AudioOutput::install(output);
  EXPECT_FALSE(output->open());
  EXPECT_FALSE(output->hasEarpiece());

  int finishes = 0;
  for (int round = 0; round < 2; ++round) {
    auto player = require(AudioPlayer::fromFile(tone("silent.wav", {.seconds = 0.5})));
    ASSERT_TRUE(player);
    player->setFinishedHandler([&](bool) { ++finishes; });
    player->play();
    RunLoop::main().advance(0.4);
    EXPECT_TRUE(player->isPlaying());
    RunLoop::main().advance(0.2);
    EXPECT_FALSE(player->isPlaying());
  }
  EXPECT_EQ(finishes, 2);

  const auto lines = kit::console::captured();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].rfind("audio: no output device (", 0), 0u);
  EXPECT_NE(lines[0].find("); sounds are not played"), std::string::npos);
}

}  // namespace
