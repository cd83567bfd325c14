#include "kit/ui/RoundedImageView.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "kit/ui/ViewRenderer.h"

namespace {

using kit::Rect;

constexpr std::uint32_t kOpaqueBlue = 0xFF0000FF;
constexpr std::uint32_t kOpaqueGreen = 0xFF00FF00;

// A round picture with a caption under it, outside its bounds: the picture keeps to the
// corners, the caption still shows, and both fade with the picture's view.
TEST(RoundedImageViewTest, RoundsThePictureAndShowsSubviewsPastItsBounds) {
  auto root = kit::make<kit::View>(Rect::make(0, 0, 20, 30));
  auto picture = kit::make<kit::RoundedImageView>(kit::Image::filled(4, 4, kOpaqueBlue));
  picture->setFrame(Rect::make(0, 0, 20, 20));
  picture->setContentMode(kit::ContentMode::aspectFill);
  picture->layer().setCornerRadius(10);
  auto caption = kit::make<kit::View>(Rect::make(0, 22, 20, 8));
  caption->setBackgroundColor(kit::Color::rgb(0, 255, 0));
  picture->addSubview(caption);
  root->addSubview(picture);

  auto pixels = kit::ViewRenderer::snapshot(*root, 1);
  ASSERT_TRUE(pixels);
  EXPECT_EQ(pixels->pixel(10, 10), kOpaqueBlue);
  EXPECT_EQ(pixels->pixel(0, 0) >> 24, 0u) << "the picture's corner is cut off";
  EXPECT_EQ(pixels->pixel(10, 26), kOpaqueGreen) << "the caption under the picture shows";

  picture->setAlpha(0);
  pixels = kit::ViewRenderer::snapshot(*root, 1);
  ASSERT_TRUE(pixels);
  EXPECT_EQ(pixels->pixel(10, 26) >> 24, 0u) << "the caption fades with the picture";
}

}  // namespace
