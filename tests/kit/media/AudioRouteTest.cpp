/*
 * Checks the receiver route's shaping, then checks that switching routes while a sound plays keeps
 * one continuous sound whose recorded stretches carry each route's level, and then checks how the
 * shared session starts. The fixture's output keeps every sound with its frame count, its
 * interleaved samples and a list of route changes, each holding a route, a start time and a first
 * frame. The test cuts the samples at those first frames to measure each route on its own. The
 * audio event log is read back as JSON to check the order of play, route and finish events.
 */
#include "kit/media/AudioRoute.h"

#include <gtest/gtest.h>

#include <vector>

#include "kit/media/AudioEventLog.h"
#include "kit/media/AudioSession.h"
#include "tests/kit/media/MediaFixture.h"

namespace {
using kit::RunLoop;
using kit::media::AudioPlayer;
using kit::media::AudioRoute;
using kit::media::AudioSession;

TEST(AudioRouteShaping, ReceiverIsMonoAndTwelveDecibelsDown) {
  std::vector<float> samples = {1.0f, 0.0f, 0.5f, 0.5f, -0.2f, 0.6f};
  kit::media::shapeForReceiver(samples);
  const float g = kit::media::kReceiverGain;
  // Each left/right pair becomes its mean in both channels, times the gain: (1.0, 0.0) gives 0.5
  // twice, and (-0.2, 0.6) gives 0.2 twice.
  const std::vector<float> expected = {0.5f * g, 0.5f * g, 0.5f * g, 0.5f * g, 0.2f * g, 0.2f * g};
  for (std::size_t i = 0; i < samples.size(); ++i) EXPECT_FLOAT_EQ(samples[i], expected[i]);
  EXPECT_NEAR(20 * std::log10(g), -12.0, 0.01);
}

using AudioRouteTest = MediaTest;

TEST_F(AudioRouteTest, SwitchingRoutesMovesThePlayingSoundWithoutRestartingIt) {
  auto player = require(AudioPlayer::fromFile(tone("message.wav", {.seconds = 3.0})));
  ASSERT_TRUE(player);
  player->play();
  RunLoop::main().advance(1.0);
  EXPECT_FALSE(AudioSession::shared().overrideOutputToSpeaker(false));
  RunLoop::main().advance(1.0);
  EXPECT_FALSE(AudioSession::shared().overrideOutputToSpeaker(true));
  RunLoop::main().advance(1.5);

  ASSERT_EQ(output_->sounds().size(), 1u);  // one sound from start to end
  const auto& sound = lastSound();
  EXPECT_TRUE(sound.finished);
  // At 48000 frames a second, 3 s is 144000 frames, so the two route switches neither dropped nor
  // repeated frames.
  EXPECT_EQ(sound.frames, 3u * 48000u);
  ASSERT_EQ(sound.routes.size(), 3u);
  const AudioRoute routes[] = {AudioRoute::speaker, AudioRoute::receiver, AudioRoute::speaker};
  // The switches follow the run-loop advances: one second of speaker, one of receiver, then
  // speaker again until the end.
  const double starts[] = {0.0, 1.0, 2.0};
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(sound.routes[i].route, routes[i]);
    EXPECT_NEAR(sound.routes[i].startTime, starts[i], 0.011);
  }

  auto stretch = [&](std::size_t index) {
    // Samples are interleaved stereo, two floats per frame, so a first frame is doubled to index
    // them; the last stretch runs to the end of the samples.
    const std::size_t first = sound.routes[index].firstFrame * 2;
    const std::size_t last = index + 1 < sound.routes.size()
                                 ? sound.routes[index + 1].firstFrame * 2
                                 : sound.samples.size();
    return std::span<const float>(sound.samples).subspan(first, last - first);
  };
  const double speaker = test_sounds::rms(stretch(0));
  const double receiver = test_sounds::rms(stretch(1));
  // A 12 dB drop is an RMS ratio near 0.25, since 20 * log10(0.25) is about -12.04.
  EXPECT_NEAR(20 * std::log10(receiver / speaker), -12.0, 0.5);
  EXPECT_TRUE(test_sounds::isMono(stretch(1)));
  EXPECT_NEAR(test_sounds::rms(stretch(2)), speaker, 0.01);

  const auto log = kit::media::eventLogJson()["audio"];
  std::vector<std::string> events;
  for (const auto& event : log) events.push_back(event["event"].get<std::string>());
  EXPECT_EQ(events, (std::vector<std::string>{"play", "route", "route", "finish"}));
  // Entry 1 is the first route event, the switch away from the speaker.
  EXPECT_EQ(log[1]["route"], "receiver");
}

TEST_F(AudioRouteTest, SessionStartsOnTheLoudspeakerAndKeepsItsRouteAcrossCategoryChanges) {
  auto& session = AudioSession::shared();
  EXPECT_EQ(session.route(), AudioRoute::speaker);
  EXPECT_FALSE(session.isActive());
  session.overrideOutputToSpeaker(false);
  EXPECT_FALSE(session.setCategory(kit::media::AudioCategory::playback));
  EXPECT_FALSE(session.activate());
  EXPECT_TRUE(session.isActive());
  EXPECT_EQ(session.route(), AudioRoute::receiver);
  // Asking for the route it already has is not a change.
  session.overrideOutputToSpeaker(false);
  // The single entry is the first override; setting the category, activating and repeating the
  // override add none here.
  EXPECT_EQ(kit::media::eventLogJson()["audio"].size(), 1u);
}

}  // namespace
