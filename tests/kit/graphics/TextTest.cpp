/*
 * Checks text drawing in kit::Canvas and kit::TextLayout. Canvas::measureText gives the size, line
 * count and final font size in points for a text, style, width and emphasis spans, while drawText
 * renders into a canvas whose snapshot is scanned for inked pixels. Measurements cover weights,
 * line limits, shrinking to fit, emphasis spans and malformed UTF-8; drawings cover scale,
 * ellipsis, alignment, shadow and colour emoji. TextLayout's cache is checked to key on size and
 * width but not colour.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "kit/graphics/Canvas.h"
#include "kit/graphics/TextLayout.h"
#include "tests/kit/graphics/Pixels.h"

namespace {

using kit::Canvas;
using kit::Color;
using kit::Font;
using kit::FontWeight;
using kit::Rect;
using kit::TextAlignment;
using kit::TextStyle;
using namespace pixels;

const std::string kLongText =
    "The quick brown fox jumps over the lazy dog and keeps running far past the edge";

// A system font of the given size on a given number of lines, all other style fields left at their
// defaults.
TextStyle style(double size = 17, int lines = 1) {
  TextStyle s;
  s.font = Font::system(size);
  s.numberOfLines = lines;
  return s;
}

// The rows and columns holding any drawn pixel.
struct InkBox {
  // Bounds start inverted so the first inked pixel sets all four; maxX stays -1 when no pixel is
  // inked, which empty() tests.
  int minX = 1 << 30, minY = 1 << 30, maxX = -1, maxY = -1;
  bool empty() const { return maxX < 0; }
  double midX() const { return (minX + maxX) / 2.0; }
  double midY() const { return (minY + maxY) / 2.0; }
  int height() const { return maxY - minY + 1; }
};

InkBox inkOf(const kit::Image& image) {
  InkBox box;
  for (int y = 0; y < image.heightPx(); ++y) {
    for (int x = 0; x < image.widthPx(); ++x) {
      // Alpha above 64 of 255 counts as ink, so faint antialiased edges do not widen the box.
      if (alpha(image.pixel(x, y)) > 64) {
        box.minX = std::min(box.minX, x);
        box.maxX = std::max(box.maxX, x);
        box.minY = std::min(box.minY, y);
        box.maxY = std::max(box.maxY, y);
      }
    }
  }
  return box;
}

// One point is one unit: 17-point text at scale 3 spans about 51 pixels from the top of
// its tallest letter to the bottom of its deepest.
TEST(TextTest, FontSizeIsInPointsAtTheCanvasScale) {
  auto metrics = Canvas::measureText("Hg", style(17), 0);
  // Measured in points, so the height of one line of 17-point "Hg" lies between 17 and 26 whatever
  // the canvas scale.
  EXPECT_GT(metrics.size.height, 17);
  EXPECT_LT(metrics.size.height, 26);
  EXPECT_EQ(metrics.lineCount, 1);
  EXPECT_EQ(metrics.fontSize, 17);

  // 100 by 40 points at scale 3 is 300 by 120 pixels, and the ink of 17-point text should span
  // about 51 of them, hence 40..58.
  Canvas canvas({100, 40}, 3);
  canvas.drawText("Hg", Rect::make(0, 0, 100, 40), style(17));
  auto ink = inkOf(canvas.snapshot());
  ASSERT_FALSE(ink.empty());
  EXPECT_GT(ink.height(), 40);
  EXPECT_LT(ink.height(), 58);
}

TEST(TextTest, WeightsWidenTheText) {
  double previous = 0;
  for (auto weight : {FontWeight::light, FontWeight::regular, FontWeight::medium,
                      FontWeight::semibold, FontWeight::bold}) {
    TextStyle s = style();
    s.font.weight = weight;
    double width = Canvas::measureText("Heading weights", s, 0).size.width;
    EXPECT_GT(width, previous);
    previous = width;
  }
}

TEST(TextTest, MeasureIsTheSameAtEveryLaterCall) {
  auto first = Canvas::measureText("Caller name", style(), 0);
  // Clearing the layout cache between the calls makes the second measurement build its layout
  // anew, so equal sizes show the result does not depend on the cache.
  kit::TextLayout::clearCache();
  auto second = Canvas::measureText("Caller name", style(), 0);
  EXPECT_EQ(first.size, second.size);
  // Empty text measures to zero size and zero lines, not one empty line.
  EXPECT_TRUE(Canvas::measureText("", style(), 0).size == kit::Size{});
  EXPECT_EQ(Canvas::measureText("", style(), 0).lineCount, 0);
}

struct LineCase {
  const char* name;
  std::string text;
  int numberOfLines;
  int expectedLines;
};

TEST(TextTest, NumberOfLinesLimitsTheLayout) {
  const LineCase cases[] = {
      {"one line", kLongText, 1, 1},
      {"two lines", kLongText, 2, 2},
      {"unlimited wraps", kLongText, 0, 5},
      {"paragraphs count as lines", "first\nsecond\nthird", 2, 2},
      {"paragraphs unlimited", "first\nsecond\nthird", 0, 3},
      {"short text on one line", "Hi", 3, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto metrics = Canvas::measureText(c.text, style(17, c.numberOfLines), 120);
    // Unlimited wrapping of the long text is only required to reach at least five lines, since the
    // exact count depends on the font's widths.
    if (c.numberOfLines == 0 && c.expectedLines > 3) {
      EXPECT_GE(metrics.lineCount, c.expectedLines);
    } else {
      EXPECT_EQ(metrics.lineCount, c.expectedLines);
    }
    EXPECT_LE(metrics.size.width, 120);
  }
}

TEST(TextTest, EllipsizedLineEndsWithinItsWidth) {
  Canvas canvas({100, 30}, 2);
  canvas.drawText(kLongText, Rect::make(0, 0, 80, 30), style());
  auto ink = inkOf(canvas.snapshot());
  ASSERT_FALSE(ink.empty());
  // The 80-point rect at scale 2 ends at pixel 160; ink past 120 shows the truncated line still
  // fills most of the width.
  EXPECT_LE(ink.maxX, 160);
  EXPECT_GT(ink.maxX, 120);  // the line runs to the end with the ellipsis
}

struct ShrinkCase {
  const char* name;
  std::string text;
  double minimumScaleFactor;
  enum { unchanged, shrunk, minimum } expected;
};

TEST(TextTest, ShrinkToFitReducesTheFontDownToTheMinimum) {
  const ShrinkCase cases[] = {
      {"short text keeps its size", "Anna", 0.5, ShrinkCase::unchanged},
      {"longer text shrinks", "Anna Maria Smith-Jones", 0.3, ShrinkCase::shrunk},
      {"too long stops at the minimum", kLongText, 0.5, ShrinkCase::minimum},
      {"factor 0 never shrinks", kLongText, 0, ShrinkCase::unchanged},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TextStyle s = style(20);
    s.adjustsFontSizeToFitWidth = true;
    s.minimumScaleFactor = c.minimumScaleFactor;
    auto metrics = Canvas::measureText(c.text, s, 150);
    switch (c.expected) {
      case ShrinkCase::unchanged:
        EXPECT_EQ(metrics.fontSize, 20);
        break;
      case ShrinkCase::shrunk:
        EXPECT_LT(metrics.fontSize, 20);
        EXPECT_GT(metrics.fontSize, 20 * c.minimumScaleFactor);
        EXPECT_LE(metrics.size.width, 150);
        EXPECT_GT(metrics.size.width, 140);  // shrinks no further than needed
        break;
      case ShrinkCase::minimum:
        // Exact equality: at the minimum factor 0.5 the 20-point font becomes exactly 10.
        EXPECT_EQ(metrics.fontSize, 20 * c.minimumScaleFactor);
        break;
    }
  }
}

TEST(TextTest, ShrinkToFitOnTwoLinesFitsTheLineLimit) {
  TextStyle s = style(20, 2);
  s.adjustsFontSizeToFitWidth = true;
  s.minimumScaleFactor = 0.2;
  auto metrics = Canvas::measureText(kLongText, s, 200);
  // With a two-line limit the font shrinks until the long text fits two lines of 200 points,
  // rather than stopping at one.
  EXPECT_LT(metrics.fontSize, 20);
  EXPECT_EQ(metrics.lineCount, 2);
}

TEST(TextTest, EmphasisSpansUseTheirOwnFont) {
  std::string text = "Call from Anna";
  double plain = Canvas::measureText(text, style(), 0).size.width;
  // A 4-byte span at byte 10 covers "Anna" and bold widens it; a span starting at byte 40, past
  // the 14-byte text, is ignored and leaves the width unchanged.
  double emphasised = Canvas::measureText(text, style(), 0, {{10, 4, Font::bold(17)}}).size.width;
  double outOfRange = Canvas::measureText(text, style(), 0, {{40, 4, Font::bold(17)}}).size.width;
  EXPECT_GT(emphasised, plain);
  EXPECT_EQ(outOfRange, plain);
}

struct AlignmentCase {
  TextAlignment alignment;
  double expectedMidX;  // of the ink in a 300-pixel-wide rect, as a fraction of the free space
};

TEST(TextTest, AlignmentAndVerticalCentring) {
  const AlignmentCase cases[] = {
      {TextAlignment::left, 0}, {TextAlignment::center, 0.5}, {TextAlignment::right, 1}};
  // Width in points times the canvas scale of 2 gives pixels; the expected centre is half the text
  // width plus the given fraction of the free space, e.g. centred gives w/2 + (300 - w)/2 = 150.
  double textWidthPx = Canvas::measureText("XXXX", style(), 0).size.width * 2;
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.alignment));
    Canvas canvas({150, 60}, 2);
    TextStyle s = style();
    s.alignment = c.alignment;
    canvas.drawText("XXXX", Rect::make(0, 0, 150, 60), s);
    auto ink = inkOf(canvas.snapshot());
    ASSERT_FALSE(ink.empty());
    EXPECT_NEAR(ink.midX(), textWidthPx / 2 + (300 - textWidthPx) * c.expectedMidX, 6);
    EXPECT_NEAR(ink.midY(), 60, 6);  // capital letters sit about mid-height of the line
  }
}

TEST(TextTest, ShadowIsDrawnUnderTheTextAtItsOffset) {
  Canvas canvas({100, 40}, 1);
  TextStyle s = style();
  // A clear text colour leaves only the shadow's ink, whose top must lie exactly 5 pixels, at
  // scale 1, below the plain text's top.
  s.color = Color::clear();
  s.shadowColor = Color::black();
  s.shadowOffset = {0, 5};
  canvas.drawText("Shadow", Rect::make(0, 0, 100, 40), s);
  auto shadowOnly = inkOf(canvas.snapshot());
  Canvas reference({100, 40}, 1);
  reference.drawText("Shadow", Rect::make(0, 0, 100, 40), style());
  auto text = inkOf(reference.snapshot());
  ASSERT_FALSE(shadowOnly.empty());
  EXPECT_EQ(shadowOnly.minY, text.minY + 5);
}

TEST(TextTest, EmojiRenderInColour) {
  Canvas canvas({60, 60}, 2);
  canvas.drawText("\U0001F600", Rect::make(0, 0, 60, 60), style(34));
  auto image = canvas.snapshot();
  int coloured = 0;
  for (int y = 0; y < image.heightPx(); ++y) {
    for (int x = 0; x < image.widthPx(); ++x) {
      auto p = image.pixel(x, y);
      // Grey antialiasing keeps red and blue equal, so opaque pixels whose red and blue differ by
      // more than 80 can only come from a colour glyph; over 100 of them are required.
      if (alpha(p) > 200 && std::abs(red(p) - blue(p)) > 80) ++coloured;
    }
  }
  EXPECT_GT(coloured, 100);
}

TEST(TextTest, LayoutsAreCachedBySizeNotColour) {
  kit::TextLayout::clearCache();
  TextStyle white = style();
  white.color = Color::whiteColor();
  auto a = kit::TextLayout::make("00:01", style(), 100);
  auto b = kit::TextLayout::make("00:01", white, 100);
  auto c = kit::TextLayout::make("00:01", style(), 90);
  // The same text, font and width share one layout whatever the colour; a different width makes a
  // second one, so the cache holds two.
  EXPECT_EQ(a.get(), b.get());
  EXPECT_NE(a.get(), c.get());
  EXPECT_EQ(kit::TextLayout::cacheSize(), 2u);
}

TEST(TextTest, MalformedUtf8IsDrawnNotRefused) {
  // "ab" followed by two bytes that are not valid UTF-8: measuring still gives one line, and the
  // bad bytes add width instead of being dropped.
  auto metrics = Canvas::measureText("ab\xff\xfe", style(), 0);
  EXPECT_EQ(metrics.lineCount, 1);
  EXPECT_GT(metrics.size.width, Canvas::measureText("ab", style(), 0).size.width);
}

}  // namespace
