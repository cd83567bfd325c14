/*
 * Checks MediaAsset against the test videos. inspect returns an Info or an error string in a
 * variant; firstFrame returns an Image fitted within a given size, or an error string.
 */
#include "kit/media/MediaAsset.h"

#include <gtest/gtest.h>

#include "tests/kit/media/MediaFixture.h"
#include "tests/kit/media/TestVideos.h"

namespace {
using kit::PixelSize;
using kit::media::MediaAsset;

using MediaAssetTest = MediaTest;

TEST_F(MediaAssetTest, InspectsLengthUprightSizeRotationAndSound) {
  struct Case {
    std::filesystem::path path;
    double duration;
    PixelSize size;
    int rotation;
    bool hasSound;
  };
  // The rotated clip reports 90 degrees yet the same 96 by 160 as the others, so size is the
  // upright size.
  for (const auto& c : std::vector<Case>{
           {test_videos::clip(), 1.0, {96, 160}, 0, true},
           {test_videos::silentClip(), 1.0, {96, 160}, 0, false},
           {test_videos::rotatedClip(), 0.5, {96, 160}, 90, false},
       }) {
    SCOPED_TRACE(c.path.filename().string());
    auto inspected = MediaAsset::inspect(c.path);
    // Index 0 is the Info alternative. On failure the error string is printed.
    ASSERT_EQ(inspected.index(), 0u) << std::get<std::string>(inspected);
    const auto& info = std::get<MediaAsset::Info>(inspected);
    EXPECT_NEAR(info.duration, c.duration, 0.05);
    EXPECT_EQ(info.size, c.size);
    EXPECT_EQ(info.rotation, c.rotation);
    EXPECT_EQ(info.hasSound, c.hasSound);
  }
}

TEST_F(MediaAssetTest, FirstFrameFitsTheGivenSizeOrExplainsWhyNot) {
  auto frame = MediaAsset::firstFrame(test_videos::clip(), {48, 48});
  ASSERT_EQ(frame.index(), 0u) << std::get<std::string>(frame);
  // Fitting 96 by 160 into 48 by 48 keeps the shape: the height becomes 48 and the width 96 × 48 /
  // 160 = 28.8, which comes out as 29.
  EXPECT_EQ(std::get<kit::Image>(frame).widthPx(), 29);
  EXPECT_EQ(std::get<kit::Image>(frame).heightPx(), 48);

  // With no size given, a missing file gives the string alternative, and its text contains "no
  // such file".
  auto missing = MediaAsset::firstFrame(folder_.path() / "gone.mp4");
  ASSERT_EQ(missing.index(), 1u);
  EXPECT_NE(std::get<std::string>(missing).find("no such file"), std::string::npos);
}

}  // namespace
