#include <gtest/gtest.h>

#include <numbers>
#include <vector>

#include "kit/graphics/Canvas.h"
#include "kit/graphics/ScaledImageCache.h"
#include "tests/kit/graphics/Pixels.h"

namespace {

using kit::Canvas;
using kit::Color;
using kit::ContentMode;
using kit::Image;
using kit::Rect;
using namespace pixels;

// 20 x 10 pixels: red columns 0-4, green 5-14, blue 15-19.
Image stripes() {
  return makeImage(20, 10, [](int x, int) { return x < 5 ? kRed : x < 15 ? kGreen : kBlue; });
}

struct Probe {
  int x, y;
  std::uint32_t expected;
};

struct ContentModeCase {
  const char* name;
  ContentMode mode;
  std::vector<Probe> probes;
};

// The 20 x 10 stripes drawn into the 10 x 10 square at (5, 5) of a 20 x 20 canvas.
TEST(CanvasImageTest, ContentModesPlaceTheImage) {
  const ContentModeCase cases[] = {
      {"scaleToFill squeezes it into the square",
       ContentMode::scaleToFill,
       {{5, 5, kRed}, {10, 10, kGreen}, {14, 14, kBlue}, {4, 10, kClear}, {10, 15, kClear}}},
      {"aspectFit letterboxes it",
       ContentMode::aspectFit,
       {{5, 8, kRed}, {10, 10, kGreen}, {14, 11, kBlue}, {10, 7, kClear}, {10, 13, kClear}}},
      {"aspectFill crops the sides to the square",
       ContentMode::aspectFill,
       {{5, 5, kGreen}, {14, 14, kGreen}, {4, 10, kClear}, {15, 10, kClear}, {10, 4, kClear}}},
      {"center keeps its size and overflows",
       ContentMode::center,
       {{0, 5, kRed}, {10, 10, kGreen}, {19, 14, kBlue}, {10, 4, kClear}, {10, 15, kClear}}},
  };
  Image image = stripes();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Canvas canvas({20, 20}, 1);
    canvas.drawImage(image, Rect::make(5, 5, 10, 10), c.mode);
    auto drawn = canvas.snapshot();
    for (const auto& probe : c.probes) {
      EXPECT_TRUE(near(drawn.pixel(probe.x, probe.y), probe.expected))
          << "at " << probe.x << "," << probe.y << ": " << std::hex
          << drawn.pixel(probe.x, probe.y);
    }
  }
}

TEST(CanvasImageTest, TemplateTintColoursOnlyTheOpaquePixels) {
  // Opaque left half, transparent right half, one half-transparent pixel.
  Image shape = makeImage(4, 4, [](int x, int y) -> std::uint32_t {
    if (x == 0 && y == 0) return 0x80000000;
    return x < 2 ? 0xFF102030 : 0;
  });
  Canvas canvas({4, 4}, 1);
  canvas.drawImage(shape, Rect::make(0, 0, 4, 4), ContentMode::scaleToFill, Color::rgb(0, 0, 255));
  auto image = canvas.snapshot();
  EXPECT_EQ(image.pixel(1, 2), kBlue);
  EXPECT_EQ(image.pixel(3, 2), kClear);
  EXPECT_TRUE(near(image.pixel(0, 0), 0x80000080, 1));  // half-covered: half-alpha blue
}

TEST(CanvasImageTest, OpacityScalesTheImageAndTheTint) {
  Image opaque = Image::filled(4, 4, kRed);
  Canvas plain({4, 4}, 1);
  plain.drawImage(opaque, Rect::make(0, 0, 4, 4), ContentMode::scaleToFill, std::nullopt, 0.5);
  EXPECT_TRUE(near(plain.snapshot().pixel(2, 2), 0x80800000, 1));
  Canvas tinted({4, 4}, 1);
  tinted.drawImage(opaque, Rect::make(0, 0, 4, 4), ContentMode::scaleToFill,
                   Color::rgb(0, 0, 255, 0.5), 0.5);
  EXPECT_TRUE(near(tinted.snapshot().pixel(2, 2), 0x40000040, 1));
}

TEST(CanvasImageTest, RotatedImagesAreResampledInPlace) {
  Canvas canvas({20, 20}, 1);
  canvas.translate(10, 10);
  canvas.concat(kit::AffineTransform::rotation(std::numbers::pi / 2));
  // Rotated a quarter turn about the centre, the red left end points up.
  canvas.drawImage(stripes(), Rect::make(-10, -5, 20, 10));
  auto image = canvas.snapshot();
  EXPECT_TRUE(near(image.pixel(10, 2), kRed, 8));
  EXPECT_TRUE(near(image.pixel(10, 17), kBlue, 8));
  EXPECT_EQ(image.pixel(2, 10), kClear);
}

// Opaque pictures are copied rather than blended; the clip must still hold.
TEST(CanvasImageTest, OpaquePicturesRespectTheClipAndTranslucentOnesBlend) {
  Canvas canvas({20, 20}, 1);
  canvas.clear(Color::rgb(255, 0, 0));
  canvas.save();
  canvas.clipRoundedRect(Rect::make(0, 0, 20, 20), 8);
  canvas.drawImage(Image::filled(40, 40, kBlue), Rect::make(0, 0, 20, 20));
  canvas.restore();
  canvas.drawImage(Image::filled(10, 10, 0x80000080), Rect::make(0, 0, 10, 10));
  auto image = canvas.snapshot();
  EXPECT_EQ(image.pixel(19, 19), kRed);
  EXPECT_EQ(image.pixel(15, 15), kBlue);
  EXPECT_TRUE(near(image.pixel(0, 0), 0xFF7F0080, 1));  // half blue over red
}

class ScaledImageCacheTest : public testing::Test {
 protected:
  void SetUp() override { cache().clear(); }
  static kit::ScaledImageCache& cache() { return kit::ScaledImageCache::shared(); }
  static void draw(const Image& image, double side) {
    Canvas canvas({side, side}, 1);
    canvas.drawImage(image, Rect::make(0, 0, side, side), ContentMode::aspectFill);
  }
};

TEST_F(ScaledImageCacheTest, KeepsOneCopyPerDrawnSize) {
  Image big = Image::filled(100, 100, kGreen);
  draw(big, 50);
  EXPECT_EQ(cache().bytes(), 50u * 50 * 4);
  draw(big, 50);
  EXPECT_EQ(cache().bytes(), 50u * 50 * 4);
  draw(big, 100);  // the picture's own size needs no copy
  EXPECT_EQ(cache().bytes(), 50u * 50 * 4);
}

// During an animation the size changes every frame; building a copy per frame would cost
// more than resampling. A size that holds for two frames gets its copy.
TEST_F(ScaledImageCacheTest, BuildsCopiesOnlyForSizesThatHoldStill) {
  Image big = Image::filled(100, 100, kGreen);
  draw(big, 50);
  for (int side = 49; side > 40; --side) draw(big, side);
  EXPECT_EQ(cache().bytes(), 50u * 50 * 4);
  draw(big, 40);
  draw(big, 40);
  EXPECT_EQ(cache().bytes(), 50u * 50 * 4 + 40u * 40 * 4);
}

TEST_F(ScaledImageCacheTest, DrawsTheRightPixelsFromCopiesAndWhileResizing) {
  Image image = stripes();
  for (int side : {10, 10, 12, 14, 14}) {
    SCOPED_TRACE(side);
    Canvas canvas({40, 40}, 1);
    canvas.drawImage(image, Rect::make(0, 0, side * 2.0, side), ContentMode::scaleToFill);
    auto drawn = canvas.snapshot();
    EXPECT_TRUE(near(drawn.pixel(0, side / 2), kRed, 8));
    EXPECT_TRUE(near(drawn.pixel(side, side / 2), kGreen, 8));
    EXPECT_TRUE(near(drawn.pixel(side * 2 - 1, side / 2), kBlue, 8));
    EXPECT_EQ(drawn.pixel(side / 2, side), kClear);
  }
}

TEST_F(ScaledImageCacheTest, ForgetsCopiesWhenThePictureGoes) {
  {
    Image red = Image::filled(100, 100, kRed);
    draw(red, 50);
    EXPECT_GT(cache().bytes(), 0u);
  }
  EXPECT_EQ(cache().bytes(), 0u);
  // A new picture, possibly at the same address, shows its own pixels.
  Image blue = Image::filled(100, 100, kBlue);
  Canvas canvas({50, 50}, 1);
  canvas.drawImage(blue, Rect::make(0, 0, 50, 50));
  EXPECT_EQ(canvas.snapshot().pixel(25, 25), kBlue);
}

// Pictures are immutable by contract; one drawn into anyway must not show stale copies.
TEST_F(ScaledImageCacheTest, APictureDrawnIntoLosesItsCopies) {
  Image picture = Image::filled(100, 100, kRed);
  draw(picture, 50);
  Canvas painter(cairo_create(picture.surface()), 1);
  cairo_destroy(painter.context());  // the canvas holds its own reference
  painter.clear(Color::rgb(0, 0, 255));
  Canvas canvas({50, 50}, 1);
  canvas.drawImage(picture, Rect::make(0, 0, 50, 50));
  EXPECT_EQ(canvas.snapshot().pixel(25, 25), kBlue);
  EXPECT_EQ(cache().bytes(), 50u * 50 * 4);
}

TEST_F(ScaledImageCacheTest, ShrinkingAveragesFineDetail) {
  // One-pixel black and white stripes shrunk 4 times must turn grey, not alias to a stripe.
  Image fine = makeImage(80, 80, [](int x, int) { return x % 2 ? 0xFFFFFFFF : kBlack; });
  Canvas canvas({20, 20}, 1);
  canvas.drawImage(fine, Rect::make(0, 0, 20, 20));
  auto image = canvas.snapshot();
  for (int x : {3, 10, 16}) EXPECT_NEAR(red(image.pixel(x, 10)), 128, 24) << x;
}

}  // namespace
