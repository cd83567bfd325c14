/*
 * Tests convertCameraFrame, which turns YUYV or BGRX camera frames into opaque ARGB images at a
 * requested pixel size and scale. For a frame whose bytes, stride or width do not fit its format
 * it gives nothing. Two helpers build the inputs. yuyvFrame repeats one Y,U,Y,V group, which
 * covers two pixels per four bytes. gradientFrame stores each pixel's x in blue and its y in
 * green, so the value of a converted pixel shows which source pixel it was sampled from.
 */
#include "kit/media/CameraFrameConverter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>

namespace {

using kit::media::CameraFrame;
using kit::media::CameraPixelFormat;

/// A YUYV frame of `width` x `height` in one colour.
CameraFrame yuyvFrame(int width, int height, std::uint8_t y, std::uint8_t u, std::uint8_t v) {
  CameraFrame frame{{width, height}, CameraPixelFormat::yuyv, width * 2, {}};
  // Width * height / 2 groups of four bytes, each group two pixels sharing U and V, which fills
  // width * 2 bytes per row.
  for (int i = 0; i < width * height / 2; ++i) frame.bytes.insert(frame.bytes.end(), {y, u, y, v});
  return frame;
}

/// A BGRX frame whose pixel (x, y) is x in blue and y in green.
CameraFrame gradientFrame(int width, int height) {
  CameraFrame frame{{width, height}, CameraPixelFormat::bgrx, width * 4, {}};
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      frame.bytes.insert(frame.bytes.end(),
                         {static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y), 0, 0});
    }
  }
  return frame;
}

// Compares the two colours byte by byte and accepts a difference of up to 2 in each channel, which
// allows for rounding in the colour conversion.
bool near(std::uint32_t a, std::uint32_t b) {
  for (int shift = 0; shift < 32; shift += 8) {
    if (std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)) > 2)
      return false;
  }
  return true;
}

TEST(CameraFrameConverterTest, YuyvColoursBecomeOpaqueRgb) {
  struct Case {
    std::uint8_t y, u, v;
    std::uint32_t argb;
  };
  // Y of 16 and 235 with neutral chroma 128 are video-range black and white; the other rows are
  // the primaries in the same range.
  const Case cases[] = {
      {16, 128, 128, 0xFF000000},   // black
      {235, 128, 128, 0xFFFFFFFF},  // white
      {81, 90, 240, 0xFFFF0000},    // red
      {145, 54, 34, 0xFF00FF00},    // green
      {41, 240, 110, 0xFF0000FF},   // blue
  };
  for (const Case& c : cases) {
    auto image = kit::media::convertCameraFrame(yuyvFrame(4, 2, c.y, c.u, c.v), {}, 1);
    ASSERT_TRUE(image);
    EXPECT_TRUE(near(image->pixel(1, 1), c.argb))
        << std::hex << image->pixel(1, 1) << " for " << c.argb;
    EXPECT_TRUE(image->isOpaque());
  }
}

TEST(CameraFrameConverterTest, ScalesWhileConverting) {
  auto image = kit::media::convertCameraFrame(gradientFrame(100, 50), {10, 5}, 2);
  ASSERT_TRUE(image);
  EXPECT_EQ(image->widthPx(), 10);
  EXPECT_EQ(image->heightPx(), 5);
  EXPECT_EQ(image->scale(), 2);
  // Each target pixel samples the centre of its block: column 0 -> 5, row 4 -> 45.
  EXPECT_EQ(image->pixel(0, 0), 0xFF000505u);
  // Column 9 samples source x 95 (0x5F, blue) and row 4 samples source y 45 (0x2D, green), with
  // alpha 0xFF and red 0.
  EXPECT_EQ(image->pixel(9, 4), 0xFF002D5Fu);
  // Upscaling repeats pixels.
  auto large = kit::media::convertCameraFrame(gradientFrame(2, 2), {4, 4}, 1);
  ASSERT_TRUE(large);
  // In a 2 x 2 to 4 x 4 scale, target pixel 3 maps to source pixel 1, so blue and green are both
  // 1.
  EXPECT_EQ(large->pixel(3, 3), 0xFF000101u);
}

TEST(CameraFrameConverterTest, MalformedFramesGiveNothing) {
  CameraFrame shortBytes = gradientFrame(8, 8);
  // One byte short of 8 rows of 32 bytes.
  shortBytes.bytes.resize(shortBytes.bytes.size() - 1);
  CameraFrame narrowStride = gradientFrame(8, 8);
  // A stride of 8 is less than the 32 bytes that an 8-pixel BGRX row needs.
  narrowStride.stride = 8;
  CameraFrame oddYuyv = yuyvFrame(4, 2, 16, 128, 128);
  // YUYV packs pixels in pairs, so a width of 3 does not fit.
  oddYuyv.size.width = 3;
  // The default frame has no size, format or bytes.
  const CameraFrame cases[] = {shortBytes, narrowStride, oddYuyv, CameraFrame{}};
  for (const CameraFrame& frame : cases) {
    EXPECT_FALSE(kit::media::convertCameraFrame(frame, {4, 4}, 1));
  }
}

}  // namespace
