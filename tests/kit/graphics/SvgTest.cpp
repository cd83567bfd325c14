/*
 * Checks kit::renderSvg, which draws an SVG file at a requested size in points and a scale, and
 * kit::renderSvgAtItsSize, which takes the size from the file, against files written into a
 * temporary directory. Missing or malformed files, a zero size, a negative scale or an overly
 * large size give nothing.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "kit/graphics/Canvas.h"
#include "tests/kit/graphics/Pixels.h"
#include "tests/support/TempDir.h"

namespace {

using namespace pixels;

class SvgTest : public testing::Test {
 protected:
  // Writes content to a file of the given name in the fixture's temporary directory and returns
  // its path; the ofstream is a temporary, so the file is closed and flushed before the path is
  // used.
  std::string write(const std::string& name, const std::string& content) {
    auto path = dir_.path() / name;
    std::ofstream(path) << content;
    return path.string();
  }
  test_support::TempDir dir_{"quibo-svg"};
};

// A 10 x 10 drawing: red top half, transparent bottom half.
constexpr const char* kHalfRed =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="10" height="10" viewBox="0 0 10 10">)"
    R"(<rect width="10" height="5" fill="#ff0000"/></svg>)";

TEST_F(SvgTest, RendersAtTheRequestedPixelSize) {
  auto path = write("half.svg", kHalfRed);
  auto image = kit::renderSvg(path, {24, 24}, 3);
  ASSERT_TRUE(image);
  EXPECT_EQ(image->widthPx(), 72);
  EXPECT_EQ(image->heightPx(), 72);
  EXPECT_EQ(image->scale(), 3);
  // 24 points at scale 3 is 72 pixels; the red rect covers the top half, rows 0..35, so (71,35) is
  // the last red pixel and row 60 is empty.
  EXPECT_EQ(image->pixel(36, 10), kRed);
  EXPECT_EQ(image->pixel(71, 35), kRed);
  EXPECT_EQ(image->pixel(36, 60), kClear);
}

TEST_F(SvgTest, MissingOrInvalidFilesGiveNothing) {
  EXPECT_FALSE(kit::renderSvg((dir_.path() / "missing.svg").string(), {10, 10}, 1));
  EXPECT_FALSE(kit::renderSvg(write("bad.svg", "<svg this is not xml"), {10, 10}, 1));
  EXPECT_FALSE(kit::renderSvg(write("empty.svg", ""), {10, 10}, 1));
  auto good = write("good.svg", kHalfRed);
  // A zero width is refused, as are a negative scale and a size whose pixels would be 3e6 on a
  // side.
  EXPECT_FALSE(kit::renderSvg(good, {0, 10}, 1));
  EXPECT_FALSE(kit::renderSvg(good, {10, 10}, -2));
  EXPECT_FALSE(kit::renderSvg(good, {1e6, 1e6}, 3));
}

// Drawn at the size the file asks for: its width and height in points, else its viewBox;
// a file giving neither, or that is not SVG, gives nothing.
TEST_F(SvgTest, RendersAtItsOwnSizeFromWidthAndHeightElseTheViewBox) {
  struct Case {
    const char* name;
    const char* content;
    int expectedWidthPx, expectedHeightPx;  // 0: nothing
  };
  // kHalfRed's 10 by 10 at scale 3 gives 30 by 30; the viewBox 20 by 8 gives 60 by 24, with red in
  // its top 4 units, so rows 0..11.
  const Case cases[] = {
      {"width and height", kHalfRed, 30, 30},
      {"viewBox only",
       R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 20 8"><rect width="20" height="4" fill="#ff0000"/></svg>)",
       60, 24},
      {"no size at all",
       R"(<svg xmlns="http://www.w3.org/2000/svg"><rect width="5" height="5"/></svg>)", 0, 0},
      {"not SVG", "<svg this is not xml", 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto image = kit::renderSvgAtItsSize(write("icon.svg", c.content), 3);
    if (c.expectedWidthPx == 0) {
      EXPECT_FALSE(image.has_value());
      continue;
    }
    ASSERT_TRUE(image.has_value());
    EXPECT_EQ(image->widthPx(), c.expectedWidthPx);
    EXPECT_EQ(image->heightPx(), c.expectedHeightPx);
    // Row 2 lies in the red top half and the row two from the bottom in the empty half, for both
    // drawable cases.
    EXPECT_EQ(image->pixel(c.expectedWidthPx / 2, 2), kRed);
    EXPECT_EQ(image->pixel(c.expectedWidthPx / 2, c.expectedHeightPx - 2), kClear);
  }
}

}  // namespace
