/*
 * Tests a VideoLayerView: the pixel size a source frame is scaled to under each gravity, and
 * drawing the latest frame until it is cleared. The fixture sets the image resource scale to 2
 * before each test and to 3 after it. That makes a view's pixel size twice its point size.
 */
#include "kit/ui/VideoLayerView.h"

#include <gtest/gtest.h>

#include "kit/ui/ViewRenderer.h"

namespace {

constexpr std::uint32_t kOpaqueRed = 0xFFFF0000;

class VideoLayerViewTest : public ::testing::Test {
 protected:
  void SetUp() override { kit::Image::setResourceScale(2); }
  void TearDown() override { kit::Image::setResourceScale(3); }
};

// Fill scales by the larger of the width and height ratios, and fit by the smaller. For 720 x 1280
// into 200 x 400, fill uses 400/1280 = 0.3125, giving 225 x 400. Fit uses 200/720, giving 200 x
// 355.6, shown as 356. For 1280 x 720, fill gives 711.1 x 400 and fit gives 200 x 112.5, listed as
// 711 and 113.
TEST_F(VideoLayerViewTest, FramePixelSizeFollowsTheGravity) {
  struct Case {
    kit::VideoGravity gravity;
    kit::PixelSize source;
    kit::PixelSize expected;
  };
  // A 100 x 200 pt view at scale 2 is 200 x 400 pixels.
  const Case cases[] = {
      {kit::VideoGravity::aspectFill, {720, 1280}, {225, 400}},  // taller: fills the height
      {kit::VideoGravity::aspectFit, {720, 1280}, {200, 356}},   // fits the width
      {kit::VideoGravity::aspectFill, {1280, 720}, {711, 400}},  // landscape fills the height
      {kit::VideoGravity::aspectFit, {1280, 720}, {200, 113}},
      {kit::VideoGravity::aspectFill, {0, 720}, {}},  // no picture yet
  };
  for (const Case& c : cases) {
    kit::VideoLayerView view(kit::Rect::make(0, 0, 100, 200));
    view.setGravity(c.gravity);
    EXPECT_EQ(view.videoFramePixelSize(c.source), c.expected)
        << c.source.width << "x" << c.source.height;
  }
  // A view made without a frame has no pixels to fill, so every source maps to an empty size.
  kit::VideoLayerView empty;
  EXPECT_TRUE(empty.videoFramePixelSize({720, 1280}).isEmpty());
}

TEST_F(VideoLayerViewTest, ShowsTheLatestFrameAndNothingOnceCleared) {
  auto view = kit::make<kit::VideoLayerView>(kit::Rect::make(0, 0, 10, 20));
  EXPECT_FALSE(view->currentVideoFrame());
  view->showVideoFrame(kit::Image::filled(10, 10, kOpaqueRed, 2));
  // Pixels near the top (y 1) and near the bottom (y 18) are both red. This shows the frame covers
  // the full 20-point height.
  auto pixels = kit::ViewRenderer::snapshot(*view, 1);
  ASSERT_TRUE(pixels);
  // Aspect-fill: the square frame covers the whole tall view.
  EXPECT_EQ(pixels->pixel(5, 1), kOpaqueRed);
  EXPECT_EQ(pixels->pixel(5, 18), kOpaqueRed);

  view->clearVideoFrame();
  EXPECT_FALSE(view->currentVideoFrame());
  pixels = kit::ViewRenderer::snapshot(*view, 1);
  // Once cleared, the snapshot pixel is fully zero.
  EXPECT_EQ(pixels->pixel(5, 10), 0u);
}

}  // namespace
