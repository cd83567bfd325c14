/*
 * Tests image views rendered to pixels by ViewRenderer at scale 1, so pixel coordinates match
 * points. The tests cover the tint taken from a parent in template mode, the empty bands left by
 * aspect-fit, the resource name and natural size a view reports, hit testing while touches are off
 * and on, and the premultiplied pixel of a one-pixel image.
 */
#include "kit/ui/ImageView.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>

#include "kit/ui/ViewRenderer.h"

namespace {

using kit::Rect;

constexpr std::uint32_t kOpaqueBlue = 0xFF0000FF;
constexpr std::uint32_t kOpaqueGreen = 0xFF00FF00;

// The tests assert that a snapshot exists before reading its pixels.
std::optional<kit::Image> draw(kit::View& view) {
  return kit::ViewRenderer::snapshot(view, 1);
}

TEST(ImageViewTest, TemplateImagesTakeTheTintAndOriginalsKeepTheirColours) {
  struct Case {
    kit::ImageRenderingMode mode;
    std::uint32_t expected;
  };
  const Case cases[] = {
      {kit::ImageRenderingMode::alwaysOriginal, kOpaqueBlue},
      {kit::ImageRenderingMode::alwaysTemplate, kOpaqueGreen},
  };
  for (const Case& c : cases) {
    auto parent = kit::make<kit::View>(Rect::make(0, 0, 20, 20));
    // In template mode the image's own colour is replaced by this inherited tint, while
    // alwaysOriginal keeps it.
    parent->setTintColor(kit::Color::rgb(0, 255, 0));  // inherited by the image view
    auto view = kit::make<kit::ImageView>(kit::Image::filled(4, 4, kOpaqueBlue));
    view->setFrame(Rect::make(0, 0, 20, 20));
    view->setRenderingMode(c.mode);
    parent->addSubview(view);
    auto pixels = draw(*view);
    ASSERT_TRUE(pixels);
    EXPECT_EQ(pixels->pixel(10, 10), c.expected);
  }
}

TEST(ImageViewTest, AspectFitLeavesBandsAroundAWideImage) {
  // A 20 by 10 image fitted into 40 by 40 scales by 2 to 40 by 20, centred from y 10 to 30, so
  // rows 2 and 37 stay empty.
  auto view = kit::make<kit::ImageView>(kit::Image::filled(20, 10, kOpaqueBlue));
  view->setFrame(Rect::make(0, 0, 40, 40));
  view->setContentMode(kit::ContentMode::aspectFit);
  auto pixels = draw(*view);
  ASSERT_TRUE(pixels);
  EXPECT_EQ(pixels->pixel(20, 2), 0u);
  EXPECT_EQ(pixels->pixel(20, 20), kOpaqueBlue);
  EXPECT_EQ(pixels->pixel(20, 37), 0u);

  // scaleToFill stretches the image over the whole frame, so the top band is filled.
  view->setContentMode(kit::ContentMode::scaleToFill);
  pixels = draw(*view);
  EXPECT_EQ(pixels->pixel(20, 2), kOpaqueBlue);
}

TEST(ImageViewTest, ReportsTheResourceItShows) {
  kit::ImageView view;
  // A view with no image reports an empty resource name.
  EXPECT_EQ(view.resourceName(), "");
  std::optional<kit::Image> icon = kit::Image::resource("ic_contact");
  ASSERT_TRUE(icon);
  view.setImage(icon);
  EXPECT_EQ(view.resourceName(), icon->resourceName());
  EXPECT_NE(view.resourceName(), "");
  // Given a zero proposed size, the view reports the image's own size.
  EXPECT_EQ(view.sizeThatFits({}), icon->size());
}

TEST(ImageViewTest, TakesNoTouchesUntilEnabled) {
  auto parent = kit::make<kit::View>(Rect::make(0, 0, 50, 50));
  auto view = kit::make<kit::ImageView>(Rect::make(0, 0, 50, 50));
  parent->addSubview(view);
  // Image views take no touches by default, so the hit test falls through to the parent.
  EXPECT_EQ(parent->hitTest({10, 10}), parent.get());
  view->setUserInteractionEnabled(true);
  EXPECT_EQ(parent->hitTest({10, 10}), view.get());
}

TEST(ImageViewTest, OnePixelImageIsPremultiplied) {
  kit::Image flash = kit::onePixelImage(kit::Color::white(0.3, 0.3));
  EXPECT_EQ(flash.widthPx(), 1);
  EXPECT_EQ(flash.heightPx(), 1);
  // alpha 0.3 -> 77; each channel 0.3 * 0.3 -> 23
  EXPECT_EQ(flash.pixel(0, 0), 0x4D171717u);
}

}  // namespace
