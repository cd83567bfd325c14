/*
 * Tests VideoDecoder against the small test clips and against damaged files. Opening returns
 * either a decoder or an error string. After start, a worker fills a bounded queue with frames
 * scaled to the target size; pop with Wait::forData blocks until a frame arrives or the stream
 * ends. Rewind followed by start replays from time 0, and decodeFirstFrame gives an upright
 * picture without moving playback. The last two tests push broken and mutated files through the
 * same open, first-frame and decode path, where trouble must show up as an error text or as a
 * short run of frames.
 */
#include "kit/media/VideoDecoder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <variant>

#include "kit/graphics/CairoSupport.h"
#include "tests/kit/media/MediaFixture.h"
#include "tests/kit/media/TestVideos.h"

namespace {
using kit::PixelSize;
using kit::media::VideoDecoder;
using Wait = VideoDecoder::Wait;

// Unwraps an open result: an error string becomes a recorded failure and a null pointer, so
// callers ASSERT on the pointer and stop.
std::unique_ptr<VideoDecoder> requireDecoder(VideoDecoder::Opened opened) {
  if (auto* error = std::get_if<std::string>(&opened)) {
    ADD_FAILURE() << *error;
    return nullptr;
  }
  return std::move(std::get<std::unique_ptr<VideoDecoder>>(opened));
}

// Channel bytes of an ARGB pixel: red is bits 16 to 23, and blue is the low byte.
std::uint32_t red(std::uint32_t argb) {
  return (argb >> 16) & 0xFF;
}
std::uint32_t blue(std::uint32_t argb) {
  return argb & 0xFF;
}

using VideoDecoderTest = MediaTest;

TEST_F(VideoDecoderTest, DecodesEveryFrameInOrderAtTheTargetSizeAsOpaqueArgb) {
  auto decoder = requireDecoder(VideoDecoder::openFile(test_videos::clip()));
  ASSERT_TRUE(decoder);
  EXPECT_EQ(decoder->sourceSize(), (PixelSize{96, 160}));
  EXPECT_EQ(decoder->rotation(), 0);
  EXPECT_NEAR(decoder->duration(), 1.0, 0.05);
  EXPECT_NEAR(decoder->frameInterval(), 1.0 / 30, 1e-9);

  // The target is 48 x 80 at scale 2, half the 96 x 160 source, and every frame is checked against
  // it below.
  decoder->setTargetSize({48, 80}, 2.0);
  decoder->start();
  std::vector<double> times;
  // Once the decoder is drained, pop returns empty, which ends the loop.
  while (auto frame = decoder->pop(Wait::forData)) {
    ASSERT_EQ(frame->image.widthPx(), 48);
    ASSERT_EQ(frame->image.heightPx(), 80);
    EXPECT_DOUBLE_EQ(frame->image.scale(), 2.0);
    EXPECT_EQ(frame->image.pixel(24, 40) >> 24, 0xFFu) << "frames are opaque";
    EXPECT_TRUE(frame->image.isOpaque()) << "and say so, so that views below are not drawn";
    times.push_back(frame->time);
  }
  EXPECT_TRUE(decoder->isDrained(Wait::forData));
  EXPECT_FALSE(decoder->endedWithError());
  ASSERT_EQ(times.size(), 30u);
  // Frame i is at i/30 s, so 30 frames cover 0 to 29/30 s.
  for (std::size_t i = 0; i < times.size(); ++i) EXPECT_NEAR(times[i], i / 30.0, 1e-6) << i;
}

TEST_F(VideoDecoderTest, TheQueueHoldsAFewFramesAndRewindStartsOver) {
  auto decoder = requireDecoder(VideoDecoder::openFile(test_videos::clip()));
  ASSERT_TRUE(decoder);
  decoder->start();
  // With nobody taking frames the worker stops at the bound; the fourth frame never waits.
  for (int i = 0; i < static_cast<int>(VideoDecoder::kQueuedFrames); ++i) {
    auto frame = decoder->pop(Wait::forData);
    ASSERT_TRUE(frame);
    EXPECT_NEAR(frame->time, i / 30.0, 1e-6);
  }
  // Rewind drops the queued frames, so peek with Wait::never finds nothing until start runs the
  // worker again.
  decoder->rewind();
  EXPECT_FALSE(decoder->peek(Wait::never));
  decoder->start();
  auto first = decoder->pop(Wait::forData);
  ASSERT_TRUE(first);
  EXPECT_DOUBLE_EQ(first->time, 0.0);
}

// Frame buffers are reused once a picture is let go; the drawing code may have left its
// markers on one (a scaled copy's key), which must not survive new pixels.
TEST_F(VideoDecoderTest, ReusedFrameBuffersForgetWhatTheDrawingRemembered) {
  auto decoder = requireDecoder(VideoDecoder::openFile(test_videos::clip()));
  ASSERT_TRUE(decoder);
  decoder->setTargetSize({48, 80});
  decoder->start();
  int frames = 0;
  while (auto frame = decoder->pop(Wait::forData)) {
    cairo_surface_t* surface = frame->image.surface();
    // Fails on any frame whose reused buffer still carries the marker set on an earlier frame.
    EXPECT_FALSE(kit::cairo_support::recallWhileUnchanged(surface, "test-marker")) << frames;
    kit::cairo_support::rememberWhileUnchanged(surface, "test-marker", 1);
    ++frames;
  }
  EXPECT_EQ(frames, 30);
}

TEST_F(VideoDecoderTest, FirstFrameIsTurnedUprightByTheDisplayMatrix) {
  auto decoder = requireDecoder(VideoDecoder::openFile(test_videos::rotatedClip()));
  ASSERT_TRUE(decoder);
  EXPECT_EQ(decoder->sourceSize(), (PixelSize{160, 96}));
  // A value of 90 is a quarter turn, so the display size swaps the stored 160 x 96.
  EXPECT_EQ(decoder->rotation(), 90);
  EXPECT_EQ(decoder->displaySize(), (PixelSize{96, 160}));

  auto first = decoder->decodeFirstFrame();
  ASSERT_TRUE(first);
  ASSERT_EQ(first->image.widthPx(), 96);
  ASSERT_EQ(first->image.heightPx(), 160);
  // These points sit 20 px from the top and bottom of the upright 160-px height, where the stored
  // left red and right blue should now be.
  const auto top = first->image.pixel(48, 20);
  const auto bottom = first->image.pixel(48, 140);
  EXPECT_GT(red(top), 200u);
  EXPECT_LT(blue(top), 60u);
  EXPECT_GT(blue(bottom), 200u);
  EXPECT_LT(red(bottom), 60u);
  // Taking the first frame leaves the decoder at the start.
  decoder->start();
  auto again = decoder->pop(Wait::forData);
  ASSERT_TRUE(again);
  EXPECT_DOUBLE_EQ(again->time, 0.0);
}

struct BadVideo {
  const char* name;
  std::function<std::vector<std::uint8_t>()> bytes;  // nothing written when null
  const char* expectedError;  // a part of the error text; null when either outcome is fine
};

TEST_F(VideoDecoderTest, BadFilesGiveAnErrorTextOrDecodeWhatTheyHold) {
  const auto clip = test_videos::readBytes(test_videos::clip());
  const std::vector<BadVideo> cases = {
      {"missing.mp4", nullptr, "there is no such file"},
      {"empty.mp4", [] { return std::vector<std::uint8_t>{}; }, "couldn\u2019t be completed"},
      {"text.mp4", [] { return std::vector<std::uint8_t>(4000, 'a'); },
       "couldn\u2019t be completed"},
      {"sound.mp4", [] { return test_sounds::wavBytes({}); }, "Stream not found"},
      {"nodecoder.mp4", [&] { return test_videos::replaced(clip, "avc1", "qbzz"); },
       "Decoder not found"},
      {"huge.y4m", [] { return test_videos::declaredSizeVideo(16000, 16000); },
       "Unsupported video size 16000 x 16000"},
      {"truncated.mp4",
       [&] { return std::vector<std::uint8_t>(clip.begin(), clip.begin() + clip.size() / 2); },
       nullptr},
  };
  for (const auto& bad : cases) {
    SCOPED_TRACE(bad.name);
    const auto path = folder_.path() / bad.name;
    // The missing-file case has no bytes function, so nothing is written and open meets an absent
    // path.
    if (bad.bytes) test_videos::writeBytes(path, bad.bytes());
    auto opened = VideoDecoder::openFile(path);
    if (auto* error = std::get_if<std::string>(&opened)) {
      // Cases that allow either outcome accept any error; the others need the expected text
      // somewhere in the message.
      if (!bad.expectedError) continue;
      EXPECT_NE(error->find(bad.expectedError), std::string::npos) << *error;
      continue;
    }
    // Reaching here means open succeeded, which only the truncated case allows, and it may then
    // decode at most the whole clip's 30 frames.
    EXPECT_FALSE(bad.expectedError) << "opened";
    auto& decoder = std::get<std::unique_ptr<VideoDecoder>>(opened);
    decoder->setTargetSize({24, 40});
    decoder->start();
    int frames = 0;
    while (decoder->pop(Wait::forData)) ++frames;
    EXPECT_LE(frames, 30);
  }
}

// Mutated copies of the clip through open, first frame and decoding: none may crash,
// hang or allocate without bound (the sanitizer pass runs this too).
TEST_F(VideoDecoderTest, SurvivesHundredsOfMutatedClips) {
  const auto clip = test_videos::readBytes(test_videos::clip());
  ASSERT_GT(clip.size(), 1000u);
  int opened = 0;
  // Seeds 1 to 300 make each mutation repeatable, and seed % 4 picks one of four kinds, about 75
  // runs of each.
  for (std::uint32_t seed = 1; seed <= 300; ++seed) {
    std::mt19937 random(seed);
    auto bytes = clip;
    auto position = [&] {
      // Draws an index from 0 to size - 1; the clip being over 1000 bytes keeps that range
      // non-empty.
      return std::uniform_int_distribution<std::size_t>(0, bytes.size() - 1)(random);
    };
    switch (seed % 4) {
      case 0:  // flipped bytes
        // Makes 1 to 16 flips, each an XOR with a nonzero value, so every chosen byte changes.
        for (int i = 0; i < 1 + static_cast<int>(seed % 16); ++i)
          bytes[position()] ^= static_cast<std::uint8_t>(1 + random() % 255);
        break;
      case 1:  // cut short
        bytes.resize(position());
        break;
      case 2:  // a run of 0xFF (large sizes and counts in box headers)
        // Writes at most 8 bytes, stopping at the end of the file.
        for (std::size_t i = position(), end = std::min(bytes.size(), i + 8); i < end; ++i)
          bytes[i] = 0xFF;
        break;
      default:  // a range copied over another
        // Copies up to 64 bytes and stops where either range would run past the end.
        for (std::size_t from = position(), to = position(), i = 0;
             i < 64 && from + i < bytes.size() && to + i < bytes.size(); ++i)
          bytes[to + i] = bytes[from + i];
        break;
    }
    // Opens from memory with a container hint; an error result just moves on to the next seed.
    auto decoder = VideoDecoder::openData(std::move(bytes), "mp4");
    auto* ready = std::get_if<std::unique_ptr<VideoDecoder>>(&decoder);
    if (!ready) continue;
    ++opened;
    (*ready)->decodeFirstFrame({12, 20});
    (*ready)->setTargetSize({12, 20});
    (*ready)->start();
    // The 400-pop limit stops the loop even if a damaged file yields frames without end.
    for (int frames = 0; frames < 400 && (*ready)->pop(Wait::forData); ++frames) {
    }
  }
  // Most mutations leave the file readable: the decode path was exercised, not just open.
  EXPECT_GT(opened, 100);
}

}  // namespace
