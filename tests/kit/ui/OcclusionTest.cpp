// A view that covers the drawn area opaquely hides what the tree paints before it: the
// renderer finds it and skips that paint, and only when every pixel of the area is
// certainly covered. Where no one view covers the area, the pixels views painted later
// cover are left out of each background fill (a page under cards, a card under its
// picture), and the frame comes out the same.
#include "kit/ui/Occlusion.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "kit/foundation/RunLoop.h"
#include "kit/graphics/Canvas.h"
#include "kit/ui/Animation.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/View.h"
#include "kit/ui/ViewRenderer.h"
#include "kit/ui/VisualEffectView.h"
#include "tests/kit/graphics/Pixels.h"
#include "tests/kit/ui/UiFixture.h"
#include "tests/kit/ui/WindowFixture.h"
#include "tests/support/PinnedWallClock.h"
#include "tests/support/PixelDifference.h"

namespace {

using kit::Color;
using kit::Rect;
using kit::View;

// The whole drawn area: 40 x 40 points, drawn at scale 1 unless a case says otherwise.
const Rect kScreen = Rect::make(0, 0, 40, 40);
const Color kRed = Color::rgb(255, 0, 0);
const Color kBlue = Color::rgb(0, 0, 255);

/// Counts how often the renderer asks it to paint.
class CountingView : public View {
 public:
  using View::View;
  // Counts every paint request before painting as a plain view would, so tests can tell whether
  // the renderer skipped it.
  void draw(kit::Canvas& canvas, const Rect& bounds) override {
    ++draws;
    View::draw(canvas, bounds);
  }
  int draws = 0;
};

class OcclusionTest : public ui_test::UiFixture {
 protected:
  // The root spans the area and its first subview is an opaque red view over all of it. Any cover
  // a test adds later must beat this view to be found.
  OcclusionTest() {
    root_->setFrame(kScreen);
    below_->setBackgroundColor(kRed);
    root_->addSubview(below_);
  }

  /// An opaque blue view of `frame` on top of the root (or of `parent`).
  std::shared_ptr<View> cover(const Rect& frame, View* parent = nullptr) {
    // Each call adds the new view last, so it is painted after everything already in that parent.
    auto view = kit::make<View>(frame);
    view->setBackgroundColor(kBlue);
    (parent ? *parent : *root_).addSubview(view);
    return view;
  }

  const View* occluder(double scale = 1) const {
    // Searches the whole area at the given scale and returns just the view found.
    return kit::findOccluder(*root_, kScreen, scale).view;
  }

  /// Draws the tree as a window does, clipped to `clip` when given.
  kit::Image draw(std::optional<Rect> clip = std::nullopt) {
    // A new canvas for each call, so an image never shows paint left from an earlier draw.
    kit::Canvas canvas(kScreen.size, 1);
    if (clip) canvas.clipToPixelsCovering(*clip);
    kit::ViewRenderer::drawTree(*root_, canvas);
    return canvas.snapshot();
  }

  std::shared_ptr<View> root_ = kit::make<View>();
  std::shared_ptr<CountingView> below_ = kit::make<CountingView>(kScreen);
};

// `make` builds the views for one case on the root and returns the one expected to cover; `covers`
// says whether it should be found. `scale` matters for edges that fall inside device pixels.
struct CoverCase {
  std::string name;
  std::function<std::shared_ptr<View>(OcclusionTest&, View& root)> make;
  bool covers;
  double scale = 1;
};

class OcclusionCases : public OcclusionTest, public ::testing::WithParamInterface<CoverCase> {};

TEST_P(OcclusionCases, OnlyACertainCoverHides) {
  // When a case should not cover, the red view below everything must be the one found instead.
  auto top = GetParam().make(*this, *root_);
  const View* found = occluder(GetParam().scale);
  // Otherwise the opaque red view below everything is the one that covers the screen.
  EXPECT_EQ(found, GetParam().covers ? top.get() : below_.get());
}

// Same as the fixture's `cover`, but usable from the case lambdas, which get only the root.
std::shared_ptr<View> opaqueOn(View& parent, const Rect& frame) {
  auto view = kit::make<View>(frame);
  view->setBackgroundColor(kBlue);
  parent.addSubview(view);
  return view;
}

std::shared_ptr<kit::ImageView> pictureOn(View& parent, std::uint32_t argb, kit::ContentMode mode) {
  // The 20x30 picture does not match the square 40x40 view. aspectFit scales it to about 26.7x40
  // and leaves bands at the sides, while aspectFill covers the whole view.
  auto view = kit::make<kit::ImageView>(kScreen);
  view->setImage(kit::Image::filled(20, 30, argb));
  view->setContentMode(mode);
  parent.addSubview(view);
  return view;
}

/// A full-screen blur that painted a picture of what lies under it in a frame and is then
/// told, as the window tells it, that nothing under it changed since: it paints that
/// picture again without reading anything. `change` alters it after that frame.
std::shared_ptr<View> keptBlurOn(View& root, const std::function<void(kit::VisualEffectView&)>&
                                                 change = [](kit::VisualEffectView&) {}) {
  auto blur = kit::make<kit::VisualEffectView>(kit::BlurEffectStyle::dark);
  blur->setFrame(kScreen);
  root.addSubview(blur);
  // Drawn once as redrawn so it reads what lies below and keeps that picture; it is then marked
  // unchanged, as the window would mark it.
  blur->setBackdropState(View::BackdropState::redrawn);
  kit::Canvas canvas(kScreen.size, 1);
  kit::ViewRenderer::drawTree(root, canvas);
  blur->setBackdropState(View::BackdropState::unchanged);
  change(*blur);
  return blur;
}

// Worked edges: onePixelShort leaves row 39 uncovered. At scale 2, 0.25 points is half a device
// pixel, so column 0 is only partly covered. An edge at -0.5 points is exactly one device pixel
// and spans to 40.
INSTANTIATE_TEST_SUITE_P(
    Covers, OcclusionCases,
    ::testing::Values(
        CoverCase{"opaqueFullScreen", [](auto&, View& r) { return opaqueOn(r, kScreen); }, true},
        CoverCase{"largerThanTheScreen",
                  [](auto&, View& r) { return opaqueOn(r, Rect::make(-5, -5, 50, 50)); }, true},
        CoverCase{"onePixelShort",
                  [](auto&, View& r) { return opaqueOn(r, Rect::make(0, 0, 40, 39)); }, false},
        CoverCase{"edgeInsideAPixel",
                  [](auto&, View& r) { return opaqueOn(r, Rect::make(0.25, 0, 40, 40)); }, false,
                  2},
        CoverCase{"edgeOnAPixelAtScaleTwo",
                  [](auto&, View& r) { return opaqueOn(r, Rect::make(-0.5, 0, 40.5, 40)); }, true,
                  2},
        CoverCase{"translucent",
                  [](auto&, View& r) {
                    // Full alpha is required: half alpha lets the red through.
                    auto v = opaqueOn(r, kScreen);
                    v->setAlpha(0.5);
                    return v;
                  },
                  false},
        CoverCase{"translucentColour",
                  [](auto&, View& r) {
                    auto v = opaqueOn(r, kScreen);
                    v->setBackgroundColor(kBlue.withAlpha(0.9));
                    return v;
                  },
                  false},
        CoverCase{"roundedCorners",
                  [](auto&, View& r) {
                    auto v = opaqueOn(r, kScreen);
                    v->layer().setCornerRadius(4);
                    return v;
                  },
                  false},
        CoverCase{"roundedCornersOutsideTheArea",
                  [](auto&, View& r) {
                    // Corners of radius 4 on a view from -4 to 44 lie wholly outside the 0..40
                    // area, so the area is fully covered.
                    auto v = opaqueOn(r, Rect::make(-4, -4, 48, 48));
                    v->layer().setCornerRadius(4);
                    return v;
                  },
                  true},
        CoverCase{"roundedCornersReachingIntoTheArea",
                  [](auto&, View& r) {
                    // A radius of 5 makes each corner's square reach one point into the area,
                    // which is enough to reject the cover.
                    auto v = opaqueOn(r, Rect::make(-4, -4, 48, 48));
                    v->layer().setCornerRadius(5);
                    return v;
                  },
                  false},
        CoverCase{"turned",
                  [](auto&, View& r) {
                    // Turned 0.1 radians, the 80-point square would still span the area, yet it is
                    // expected not to count.
                    auto v = opaqueOn(r, Rect::make(-20, -20, 80, 80));
                    v->setTransform(kit::AffineTransform::rotation(0.1));
                    return v;
                  },
                  false},
        CoverCase{"scaledUpToCover",
                  [](auto&, View& r) {
                    // Doubling the 20-point square centred at 20,20 gives exactly the 40-point
                    // area, which is expected to count.
                    auto v = opaqueOn(r, Rect::make(10, 10, 20, 20));
                    v->setTransform(kit::AffineTransform::scale(2, 2));
                    return v;
                  },
                  true},
        CoverCase{"insideATranslucentParent",
                  [](auto&, View& r) {
                    auto parent = opaqueOn(r, kScreen);
                    parent->setAlpha(0.6);
                    // The child is opaque, but it paints into its parent's translucent group.
                    return opaqueOn(*parent, kScreen);
                  },
                  false},
        CoverCase{"insideAParentThatClipsItShort",
                  [](auto&, View& r) {
                    auto parent = opaqueOn(r, Rect::make(0, 0, 40, 20));
                    parent->setClipsToBounds(true);
                    // The child reaches the full area, but its parent clips it to the top 20
                    // points.
                    return opaqueOn(*parent, kScreen);
                  },
                  false},
        CoverCase{"insideAParentWithRoundCorners",
                  [](auto&, View& r) {
                    auto parent = opaqueOn(r, kScreen);
                    parent->setClipsToBounds(true);
                    parent->layer().setCornerRadius(6);
                    return opaqueOn(*parent, kScreen);
                  },
                  false},
        CoverCase{"blurThatReadsWhatIsBelow",
                  [](auto&, View& r) {
                    // A blur that reads what lies below cannot hide it, even over an opaque
                    // background colour.
                    auto blur = kit::make<kit::VisualEffectView>(kit::BlurEffectStyle::dark);
                    blur->setFrame(kScreen);
                    blur->setBackgroundColor(kBlue);
                    r.addSubview(blur);
                    return std::static_pointer_cast<View>(blur);
                  },
                  false},
        CoverCase{"blurPaintingTheKeptPicture",
                  [](auto&, View& r) { return keptBlurOn(r); }, true},
        CoverCase{"blurNeverDrawnYet",
                  [](auto&, View& r) {
                    auto blur = kit::make<kit::VisualEffectView>(kit::BlurEffectStyle::dark);
                    blur->setFrame(kScreen);
                    // Marked unchanged before it ever drew, so it has no kept picture to paint.
                    blur->setBackdropState(View::BackdropState::unchanged);
                    r.addSubview(blur);
                    return std::static_pointer_cast<View>(blur);
                  },
                  false},
        CoverCase{"keptBlurToldToReadAgain",
                  [](auto&, View& r) {
                    return keptBlurOn(r, [](auto& blur) {
                      blur.setBackdropState(View::BackdropState::redrawn);
                    });
                  },
                  false},
        CoverCase{"keptBlurInASnapshot",
                  [](auto&, View& r) {
                    return keptBlurOn(r, [](auto& blur) {
                      blur.setBackdropState(View::BackdropState::offscreen);
                    });
                  },
                  false},
        CoverCase{"keptBlurResized",
                  [](auto&, View& r) {
                    // The kept picture was taken at the old size, so after a resize it no longer
                    // fits.
                    return keptBlurOn(
                        r, [](auto& blur) { blur.setFrame(Rect::make(-2, 0, 42, 40)); });
                  },
                  false},
        CoverCase{"keptBlurWithRoundCorners",
                  [](auto&, View& r) {
                    return keptBlurOn(r, [](auto& blur) { blur.layer().setCornerRadius(4); });
                  },
                  false},
        CoverCase{"keptBlurTranslucent",
                  [](auto&, View& r) {
                    return keptBlurOn(r, [](auto& blur) { blur.setAlpha(0.98); });
                  },
                  false},
        CoverCase{"keptBlurFadingOut",
                  [](auto&, View& r) {
                    return keptBlurOn(r, [](auto& blur) {
                      // 0.1 s into a one-second fade to 0, the blur is already below full alpha.
                      kit::animate(1, [&] { blur.setAlpha(0); });
                      kit::RunLoop::main().advance(0.1);
                    });
                  },
                  false},
        CoverCase{"blurWithoutAnEffectOnAnOpaqueColour",
                  [](auto&, View& r) {
                    // With no effect, nothing is read from below, so the opaque background alone
                    // covers.
                    auto blur = kit::make<kit::VisualEffectView>();
                    blur->setFrame(kScreen);
                    blur->setBackgroundColor(kBlue);
                    r.addSubview(blur);
                    return std::static_pointer_cast<View>(blur);
                  },
                  true},
        CoverCase{"opaquePictureFilling",
                  [](auto&, View& r) -> std::shared_ptr<View> {
                    return pictureOn(r, 0xFF00FF00u, kit::ContentMode::aspectFill);
                  },
                  true},
        CoverCase{"opaquePictureFitting",
                  [](auto&, View& r) -> std::shared_ptr<View> {
                    return pictureOn(r, 0xFF00FF00u, kit::ContentMode::aspectFit);
                  },
                  false},
        CoverCase{"translucentPicture",
                  [](auto&, View& r) -> std::shared_ptr<View> {
                    // An image alpha of 0x80 is about half, so the red shows through.
                    return pictureOn(r, 0x80008000u, kit::ContentMode::scaleToFill);
                  },
                  false},
        CoverCase{"templatePicture",
                  [](auto&, View& r) -> std::
                                         shared_ptr<View> {
                                           auto v = pictureOn(r, 0xFF00FF00u,
                                                              kit::ContentMode::scaleToFill);
                                           // Painted as a template, the picture's own opaque
                                           // pixels do not decide what is shown.
                                           v->setRenderingMode(
                                               kit::ImageRenderingMode::alwaysTemplate);
                                           return v;
                                         },
                  false},
        CoverCase{"roundedOpaquePictureReachingPastTheArea",
                  [](auto&, View& r) -> std::shared_ptr<View> {
                    // The view spans y -6 to 46. Its corners of radius 6 fall in -6..0 and 40..46,
                    // outside the area, so the clipped picture still covers all of it.
                    auto v = pictureOn(r, 0xFF00FF00u, kit::ContentMode::aspectFill);
                    v->setFrame(Rect::make(0, -6, 40, 52));
                    v->layer().setCornerRadius(6);
                    v->setClipsToBounds(true);
                    return v;
                  },
                  true}),
    [](const auto& testCase) { return testCase.param.name; });

// second is the topmost opaque cover and so beats first. The veil is painted after it but at alpha
// 0.3, so it hides nothing.
TEST_F(OcclusionTest, TheTopMostCoverWinsAndTranslucentPaintAboveItDoesNotCount) {
  auto first = cover(kScreen);
  auto second = cover(kScreen);
  auto veil = cover(kScreen);
  veil->setAlpha(0.3);
  EXPECT_EQ(occluder(), second.get());
}

TEST_F(OcclusionTest, WhatTheCoverHidesIsNotDrawnAndThePixelsAreTheSame) {
  // With the cover found, the red view is never asked to paint, yet the pixel shows the cover's
  // blue. Once the cover is hidden, the red view is painted again.
  auto top = cover(kScreen);
  kit::Image culled = draw();
  EXPECT_EQ(below_->draws, 0);
  EXPECT_EQ(culled.pixel(20, 20), pixels::kBlue);

  top->setHidden(true);
  kit::Image uncovered = draw();
  EXPECT_EQ(below_->draws, 1);
  EXPECT_EQ(uncovered.pixel(20, 20), pixels::kRed);
}

TEST_F(OcclusionTest, AViewAboveTheCoverIsDrawnAndAnAncestorsBorderStaysOnTop) {
  // frame is red with a green 2-point border, and the blue cover is frame's child. The badge,
  // added to the root after frame, is drawn above the cover, and the border at x 0 stays green
  // over it.
  auto frame = cover(kScreen);
  frame->setBackgroundColor(kRed);
  frame->layer().setBorderWidth(2);
  frame->layer().setBorderColor(Color::rgb(0, 255, 0));
  auto top = cover(kScreen, frame.get());
  auto badge = kit::make<CountingView>(Rect::make(10, 10, 5, 5));
  badge->setBackgroundColor(kRed);
  root_->addSubview(badge);

  kit::Image image = draw();
  EXPECT_EQ(kit::findOccluder(*root_, kScreen, 1).view, top.get());
  EXPECT_EQ(below_->draws, 0);
  EXPECT_EQ(badge->draws, 1);
  EXPECT_EQ(image.pixel(12, 12), pixels::kRed);   // the badge over the cover
  EXPECT_EQ(image.pixel(0, 20), 0xFF00FF00u);     // the ancestor's border over it
  EXPECT_EQ(image.pixel(30, 30), pixels::kBlue);  // the cover, not its parent's fill
}

TEST_F(OcclusionTest, ACoverOfTheDrawnBandHidesWhatIsBelowInThatBandOnly) {
  // The cover spans y 20..40. A band clipped to 24..32 lies inside it, so the red view is skipped
  // there; a whole frame still paints it.
  cover(Rect::make(0, 20, 40, 20));
  draw(Rect::make(0, 24, 40, 8));
  EXPECT_EQ(below_->draws, 0);
  kit::Image whole = draw();
  EXPECT_EQ(below_->draws, 1);
  EXPECT_EQ(whole.pixel(5, 5), pixels::kRed);
  EXPECT_EQ(whole.pixel(5, 30), pixels::kBlue);
}

TEST_F(OcclusionTest, ABlurPaintingItsKeptPictureHidesWhatItReadWithTheSamePixels) {
  auto blur = kit::make<kit::VisualEffectView>(kit::BlurEffectStyle::light);
  blur->setFrame(kScreen);
  root_->addSubview(blur);
  // The first frame reads and paints red. The kept frame must equal it pixel for pixel without
  // painting the red view again, both whole and in a band at y 12..20.
  blur->setBackdropState(View::BackdropState::redrawn);
  const kit::Image read = draw();
  EXPECT_EQ(below_->draws, 1);

  blur->setBackdropState(View::BackdropState::unchanged);
  const kit::Image kept = draw();
  EXPECT_EQ(below_->draws, 1) << "the view under the blur was drawn for nothing";
  EXPECT_EQ(test_support::difference(kept, read), "");
  // Drawn in a band of the frame too.
  const kit::Image band = draw(Rect::make(0, 12, 40, 8));
  EXPECT_EQ(below_->draws, 1);
  for (int x : {0, 20, 39}) EXPECT_EQ(band.pixel(x, 15), read.pixel(x, 15)) << x;
}

TEST_F(OcclusionTest, ABlurUncoveredAgainReadsWhatChangedUnderItMeanwhile) {
  auto blur = kit::make<kit::VisualEffectView>(kit::BlurEffectStyle::light);
  blur->setFrame(Rect::make(10, 10, 20, 20));
  root_->addSubview(blur);
  auto top = cover(kScreen);
  top->setHidden(true);
  blur->setBackdropState(View::BackdropState::redrawn);
  const std::uint32_t overRed = draw().pixel(20, 20);

  // Covered, the blur is not drawn while what lies under it turns blue; the window's
  // notes then say nothing changed since the last frame.
  top->setHidden(false);
  below_->setBackgroundColor(kBlue);
  draw();
  top->setHidden(true);
  blur->setBackdropState(View::BackdropState::unchanged);
  const std::uint32_t overBlue = draw().pixel(20, 20);
  EXPECT_NE(overBlue, overRed) << "the blur showed the red it read before it was covered";
  EXPECT_GT(pixels::blue(overBlue), pixels::red(overBlue));
}

// ---- pixels covered by views painted later ----

/// Whether the pixel (x, y) is among `rects`.
bool holds(const std::vector<kit::PixelRect>& rects, int x, int y) {
  // Rects are half-open: x from r.x up to but not including right(), and likewise for y.
  return std::any_of(rects.begin(), rects.end(), [&](const kit::PixelRect& r) {
    return x >= r.x && x < r.right() && y >= r.y && y < r.bottom();
  });
}

TEST_F(OcclusionTest, ARoundedCardHidesThePageUnderItButNotAroundItsCorners) {
  // The card spans 10..30 with corners of radius 4. Pixel 11,20 lies on a straight side and 20,11
  // on the top edge, so both are covered. Pixels 10,10 and 13,13 lie in a corner's 4-point square
  // and are left to paint.
  auto card = cover(Rect::make(10, 10, 20, 20));
  card->layer().setCornerRadius(4);
  const kit::CoveredPixels covers(*root_, 1);

  const auto page = covers.uncovered(*below_);
  ASSERT_TRUE(page.has_value());
  EXPECT_FALSE(holds(*page, 20, 20)) << "the card's middle";
  EXPECT_FALSE(holds(*page, 11, 20)) << "beside the corners, the full height is covered";
  EXPECT_FALSE(holds(*page, 20, 11));
  EXPECT_TRUE(holds(*page, 10, 10)) << "the curve of a corner is antialiased";
  EXPECT_TRUE(holds(*page, 13, 13)) << "inside the corner's square: not trusted";
  EXPECT_TRUE(holds(*page, 5, 20)) << "beside the card";
  EXPECT_FALSE(covers.uncovered(*card).has_value()) << "nothing is painted over the card";
}

TEST_F(OcclusionTest, OnlyPaintAfterAViewHidesItsBackground) {
  // early is painted before late, so it hides nothing of late. late's child at 20..30 hides that
  // part of late, and late itself spans the whole page.
  auto early = cover(Rect::make(0, 0, 20, 20));
  auto late = kit::make<View>(Rect::make(0, 0, 40, 40));
  late->setBackgroundColor(kRed);
  root_->addSubview(late);
  auto child = cover(Rect::make(20, 20, 10, 10), late.get());
  const kit::CoveredPixels covers(*root_, 1);

  const auto lateShown = covers.uncovered(*late);
  ASSERT_TRUE(lateShown.has_value()) << "its own subview covers part of it";
  EXPECT_TRUE(holds(*lateShown, 5, 5)) << "a view painted before it hides nothing of it";
  EXPECT_FALSE(holds(*lateShown, 25, 25));
  const auto pageShown = covers.uncovered(*below_);
  ASSERT_TRUE(pageShown.has_value());
  EXPECT_TRUE(pageShown->empty()) << "the late view covers the whole page";
}

TEST_F(OcclusionTest, NothingIsLeftOutWhereABlurReadsItOrInsideATranslucentView) {
  auto blur = kit::make<kit::VisualEffectView>(kit::BlurEffectStyle::dark);
  blur->setFrame(Rect::make(0, 0, 40, 20));
  root_->addSubview(blur);
  cover(Rect::make(0, 0, 40, 40));
  {
    // The blur reads the page before the cover above it is painted. No value means nothing of the
    // page may be left out.
    const kit::CoveredPixels covers(*root_, 1);
    EXPECT_FALSE(covers.uncovered(*below_).has_value()) << "the blur reads the page first";
  }
  blur->removeFromSuperview();

  auto veil = kit::make<View>(kScreen);
  veil->setAlpha(0.5);
  // Inserted at index 0, the veil is painted first. The page moves inside it, so both the page and
  // inner paint into the veil's group.
  root_->insertSubview(veil, 0);
  below_->removeFromSuperview();
  veil->addSubview(below_);
  auto inner = cover(Rect::make(0, 0, 20, 20), veil.get());
  const kit::CoveredPixels covers(*root_, 1);
  EXPECT_FALSE(covers.uncovered(*below_).has_value())
      << "drawn into the veil's group, whose picture may be kept";
  EXPECT_FALSE(covers.uncovered(*inner).has_value());
}

/// Draws the tree with and without leaving covered paint out and compares the frames.
std::string differenceFromDrawingEverything(View& root, const Rect& screen, double scale) {
  // The same tree drawn twice, once by the culling tree walk and once by the plain draw; any pixel
  // that differs is reported.
  kit::Canvas culled(screen.size, scale);
  kit::ViewRenderer::drawTree(root, culled);
  kit::Canvas everything(screen.size, scale);
  kit::ViewRenderer::draw(root, everything);
  return test_support::difference(culled.snapshot(), everything.snapshot());
}

TEST_F(OcclusionTest, CardsOnAPageAtFractionalPlacesDrawTheSamePixels) {
  // Cards like the style grid's: a shadowed white body with round corners, a picture
  // clipped to them on top and a white strip at the bottom, on a grey page, at places
  // and sizes whose edges fall inside device pixels.
  const Rect screen = Rect::make(0, 0, 100, 140);
  auto page = kit::make<View>(screen);
  page->setBackgroundColor(Color::rgb(240, 240, 240));
  for (int i = 0; i < 4; ++i) {
    // Worked places: x is 2 or 50.5, and y is 3.3 - 20 = -16.7 or 50. Each body is 46.5 x 61.4, so
    // edges fall inside device pixels at scales 1, 2 and 3.
    auto body = kit::make<View>(
        Rect::make(2 + (i % 2) * 48.5, 3.3 + (i / 2) * 66.7 - 20, 46.5, 61.4));
    body->setBackgroundColor(Color::whiteColor());
    body->layer().setCornerRadius(6);
    body->layer().setShadowOpacity(0.3);
    body->layer().setShadowRadius(4);
    auto picture = kit::make<kit::ImageView>(Rect::make(0, 0, 46.5, 55.4));
    picture->setImage(kit::Image::filled(30, 36, 0xFF3060C0u));
    picture->setContentMode(kit::ContentMode::aspectFill);
    picture->layer().setCornerRadius(6);
    picture->setClipsToBounds(true);
    auto strip = kit::make<View>(Rect::make(0, 49.4, 46.5, 12));
    strip->setBackgroundColor(Color::whiteColor());
    strip->layer().setCornerRadius(6);
    body->addSubview(picture);
    body->addSubview(strip);
    page->addSubview(body);
  }
  // At each scale the page must have some uncovered part, and both ways of drawing must give the
  // same frame.
  for (double scale : {1.0, 2.0, 3.0}) {
    kit::CoveredPixels covers(*page, scale);
    EXPECT_TRUE(covers.uncovered(*page).has_value()) << "the page is partly covered";
    EXPECT_EQ(differenceFromDrawingEverything(*page, screen, scale), "") << "at scale " << scale;
  }
}

// In the window's frames: a full-screen blur over a wallpaper hides it while nothing under
// the blur changes, in bands and in whole frames, and reads it again, drawn afresh, when it
// does. Every frame has the pixels of the same frame drawn whole with everything drawn.
class KeptBlurWindowTest : public ui_test::WindowFixture {
 protected:
  test_support::PinnedWallClock wallClock_;  // first: before the window draws

  // A wallpaper with a blue stripe, a full-screen dark blur above it, and a half-white caption
  // above the blur. Only the wallpaper counts its paints.
  KeptBlurWindowTest() {
    auto content = kit::make<View>();
    window_->setContentView(content);
    wallpaper_->setBackgroundColor(Color::rgb(200, 120, 40));
    content->addSubview(wallpaper_);
    auto stripe = kit::make<View>(Rect::make(0, 200, 375, 60));
    stripe->setBackgroundColor(Color::rgb(20, 40, 220));
    wallpaper_->addSubview(stripe);
    auto blur = kit::make<kit::VisualEffectView>(kit::BlurEffectStyle::dark);
    blur->setFrame(kit::Screen::main().bounds());
    content->addSubview(blur);
    caption_->setBackgroundColor(Color::white(1.0, 0.5));
    content->addSubview(caption_);
  }

  /// Draws the next frame and compares it with the same frame drawn whole; returns how
  /// often the wallpaper was painted for it.
  int frame(const std::string& phase) {
    // The wallpaper's paint count taken before and after one rendered frame; the difference is
    // what this frame painted.
    const int before = wallpaper_->draws;
    advance(1.0 / 60);
    window_->renderIfNeeded(canvas_);
    const int painted = wallpaper_->draws - before;
    EXPECT_EQ(test_support::difference(canvas_.snapshot(), window_->snapshot(2)), "") << phase;
    return painted;
  }

  std::shared_ptr<CountingView> wallpaper_ =
      kit::make<CountingView>(Rect::make(0, 0, 375, 667));
  std::shared_ptr<View> caption_ = kit::make<View>(Rect::make(40, 300, 200, 40));
  kit::Canvas canvas_{{375, 667}, 2};
};

TEST_F(KeptBlurWindowTest, TheWallpaperIsDrawnOnlyWhenTheBlurReadsIt) {
  // The first frame reads the wallpaper once. Caption changes above the blur and a full redraw
  // paint it zero times. Only a change under the blur, the stripe turning green, reads it again.
  EXPECT_EQ(frame("first frame"), 1);
  caption_->setBackgroundColor(Color::white(1.0, 0.7));
  EXPECT_EQ(frame("the caption above the blur changes"), 0);
  ASSERT_FALSE(window_->lastDamage().empty());
  EXPECT_LT(window_->lastDamage().front().height, 200) << "drawn whole, not in a band";
  window_->setNeedsDisplay();
  EXPECT_EQ(frame("a whole frame"), 0);
  wallpaper_->subviews().front()->setBackgroundColor(Color::rgb(20, 220, 40));
  EXPECT_EQ(frame("the wallpaper under the blur changes"), 1);
  EXPECT_EQ(frame("nothing changes"), 0);
  caption_->setAlpha(0.5);
  EXPECT_EQ(frame("the caption fades"), 0);
}

}  // namespace
