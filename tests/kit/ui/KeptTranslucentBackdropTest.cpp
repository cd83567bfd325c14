// A translucent blur view composites the picture it kept from kept pixels: the same pixels
// as the group it stands for, made again whenever what decides them changes.
#include "kit/ui/KeptTranslucentBackdrop.h"

#include <gtest/gtest.h>

#include <cairo.h>

#include <memory>
#include <string>

#include "kit/graphics/Canvas.h"
#include "kit/graphics/Image.h"
#include "kit/graphics/PixelRect.h"
#include "kit/ui/Screen.h"
#include "kit/ui/View.h"
#include "kit/ui/VisualEffectView.h"
#include "tests/kit/ui/WindowFixture.h"
#include "tests/support/PinnedWallClock.h"
#include "tests/support/PixelDifference.h"

namespace {

using kit::Canvas;
using kit::Color;
using kit::CornerMask;
using kit::Image;
using kit::KeptTranslucentBackdrop;
using kit::Rect;

/// A picture with soft and hard changes and translucent parts, like a tinted blur.
Image picture(int seed = 0) {
  constexpr int kSize = 64;
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kSize, kSize);
  cairo_surface_flush(surface);
  unsigned char* data = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  for (int y = 0; y < kSize; ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
    for (int x = 0; x < kSize; ++x) {
      const std::uint32_t a = 150 + static_cast<std::uint32_t>((x * 3 + y + seed) % 106);
      const std::uint32_t r = a * static_cast<std::uint32_t>(x * 4) / 255;
      const std::uint32_t g = a * static_cast<std::uint32_t>((y * 7 + seed) % 256) / 255;
      const std::uint32_t b = a * static_cast<std::uint32_t>(((x ^ y) * 5) % 256) / 255;
      row[x] = a << 24 | r << 16 | g << 8 | b;
    }
  }
  cairo_surface_mark_dirty(surface);
  Image image = Image::fromSurface(surface, 1);
  cairo_surface_destroy(surface);
  return image;
}

/// What lies under the view: translucent stripes, so that the blend shows everywhere.
void paintStripes(Canvas& canvas, Rect area) {
  for (int i = 0; i * 7 < area.width(); ++i) {
    canvas.fillRoundedRect(Rect::make(area.minX() + i * 7, area.minY(), 4, area.height()), 0,
                           Color::rgb(30 + i * 20 % 200, 90, 160).withAlpha(0.6 + (i % 3) * 0.2));
  }
}

struct Shape {
  Rect bounds;
  double cornerRadius = 0;
  CornerMask corners;
  double alpha = 0.5;
};

/// A blur view painting `image` over its sampled area, replacing what is there.
void paintPicture(Canvas& canvas, const Image& image, const Shape& shape) {
  canvas.save();
  cairo_set_operator(canvas.context(), CAIRO_OPERATOR_SOURCE);
  canvas.drawImage(image, shape.bounds.inset(kit::EdgeInsets::all(-8)),
                   kit::ContentMode::scaleToFill);
  canvas.restore();
}

/// The renderer's group around it.
void paintGroup(Canvas& canvas, const Image& image, const Shape& shape) {
  canvas.save();
  canvas.clipRoundedRect(shape.bounds, shape.cornerRadius, shape.corners);
  canvas.beginGroup();
  paintPicture(canvas, image, shape);
  canvas.endGroup(shape.alpha);
  canvas.restore();
}

/// The same from kept pixels.
bool drawKept(KeptTranslucentBackdrop& kept, Canvas& canvas, const Image& image,
              const Shape& shape) {
  cairo_matrix_t m;
  cairo_get_matrix(canvas.context(), &m);
  const KeptTranslucentBackdrop::Key key{
      image, {m.xx, m.yx, m.xy, m.yy, m.x0, m.y0}, shape.bounds, shape.cornerRadius, shape.corners};
  return kept.draw(canvas, key, shape.alpha,
                   [&](Canvas& group) { paintPicture(group, image, shape); });
}

Shape shape(Rect bounds, double cornerRadius, double alpha = 0.5, CornerMask corners = {}) {
  return {bounds, cornerRadius, corners, alpha};
}

/// A light disc at half opacity at a fractional place, like the pad's.
Shape disc() {
  return shape(Rect::make(10.3, 20.7, 40, 40), 20);
}

struct Drawing {
  double scale = 3;
  Shape shape;
  std::optional<kit::PixelRect> band;  // the frame drawn only in these device pixels
  double groupAlpha = 1;               // inside a translucent ancestor's group
};

Drawing drawing(Shape shape, double scale = 3, std::optional<kit::PixelRect> band = std::nullopt,
                double groupAlpha = 1) {
  return {scale, shape, band, groupAlpha};
}

/// The frame drawn with the group as the renderer draws it, or from kept pixels.
Image frame(const Drawing& drawing, const Image& image, KeptTranslucentBackdrop* kept) {
  Canvas canvas({120, 90}, drawing.scale);
  paintStripes(canvas, Rect::make(0, 0, 120, 90));
  if (drawing.band) canvas.clipToPixels({*drawing.band});
  if (drawing.groupAlpha < 1) canvas.beginGroup();
  canvas.translate(3.3, 1.7);  // a parent at a fractional place
  if (!kept) {
    paintGroup(canvas, image, drawing.shape);
  } else {
    EXPECT_TRUE(drawKept(*kept, canvas, image, drawing.shape));
  }
  if (drawing.groupAlpha < 1) canvas.endGroup(drawing.groupAlpha);
  return std::move(canvas).takeImage();
}

TEST(KeptTranslucentBackdropTest, GivesThePixelsOfTheGroupItStandsFor) {
  const struct {
    const char* name;
    Drawing drawing;
    unsigned makes = 1;  // a group cut by the band is drawn, not kept
  } cases[] = {
      {"a disc at a fractional place", drawing(disc())},
      {"a rounded rectangle, two corners, at scale 2",
       drawing(shape(Rect::make(5.25, 7.5, 60, 30), 12, 0.3, {true, true, false, false}), 2)},
      {"square corners at scale 1", drawing(shape(Rect::make(0.5, 0.5, 50, 50), 0, 0.8), 1)},
      {"inside a translucent ancestor",
       drawing(shape(Rect::make(30.1, 10.2, 45, 45), 22.5), 3, std::nullopt, 0.7)},
      {"in a band of whole pixels around the view",
       drawing(disc(), 3, kit::PixelRect{0, 40, 360, 160})},
      {"in a band of whole pixels through the view",
       drawing(disc(), 3, kit::PixelRect{20, 100, 300, 50}), 0},
  };
  for (const auto& c : cases) {
    KeptTranslucentBackdrop kept;
    const Image image = picture();  // its first size: copied to it at once
    const Image expected = frame(c.drawing, image, nullptr);
    for (const char* pass : {"drawn", "drawn again, kept", "drawn from what was kept"}) {
      EXPECT_EQ(test_support::difference(frame(c.drawing, image, &kept), expected), "")
          << c.name << ", " << pass;
    }
    EXPECT_EQ(kept.makeCount(), c.makes) << c.name << ": made once, then reused";
  }
}

TEST(KeptTranslucentBackdropTest, MakesThePixelsAgainWhenWhatDecidesThemChanges) {
  const Image image = picture();
  const Shape shape = disc();
  const struct {
    const char* name;
    std::function<void(Image&, Shape&, double&)> change;
    bool makesAgain;
  } cases[] = {
      {"nothing", [](Image&, Shape&, double&) {}, false},
      {"a new picture", [](Image& i, Shape&, double&) { i = picture(1); }, true},
      {"a new picture of the same pixels", [](Image& i, Shape&, double&) { i = picture(); }, true},
      {"a resize", [](Image&, Shape& s, double&) { s.bounds = Rect::make(10.3, 20.7, 42, 40); },
       true},
      {"a move", [](Image&, Shape& s, double&) { s.bounds = Rect::make(11.3, 20.7, 40, 40); },
       true},
      {"the corner radius", [](Image&, Shape& s, double&) { s.cornerRadius = 12; }, true},
      {"the rounded corners", [](Image&, Shape& s, double&) { s.corners.topLeft = false; }, true},
      {"the alpha (applied when composited)", [](Image&, Shape& s, double&) { s.alpha = 0.6; },
       false},
      {"the scale", [](Image&, Shape&, double& scale) { scale = 2; }, true},
  };
  for (const auto& c : cases) {
    KeptTranslucentBackdrop kept;
    Image drawnImage = image;
    Shape drawnShape = shape;
    double scale = 3;
    auto draw = [&] {
      Canvas canvas({120, 90}, scale);
      paintStripes(canvas, Rect::make(0, 0, 120, 90));
      canvas.translate(3.3, 1.7);  // as frame() places it
      EXPECT_TRUE(drawKept(kept, canvas, drawnImage, drawnShape));
      return std::move(canvas).takeImage();
    };
    draw();
    draw();
    c.change(drawnImage, drawnShape, scale);
    draw();
    const Image drawn = draw();
    EXPECT_EQ(kept.makeCount(), c.makesAgain ? 2u : 1u) << c.name;
    EXPECT_EQ(test_support::difference(drawn, frame(drawing(drawnShape, scale), drawnImage, nullptr)), "")
        << c.name;
  }
}

TEST(KeptTranslucentBackdropTest, AClipCuttingThroughPixelsIsLeftToTheGroup) {
  const Image image = picture();
  const Shape shape = disc();
  KeptTranslucentBackdrop kept;
  Canvas canvas({120, 90}, 3);
  canvas.clipRoundedRect(Rect::make(5.1, 5.1, 80, 80), 6);
  EXPECT_FALSE(drawKept(kept, canvas, image, shape));
  EXPECT_EQ(kept.makeCount(), 0u);
  EXPECT_FALSE(kept.holdsPixels());
}

// In the window's frames: a translucent round blur over a wallpaper keeps its group while
// it paints the picture it kept, makes it again when its corners change and lets it go
// when it reads again. Every frame has the pixels of the same frame drawn whole.
class TranslucentBlurWindowTest : public ui_test::WindowFixture {
 protected:
  test_support::PinnedWallClock wallClock_;  // first: before the window draws

  TranslucentBlurWindowTest() {
    auto content = kit::make<kit::View>();
    window_->setContentView(content);
    wallpaper_->setBackgroundColor(Color::rgb(200, 120, 40));
    content->addSubview(wallpaper_);
    stripe_->setBackgroundColor(Color::rgb(20, 40, 220));
    wallpaper_->addSubview(stripe_);
    disc_->layer().setCornerRadius(40);
    disc_->setAlpha(0.5);
    disc_->setFrame(Rect::make(10.3, 12.7, 80, 80));
    pad_->addSubview(disc_);
    content->addSubview(pad_);
    caption_->setBackgroundColor(Color::white(1.0, 0.5));
    content->addSubview(caption_);
  }

  void frame(const std::string& phase) {
    advance(1.0 / 60);
    window_->renderIfNeeded(canvas_);
    EXPECT_EQ(test_support::difference(canvas_.snapshot(), window_->snapshot(2)), "") << phase;
  }
  /// A change above the disc: it is drawn again, over the same backdrop.
  void captionChanges(const std::string& phase) {
    captionAlpha_ = captionAlpha_ > 0.6 ? 0.5 : 0.7;
    caption_->setBackgroundColor(Color::white(1.0, captionAlpha_));
    frame(phase);
  }
  std::uint64_t makes() const { return disc_->keptTranslucentBackdrop().makeCount(); }

  std::shared_ptr<kit::View> wallpaper_ = kit::make<kit::View>(Rect::make(0, 0, 375, 667));
  std::shared_ptr<kit::View> stripe_ = kit::make<kit::View>(Rect::make(0, 230, 375, 30));
  std::shared_ptr<kit::View> pad_ = kit::make<kit::View>(Rect::make(20.5, 180.3, 200, 140));
  std::shared_ptr<kit::VisualEffectView> disc_ =
      kit::make<kit::VisualEffectView>(kit::BlurEffectStyle::light);
  std::shared_ptr<kit::View> caption_ = kit::make<kit::View>(Rect::make(40, 200, 120, 40));
  double captionAlpha_ = 0.5;
  Canvas canvas_{{375, 667}, 2};
};

TEST_F(TranslucentBlurWindowTest, KeepsTheGroupWhileThePictureStaysAndPixelsMatch) {
  frame("first frame: the disc reads its backdrop");
  captionChanges("the disc paints its kept picture");
  EXPECT_EQ(makes(), 0u) << "not kept from the first frame that draws it alike";
  captionChanges("the disc paints its kept picture again");
  EXPECT_EQ(makes(), 1u);
  captionChanges("the caption changes again");
  window_->setNeedsDisplay();
  frame("a whole frame");
  EXPECT_EQ(makes(), 1u) << "reused while the picture, place and shape hold";
  EXPECT_TRUE(disc_->keptTranslucentBackdrop().holdsPixels());

  disc_->layer().setCornerRadius(20);
  frame("the disc's corners change");
  captionChanges("after the corners changed");
  EXPECT_EQ(makes(), 2u);

  stripe_->setBackgroundColor(Color::rgb(20, 220, 40));
  frame("the wallpaper under the disc changes");
  EXPECT_FALSE(disc_->keptTranslucentBackdrop().holdsPixels()) << "a picture read afresh";
  captionChanges("the new picture is painted");
  captionChanges("and painted again");
  EXPECT_EQ(makes(), 3u);
}

}  // namespace
