// The views that draw more than their own content: the blur view, the shimmer and the
// spinner. Pixels are checked through a real canvas, times through the virtual clock.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <numbers>
#include <optional>
#include <vector>

#include "kit/foundation/Clock.h"
#include "kit/foundation/RunLoop.h"
#include "kit/graphics/Canvas.h"
#include "kit/ui/ActivityIndicatorView.h"
#include "kit/ui/FrameRequest.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Screen.h"
#include "kit/ui/ShimmerView.h"
#include "kit/ui/ViewRenderer.h"
#include "kit/ui/VisualEffectView.h"

namespace {

using kit::Color;
using kit::Rect;

int alphaOf(std::uint32_t argb) {
  return static_cast<int>(argb >> 24);
}
int redOf(std::uint32_t argb) {
  return static_cast<int>((argb >> 16) & 0xFF);
}

class EffectViewsTest : public testing::Test {
 protected:
  EffectViewsTest() { loop().reset(clock_); }
  ~EffectViewsTest() override { loop().reset(std::make_shared<kit::VirtualClock>()); }
  static kit::RunLoop& loop() { return kit::RunLoop::main(); }

  /// `root` drawn as a window would draw it, at one pixel per point.
  static kit::Image render(kit::View& root) {
    root.layoutIfNeeded();
    kit::Rect bounds = root.bounds();
    kit::Canvas canvas(bounds.size, 1);
    kit::ViewRenderer::draw(root, canvas);
    return canvas.snapshot();
  }

  std::shared_ptr<kit::VirtualClock> clock_ = std::make_shared<kit::VirtualClock>();
};

// --- blur view -----------------------------------------------------------------------

/// A white left half and a black right half under a full-size blur view.
struct BlurScene {
  BlurScene() {
    root->setBackgroundColor(Color::black());
    left->setBackgroundColor(Color::whiteColor());
    root->addSubview(left);
    root->addSubview(blur);
  }
  std::shared_ptr<kit::View> root = kit::make<kit::View>(Rect::make(0, 0, 200, 100));
  std::shared_ptr<kit::View> left = kit::make<kit::View>(Rect::make(0, 0, 100, 100));
  std::shared_ptr<kit::VisualEffectView> blur =
      kit::make<kit::VisualEffectView>(kit::BlurEffectStyle::dark);
};

TEST_F(EffectViewsTest, DarkBlurDarkensAndSmoothsASharpEdge) {
  BlurScene scene;
  scene.blur->setFrame(Rect::make(0, 0, 200, 100));
  kit::Image pixels = render(*scene.root);

  int farWhite = redOf(pixels.pixel(5, 50));
  int nearEdgeWhite = redOf(pixels.pixel(95, 50));
  int nearEdgeBlack = redOf(pixels.pixel(105, 50));
  int farBlack = redOf(pixels.pixel(195, 50));
  EXPECT_LT(farWhite, 200);  // the dark tint
  EXPECT_GT(farWhite, 80);
  EXPECT_LT(nearEdgeWhite, farWhite);  // the edge is spread out on both sides
  EXPECT_GT(nearEdgeBlack, farBlack + 10);
  EXPECT_GT(nearEdgeWhite, nearEdgeBlack);
  EXPECT_EQ(alphaOf(pixels.pixel(100, 50)), 255);
}

TEST_F(EffectViewsTest, WithoutAnEffectTheBackdropStaysSharp) {
  BlurScene scene;
  scene.blur->setFrame(Rect::make(0, 0, 200, 100));
  scene.blur->setEffect(std::nullopt);
  kit::Image pixels = render(*scene.root);
  EXPECT_EQ(redOf(pixels.pixel(99, 50)), 255);
  EXPECT_EQ(redOf(pixels.pixel(100, 50)), 0);
}

TEST_F(EffectViewsTest, BlurFollowsAChangedBackdrop) {
  // The blurred picture is cached; a new backdrop must not show the old one.
  BlurScene scene;
  scene.blur->setFrame(Rect::make(0, 0, 200, 100));
  int before = redOf(render(*scene.root).pixel(20, 50));
  scene.left->setBackgroundColor(Color::black());
  int after = redOf(render(*scene.root).pixel(20, 50));
  EXPECT_GT(before, 80);
  EXPECT_LT(after, 10);
}

TEST_F(EffectViewsTest, BlurStaysInsideTheViewAndItsContentIsSharp) {
  BlurScene scene;
  scene.blur->setFrame(Rect::make(50, 20, 100, 60));
  auto dot = kit::make<kit::View>(Rect::make(40, 20, 10, 10));
  dot->setBackgroundColor(Color::rgb(255, 0, 0));
  scene.blur->contentView().addSubview(dot);
  kit::Image pixels = render(*scene.root);
  EXPECT_EQ(pixels.pixel(49, 50), 0xFFFFFFFFu);  // outside the blur: untouched
  EXPECT_EQ(pixels.pixel(150, 50), 0xFF000000u);
  EXPECT_EQ(pixels.pixel(95, 45), 0xFFFF0000u);  // the content: drawn sharp on top
}

/// The largest difference of any channel between two pictures of one size, over the
/// pixels whose point (at `scale`) `counts`.
int largestChannelDifference(const kit::Image& a, const kit::Image& b, double scale = 1,
                             const std::function<bool(kit::Point)>& counts = {}) {
  int largest = 0;
  for (int y = 0; y < a.heightPx(); ++y) {
    for (int x = 0; x < a.widthPx(); ++x) {
      if (counts && !counts({(x + 0.5) / scale, (y + 0.5) / scale})) continue;
      const std::uint32_t p = a.pixel(x, y), q = b.pixel(x, y);
      for (int shift : {0, 8, 16, 24}) {
        const int d = static_cast<int>((p >> shift) & 0xFF) - static_cast<int>((q >> shift) & 0xFF);
        largest = std::max(largest, std::abs(d));
      }
    }
  }
  return largest;
}

/// A 120 x 90 point picture of coloured bars at two pixels per point.
kit::Image barsPicture() {
  kit::Canvas canvas({120, 90}, 2);
  for (int i = 0; i < 6; ++i) {
    canvas.fillRect(Rect::make(20.0 * i, 0, 20, 90), Color::rgb(40 * i, 255 - 40 * i, 120));
  }
  canvas.fillEllipse(Rect::make(30, 20, 60, 50), Color::whiteColor());
  return canvas.snapshot();
}

TEST_F(EffectViewsTest, ABlurGivenItsPictureLooksLikeTheBlurOfThePictureViewUnderIt) {
  // The picture view and the blur move together (a card); given the picture, the blur
  // draws it itself and reads nothing under it, with the picture view hidden.
  struct Case {
    const char* name;
    Rect frame;
    double cornerRadius;
    double scale;
    // Channel steps: at scale 1 both read the same pixels, but the picture's blur is tinted
    // at its reduced size and enlarged once, which rounds a step differently.
    int tolerance;
  };
  const Case cases[] = {
      {"a rounded card inside the screen", Rect::make(30, 20, 140, 100), 16, 1, 1},
      {"the whole screen (edges repeat past it)", Rect::make(0, 0, 200, 150), 0, 1, 1},
      {"partly past the screen's corner", Rect::make(90, 70, 140, 100), 8, 1, 1},
      {"a rounded card at two pixels a point", Rect::make(30, 20, 140, 100), 16, 2, 3},
  };
  const kit::Image bars = barsPicture();
  // Past the frame's edges (the screen's) a read repeats the edge pixels.
  kit::Screen& screen = kit::Screen::main();
  const kit::Size sizeBefore = screen.bounds().size;
  const double scaleBefore = screen.scale();
  for (const Case& c : cases) {
    screen.configure({200, 150}, c.scale);
    auto root = kit::make<kit::View>(Rect::make(0, 0, 200, 150));
    root->setBackgroundColor(Color::black());
    auto picture = kit::make<kit::ImageView>();
    picture->setImage(bars);
    picture->setContentMode(kit::ContentMode::aspectFill);
    auto blur = kit::make<kit::VisualEffectView>(kit::BlurEffectStyle::dark);
    for (kit::View* view :
         {static_cast<kit::View*>(picture.get()), static_cast<kit::View*>(blur.get())}) {
      view->setFrame(c.frame);
      view->layer().setCornerRadius(c.cornerRadius);
      view->setClipsToBounds(true);
      root->addSubview(view->shared_from_this());
    }
    auto draw = [&] {
      kit::Canvas canvas(root->bounds().size, c.scale);
      kit::ViewRenderer::draw(*root, canvas);
      return canvas.snapshot();
    };
    const kit::Image read = draw();
    blur->setPictureBackdrop(
        kit::VisualEffectView::PictureBackdrop{bars, kit::ContentMode::aspectFill, Color::black()});
    picture->setHidden(true);
    EXPECT_FALSE(blur->drawsBackdrop()) << c.name << ": reads nothing under it";
    const kit::Image drawn = draw();
    // The card's antialiased rim differs: there the sharp picture view under the blur
    // shows through a little, where now the black around it does.
    const Rect inner = c.frame.inset(kit::EdgeInsets::all(2));
    auto awayFromTheRim = [&](kit::Point p) {
      if (!c.frame.contains(p)) return true;
      if (!inner.contains(p)) return false;
      const double r = c.cornerRadius + 2;
      const bool nearSide = p.x < c.frame.minX() + r || p.x > c.frame.maxX() - r;
      const bool nearEnd = p.y < c.frame.minY() + r || p.y > c.frame.maxY() - r;
      return !(nearSide && nearEnd);
    };
    EXPECT_LE(largestChannelDifference(read, drawn, c.scale, awayFromTheRim), c.tolerance)
        << c.name;
    EXPECT_LE(largestChannelDifference(read, drawn), 64 + c.tolerance) << c.name << ": the rim";

    // Without the picture it reads what lies under it again.
    blur->setPictureBackdrop(std::nullopt);
    picture->setHidden(false);
    EXPECT_TRUE(blur->drawsBackdrop()) << c.name;
    EXPECT_EQ(largestChannelDifference(read, draw()), 0) << c.name;
  }
  screen.configure(sizeBefore, scaleBefore);
}

// --- shimmer -------------------------------------------------------------------------

/// A 200 x 20 shimmer over a white content view, with a 50-point band.
struct ShimmerScene {
  ShimmerScene() {
    auto content = kit::make<kit::View>();
    content->setBackgroundColor(Color::whiteColor());
    shimmer->setContentView(content);
    shimmer->setHighlightLength(0.25);
    shimmer->setShimmeringOpacity(0.1);
    shimmer->setEndFadeDuration(0.5);
  }
  /// The opacity of each column of the drawn content (in points, from the left of the
  /// view), drawn at `scale` pixels per point, and `turned` half a turn on the canvas.
  std::vector<int> columns(double scale = 1, bool turned = false) {
    shimmer->layoutIfNeeded();
    kit::Canvas canvas({200, 20}, scale);
    if (turned) canvas.concat(kit::AffineTransform::translation(200, 20).rotated(std::numbers::pi));
    kit::ViewRenderer::draw(*shimmer, canvas);
    kit::Image pixels = canvas.snapshot();
    std::vector<int> alphas;
    for (int x = 0; x < 200; ++x) {
      int column = static_cast<int>((turned ? 199 - x : x) * scale);
      alphas.push_back(alphaOf(pixels.pixel(column, static_cast<int>(10 * scale))));
    }
    return alphas;
  }
  std::shared_ptr<kit::ShimmerView> shimmer =
      kit::make<kit::ShimmerView>(Rect::make(0, 0, 200, 20));
};

int brightestColumn(const std::vector<int>& alphas) {
  int best = 0;
  for (int x = 1; x < static_cast<int>(alphas.size()); ++x) {
    if (alphas[x] > alphas[best]) best = x;
  }
  return best;
}

TEST_F(EffectViewsTest, ShimmerBandSweepsRightAtItsSpeed) {
  ShimmerScene scene;
  scene.shimmer->setShimmering(true);
  // The band starts fully left of the view (centre at -25) and moves 230 points a second.
  struct Case {
    double time;
    int expectedCentre;
  };
  for (Case c : {Case{0.5, 90}, Case{0.7, 136}}) {
    SCOPED_TRACE(c.time);
    clock_->set(c.time);
    std::vector<int> alphas = scene.columns();
    EXPECT_NEAR(brightestColumn(alphas), c.expectedCentre, 1);
    EXPECT_GT(alphas[c.expectedCentre], 245);
    EXPECT_NEAR(alphas[(c.expectedCentre + 100) % 200], 26, 2);  // dim: 0.1 opacity
  }
}

// The band is drawn as rows of coverage in device pixels while the view is upright, and
// as a gradient when it is turned: both show the same band, at any scale.
TEST_F(EffectViewsTest, ShimmerBandIsTheSameAtAnyScaleAndTurned) {
  ShimmerScene scene;
  scene.shimmer->setShimmering(true);
  clock_->set(0.5);
  const std::vector<int> upright = scene.columns();
  struct Case {
    const char* name;
    double scale;
    bool turned;
  };
  for (Case c : {Case{"at 3x", 3, false}, Case{"turned", 1, true}, Case{"turned at 2x", 2, true}}) {
    SCOPED_TRACE(c.name);
    const std::vector<int> drawn = scene.columns(c.scale, c.turned);
    // A column's centre lies a little apart at other scales: the band's slope is about
    // nine steps a point.
    for (int x = 0; x < 200; ++x) ASSERT_NEAR(drawn[x], upright[x], 10) << "column " << x;
    EXPECT_NEAR(brightestColumn(drawn), 90, 1);
  }
}

TEST_F(EffectViewsTest, ShimmerPausesBetweenSweeps) {
  ShimmerScene scene;
  scene.shimmer->setShimmering(true);
  clock_->set(1.2);  // the sweep takes (200 + 50) / 230 = 1.087 s, then 0.4 s of pause
  for (int alpha : scene.columns()) EXPECT_NEAR(alpha, 26, 2);
  clock_->set(1.487 + 0.5);  // the next sweep, half a second in
  EXPECT_NEAR(brightestColumn(scene.columns()), 90, 1);
}

TEST_F(EffectViewsTest, ShimmerOffFadesBackToFullAndStopsAskingForFrames) {
  int before = kit::FrameRequest::activeCount();
  ShimmerScene scene;
  EXPECT_EQ(scene.columns()[50], 255);  // not shimmering: drawn plainly
  scene.shimmer->setShimmering(true);
  EXPECT_EQ(kit::FrameRequest::activeCount(), before + 1);
  loop().advance(1.2);
  scene.shimmer->setShimmering(false);
  loop().advance(0.25);
  int halfway = scene.columns()[50];
  EXPECT_GT(halfway, 100);
  EXPECT_LT(halfway, 200);
  EXPECT_EQ(kit::FrameRequest::activeCount(), before + 1);
  loop().advance(0.3);
  EXPECT_EQ(scene.columns()[50], 255);
  EXPECT_EQ(kit::FrameRequest::activeCount(), before);
}

TEST_F(EffectViewsTest, ShimmerSwitchedBackOnDuringTheEndFadeDoesNotJump) {
  ShimmerScene scene;
  scene.shimmer->setShimmering(true);
  loop().advance(1.2);  // in the pause: everything at 0.1 opacity
  scene.shimmer->setShimmering(false);
  loop().advance(0.1);  // a fifth of the way back up
  int before = scene.columns()[199];
  scene.shimmer->setShimmering(true);
  EXPECT_NEAR(scene.columns()[199], before, 2);
  loop().advance(0.1);  // the begin fade is over
  EXPECT_NEAR(scene.columns()[199], 26, 2);
}

TEST_F(EffectViewsTest, ShimmerContentStaysInTheTreeButIsDrawnOnce) {
  ShimmerScene scene;
  auto caption = kit::make<kit::View>();
  caption->setName("caption");
  caption->setBackgroundColor(Color::whiteColor().withAlpha(0.5));
  scene.shimmer->setContentView(caption);
  EXPECT_EQ(scene.shimmer->findByName("caption"), caption.get());
  EXPECT_EQ(scene.shimmer->contentView(), caption.get());
  // Drawn twice, half-transparent white would show more than half its opacity.
  EXPECT_NEAR(scene.columns()[100], 128, 2);
}

// --- activity indicator --------------------------------------------------------------

TEST_F(EffectViewsTest, SpinnerAsksForFramesOnlyWhileAnimating) {
  int before = kit::FrameRequest::activeCount();
  {
    kit::ActivityIndicatorView spinner;
    EXPECT_TRUE(spinner.isHidden());  // stopped spinners hide by default
    EXPECT_EQ(kit::FrameRequest::activeCount(), before);
    spinner.startAnimating();
    EXPECT_FALSE(spinner.isHidden());
    EXPECT_EQ(kit::FrameRequest::activeCount(), before + 1);
    spinner.startAnimating();
    EXPECT_EQ(kit::FrameRequest::activeCount(), before + 1);
    spinner.stopAnimating();
    EXPECT_TRUE(spinner.isHidden());
    EXPECT_EQ(kit::FrameRequest::activeCount(), before);
    spinner.startAnimating();
  }  // destroyed while spinning
  EXPECT_EQ(kit::FrameRequest::activeCount(), before);
}

TEST_F(EffectViewsTest, SpinnerLeadingSpokeStepsClockwiseOnceATwelfthOfASecond) {
  auto spinner = kit::make<kit::ActivityIndicatorView>(kit::ActivityIndicatorStyle::large);
  spinner->setFrame(Rect::make(0, 0, 40, 40));
  spinner->setColor(Color::black());
  spinner->startAnimating();
  // Spoke 0 points up, spoke 6 down: the leading one is drawn opaque, the others fainter.
  auto topAndBottom = [&] {
    kit::Image pixels = render(*spinner);
    return std::pair{alphaOf(pixels.pixel(20, 4)), alphaOf(pixels.pixel(20, 36))};
  };
  EXPECT_EQ(spinner->leadingSpoke(), 0);
  auto [top0, bottom0] = topAndBottom();
  EXPECT_GT(top0, bottom0 + 50);
  loop().advance(0.5);
  EXPECT_EQ(spinner->leadingSpoke(), 6);
  auto [top1, bottom1] = topAndBottom();
  EXPECT_GT(bottom1, top1 + 50);
  loop().advance(0.26);
  EXPECT_EQ(spinner->leadingSpoke(), 9);
}

}  // namespace
