/*
 * Tests Label sizing and drawing. A helper makes a label with a 20-point system font in a given
 * frame. The tests check shrinking to fit the width, down to a minimum scale, and the line count
 * for each numberOfLines setting. They also check that sizeThatFits grows with the text, that
 * snapshots draw in the text colour, and that hit tests pass through the label to the view under
 * it.
 */
#include "kit/ui/Label.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "kit/ui/ViewRenderer.h"

namespace {

using kit::Rect;

const std::string kLongName = "Alexandra Konstantinopoulou-Whitfield";

// Every label uses a 20-point font, so the expected sizes below are measured from 20.
std::shared_ptr<kit::Label> label(std::string text, double width, double height = 30) {
  auto view = kit::make<kit::Label>(Rect::make(0, 0, width, height));
  view->setText(std::move(text));
  view->setFont(kit::Font::system(20));
  return view;
}

TEST(LabelTest, ShrinksToFitItsWidthButNotBelowTheMinimumScale) {
  struct Case {
    const char* name;
    std::string text;
    double width;
    double expectedAtLeast, expectedAtMost;
  };
  // A minimum scale of 0.5 on 20 points sets a floor of 10, so the long name must land strictly
  // between 10 and 20, and the doubled name sits at 10.
  const Case cases[] = {
      {"fits: full size", "Mom", 200, 20, 20},
      {"long: shrunk", kLongName, 300, 10.01, 19.99},
      {"far too long: the minimum", kLongName + " " + kLongName, 60, 10, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto view = label(c.text, c.width);
    view->setAdjustsFontSizeToFitWidth(true);
    view->setMinimumScaleFactor(0.5);
    // displayedMetrics reports the font size actually used after any shrinking, not the one that
    // was set.
    double size = view->displayedMetrics().fontSize;
    EXPECT_GE(size, c.expectedAtLeast);
    EXPECT_LE(size, c.expectedAtMost);
  }
}

TEST(LabelTest, WithoutShrinkingALongTextKeepsItsFont) {
  auto view = label(kLongName, 60);
  EXPECT_DOUBLE_EQ(view->displayedMetrics().fontSize, 20);
}

TEST(LabelTest, LineCountFollowsNumberOfLines) {
  const std::string paragraph =
      "The call will start in ten seconds. Lock the screen and wait for the phone to ring.";
  struct Case {
    int numberOfLines;
    int expectedMin, expectedMax;
  };
  // A numberOfLines of 0 means no limit, and this paragraph at 120 points wide needs at least 3
  // lines.
  const Case cases[] = {{1, 1, 1}, {2, 2, 2}, {0, 3, 99}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.numberOfLines);
    auto view = label(paragraph, 120, 400);
    view->setNumberOfLines(c.numberOfLines);
    int lines = view->displayedMetrics().lineCount;
    EXPECT_GE(lines, c.expectedMin);
    EXPECT_LE(lines, c.expectedMax);
  }
}

TEST(LabelTest, SizeThatFitsGrowsWithTheText) {
  using kit::Size;
  Size empty = label("", 100)->sizeThatFits({100, 0});
  Size shortText = label("Mom", 100)->sizeThatFits({100, 0});
  Size longText = label(kLongName, 100)->sizeThatFits({100, 0});
  // Empty text measures zero on both axes.
  EXPECT_EQ(empty, (Size{0, 0}));
  EXPECT_GT(shortText.width, 0);
  EXPECT_GT(shortText.height, 0);
  EXPECT_GT(longText.width, shortText.width);  // one line: the natural width, unwrapped

  auto wrapped = label(kLongName, 100);
  wrapped->setNumberOfLines(0);
  Size wrappedSize = wrapped->sizeThatFits({100, 0});
  // With wrapping on, the width stays within the 100 proposed and the extra lines add height.
  EXPECT_LE(wrappedSize.width, 100);
  EXPECT_GT(wrappedSize.height, shortText.height);
}

TEST(LabelTest, DrawsItsTextInTheTextColour) {
  auto view = label("HHHH", 100, 30);
  view->setTextColor(kit::Color::rgb(255, 0, 0));
  // Centring keeps the glyphs inside the 100 by 30 snapshot.
  view->setTextAlignment(kit::TextAlignment::center);
  std::optional<kit::Image> pixels = kit::ViewRenderer::snapshot(*view, 1);
  ASSERT_TRUE(pixels);
  int redPixels = 0, otherInk = 0;
  for (int y = 0; y < pixels->heightPx(); ++y) {
    for (int x = 0; x < pixels->widthPx(); ++x) {
      std::uint32_t p = pixels->pixel(x, y);
      // Only pixels exactly equal to the text colour count, so antialiased edges are left out, and
      // the threshold of 10 allows for that.
      if (p == 0xFFFF0000) ++redPixels;
      if ((p & 0x0000FFFF) != 0) ++otherInk;  // green or blue would be the wrong colour
    }
  }
  EXPECT_GT(redPixels, 10);
  EXPECT_EQ(otherInk, 0);
}

TEST(LabelTest, TapsOnALabelReachTheViewUnderIt) {
  auto card = kit::make<kit::View>(Rect::make(0, 0, 200, 100));
  card->addSubview(label("Caller", 200, 100));
  // The label does not take the touch, so the hit test returns the card.
  EXPECT_EQ(card->hitTest({50, 50}), card.get());
}

}  // namespace
