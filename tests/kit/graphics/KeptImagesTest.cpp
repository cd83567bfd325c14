// Pictures decoded once on a worker and kept: the same picture every time it is asked for,
// decoded at once when the worker has not got to it, looked up again for another density.
#include "kit/graphics/KeptImages.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const std::vector<std::string> kBanners = {"im_theme_banner_default", "im_theme_banner_viber_a",
                                           "im_theme_banner_zoom_v"};

class KeptImagesTest : public testing::Test {
 protected:
  void TearDown() override { kit::Image::setResourceScale(savedScale_); }
  double savedScale_ = kit::Image::resourceScale();
};

TEST_F(KeptImagesTest, PreloadedPicturesAreTheSamePictureEveryTime) {
  kit::Image::setResourceScale(3);
  kit::KeptImages kept;
  kept.preload(kBanners);
  kept.waitUntilIdle();
  for (const auto& name : kBanners) {
    SCOPED_TRACE(name);
    auto early = kept.kept(name);
    ASSERT_TRUE(early.has_value());
    const auto first = kept.named(name);
    // One surface: the scaled copies the canvas keeps for it stay valid.
    EXPECT_EQ(first.surface(), early->surface());
    EXPECT_EQ(kept.named(name).surface(), first.surface());
    EXPECT_EQ(first.resourceName(), name);
    // The pixels Image::named decodes, at the same density.
    const auto fresh = kit::Image::named(name);
    ASSERT_EQ(first.widthPx(), fresh.widthPx());
    ASSERT_EQ(first.heightPx(), fresh.heightPx());
    EXPECT_EQ(first.scale(), fresh.scale());
    for (int y = 0; y < fresh.heightPx(); y += 37) {
      for (int x = 0; x < fresh.widthPx(); x += 23) EXPECT_EQ(first.pixel(x, y), fresh.pixel(x, y));
    }
  }
}

TEST_F(KeptImagesTest, APictureAskedForFirstIsDecodedAtOnceAndKept) {
  kit::Image::setResourceScale(3);
  kit::KeptImages kept;
  EXPECT_FALSE(kept.kept(kBanners[0]).has_value());
  const auto image = kept.named(kBanners[0]);
  EXPECT_EQ(kept.kept(kBanners[0])->surface(), image.surface());
  // Preloading what is kept changes nothing.
  kept.preload({kBanners[0]});
  kept.waitUntilIdle();
  EXPECT_EQ(kept.named(kBanners[0]).surface(), image.surface());
}

// The first frame asks for a picture the worker is about to decode: both may decode it at
// once. Whatever the timing, the picture kept is the one the screen was given, or a card
// recycled later would show another surface (and the canvas scale it again).
TEST_F(KeptImagesTest, APictureAskedForWhileTheWorkerHasItQueuedStaysTheOneGiven) {
  kit::Image::setResourceScale(3);
  for (int attempt = 0; attempt < 40; ++attempt) {
    SCOPED_TRACE(attempt);
    kit::KeptImages kept;
    kept.preload({kBanners[1]});
    const auto given = kept.named(kBanners[1]);
    kept.waitUntilIdle();
    EXPECT_EQ(kept.kept(kBanners[1])->surface(), given.surface());
    EXPECT_EQ(kept.named(kBanners[1]).surface(), given.surface());
  }
}

TEST_F(KeptImagesTest, AnotherDensityLooksThePictureUpAgain) {
  kit::Image::setResourceScale(3);
  kit::KeptImages kept;
  const auto dense = kept.named(kBanners[1]);
  kit::Image::setResourceScale(2);
  EXPECT_FALSE(kept.kept(kBanners[1]).has_value());
  const auto plain = kept.named(kBanners[1]);
  EXPECT_EQ(plain.scale(), kit::Image::named(kBanners[1]).scale());
  EXPECT_NE(plain.surface(), dense.surface());
}

TEST_F(KeptImagesTest, GoingAwayWithWorkQueuedStopsTheWorker) {
  for (int round = 0; round < 3; ++round) {
    kit::KeptImages kept;
    kept.preload(kBanners);
  }
  SUCCEED();
}

}  // namespace
