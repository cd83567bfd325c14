// The icons' @2x and @3x pictures are drawn ahead of time from their SVGs
// (tools/render-icons.sh) so that start-up loads pictures instead of parsing SVG. They
// must be exactly what the app would draw from the SVG now: an icon changed without
// running the tool again, or one added without pictures, fails here.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "BuildInfo.h"
#include "kit/graphics/Canvas.h"
#include "kit/graphics/Image.h"

namespace {

TEST(IconPicturesTest, EveryIconHasPicturesDrawnFromItsSvg) {
  const std::filesystem::path icons = std::filesystem::path(build_info::kSourceResources) / "icons";
  int checked = 0;
  for (const auto& entry : std::filesystem::directory_iterator(icons)) {
    if (entry.path().extension() != ".svg") continue;
    for (int scale : {2, 3}) {
      const std::string name = entry.path().stem().string() + "@" + std::to_string(scale) + "x.png";
      SCOPED_TRACE(name + " (run tools/render-icons.sh after changing an icon)");
      auto drawn = kit::renderSvgAtItsSize(entry.path().string(), scale);
      auto picture = kit::Image::fromFile(icons / name, scale);
      ASSERT_TRUE(drawn.has_value());
      ASSERT_TRUE(picture.has_value());
      ASSERT_EQ(picture->widthPx(), drawn->widthPx());
      ASSERT_EQ(picture->heightPx(), drawn->heightPx());
      int differing = 0;
      for (int y = 0; y < drawn->heightPx(); ++y) {
        for (int x = 0; x < drawn->widthPx(); ++x) {
          if (picture->pixel(x, y) != drawn->pixel(x, y)) ++differing;
        }
      }
      EXPECT_EQ(differing, 0);
      ++checked;
    }
  }
  EXPECT_GT(checked, 0);
}

}  // namespace
