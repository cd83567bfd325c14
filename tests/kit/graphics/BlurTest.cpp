#include "kit/graphics/Blur.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "kit/graphics/Canvas.h"
#include "tests/kit/graphics/Pixels.h"

namespace {

using kit::Image;
using namespace pixels;

TEST(BlurTest, BoxRadiiMatchTheGaussianVariance) {
  for (double sigma : {1.0, 2.5, 10.0, 33.0}) {
    SCOPED_TRACE(sigma);
    double variance = 0;
    for (int radius : kit::blur::boxRadiiForSigma(sigma)) {
      double width = 2 * radius + 1;
      variance += (width * width - 1) / 12;
    }
    EXPECT_NEAR(variance, sigma * sigma, sigma * sigma * 0.15 + 0.5);
  }
  EXPECT_EQ(kit::blur::boxRadiiForSigma(0), (std::array<int, 3>{0, 0, 0}));
}

// Opaque black left half, transparent right half.
Image halfBlack(int width, int height) {
  return makeImage(width, height, [width](int x, int) { return x < width / 2 ? kBlack : kClear; });
}

// Radii small enough for a full-size blur and large enough for the reduced-size path.
TEST(BlurTest, SpreadsASharpEdge) {
  for (double radius : {4.0, 16.0, 80.0}) {
    SCOPED_TRACE(radius);
    Image sharp = halfBlack(600, 20);
    Image blurred = kit::blurImage(sharp, radius);
    ASSERT_EQ(blurred.widthPx(), 600);
    ASSERT_EQ(blurred.heightPx(), 20);
    EXPECT_EQ(blurred.scale(), sharp.scale());
    int inside = alpha(blurred.pixel(299, 10)), outside = alpha(blurred.pixel(300, 10));
    EXPECT_GT(inside, 100);
    EXPECT_LT(inside, 255);
    EXPECT_GT(outside, 0);
    EXPECT_LT(outside, 155);
    EXPECT_EQ(alpha(blurred.pixel(300 + static_cast<int>(radius * 2), 10)), 0);
    // The picture's own edges repeat outward: no dark or clear frame creeps in.
    EXPECT_EQ(alpha(blurred.pixel(0, 0)), 255);
    EXPECT_EQ(alpha(blurred.pixel(599, 19)), 0);
    EXPECT_EQ(sharp.pixel(300, 10), kClear);  // the original is untouched
  }
}

TEST(BlurTest, KeepsUniformColourAndPremultipliedPixels) {
  for (double radius : {3.0, 60.0}) {
    SCOPED_TRACE(radius);
    Image uniform = Image::filled(333, 121, 0x80402010);
    Image blurred = kit::blurImage(uniform, radius);
    for (auto [x, y] : {std::pair{0, 0}, {332, 120}, {166, 60}, {332, 0}}) {
      EXPECT_TRUE(near(blurred.pixel(x, y), 0x80402010, 1)) << x << "," << y;
    }
    Image mixed = makeImage(
        200, 50, [](int x, int y) { return (x / 7 + y / 5) % 2 ? 0xFFFF8000u : 0x40004020u; });
    Image soft = kit::blurImage(mixed, radius);
    for (int y = 0; y < 50; y += 3) {
      for (int x = 0; x < 200; x += 3) {
        auto p = soft.pixel(x, y);
        ASSERT_LE(std::max({red(p), green(p), blue(p)}), alpha(p));
      }
    }
  }
}

TEST(BlurTest, SameContentReusesTheBlurredResult) {
  Image first = halfBlack(300, 40);
  Image second = halfBlack(300, 40);  // a different picture with equal pixels
  Image a = kit::blurImage(first, 30);
  Image b = kit::blurImage(second, 30);
  EXPECT_EQ(a.surface(), b.surface());
  Image c = kit::blurImage(first, 31);
  EXPECT_NE(a.surface(), c.surface());
  Image other = makeImage(300, 40, [](int x, int) { return x < 100 ? kBlack : kClear; });
  EXPECT_NE(kit::blurImage(other, 30).surface(), a.surface());
}

TEST(BlurTest, APictureDrawnIntoIsBlurredAfresh) {
  Image picture = halfBlack(64, 16);
  Image before = kit::blurImage(picture, 6);
  kit::Canvas painter(cairo_create(picture.surface()), 1);
  cairo_destroy(painter.context());  // the canvas holds its own reference
  painter.clear(kit::Color::rgb(0, 0, 255));
  Image after = kit::blurImage(picture, 6);
  EXPECT_NE(after.surface(), before.surface());
  EXPECT_EQ(after.pixel(60, 8), kBlue);
}

TEST(BlurTest, AReducedBlurDrawnEnlargedIsTheFullSizeBlur) {
  // Widths and heights that leave a partial block at the reduced blur's edge, a radius
  // that blurs at full size and two that blur a reduced copy, at two pixels a point.
  const struct {
    double radius;
    int factor;
  } cases[] = {{4, 1}, {10, 2}, {80, 8}};
  const Image stripes = makeImage(
      203, 61, [](int x, int y) { return (x / 9 + y / 13) % 3 ? 0xFFFF8000u : 0x80004020u; }, 2);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.radius);
    const Image reduced = kit::blurImageReduced(stripes, c.radius);
    EXPECT_EQ(reduced.scale(), stripes.scale() / c.factor);
    EXPECT_EQ(reduced.widthPx(), (203 + c.factor - 1) / c.factor);
    EXPECT_EQ(reduced.heightPx(), (61 + c.factor - 1) / c.factor);
    // Asked for after the reduced one, the full-size blur is not taken from it.
    const Image full = kit::blurImage(stripes, c.radius);
    ASSERT_EQ(full.widthPx(), 203);
    ASSERT_EQ(full.heightPx(), 61);

    kit::Canvas canvas(stripes.size(), stripes.scale());
    kit::drawEnlarged(canvas, reduced, {0, 0});
    const Image drawn = canvas.snapshot();
    int largest = 0;
    for (int y = 0; y < 61; ++y) {
      for (int x = 0; x < 203; ++x) {
        for (int shift = 0; shift < 32; shift += 8) {
          const int a = static_cast<int>((drawn.pixel(x, y) >> shift) & 0xFF);
          const int b = static_cast<int>((full.pixel(x, y) >> shift) & 0xFF);
          largest = std::max(largest, std::abs(a - b));
        }
      }
    }
    EXPECT_EQ(largest, 0);
  }
}

TEST(BlurTest, ZeroRadiusOrEmptyImageGivesTheImageBack) {
  Image image = halfBlack(10, 10);
  EXPECT_EQ(kit::blurImage(image, 0).surface(), image.surface());
  EXPECT_EQ(kit::blurImageReduced(image, 0).surface(), image.surface());
  Image empty = Image::filled(0, 0, 0);
  EXPECT_EQ(kit::blurImage(empty, 10).widthPx(), 0);
}

}  // namespace
