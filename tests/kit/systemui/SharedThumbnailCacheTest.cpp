/*
 * Checks how SharedThumbnailCache finds thumbnails that other programs left in a shared folder,
 * and how ThumbnailLoader uses them. The fixture writes a red 400 x 300 photo into a temporary
 * folder and fakes cache entries as blue PNGs carrying URI and modification-time texts. A blue
 * answer therefore shows that an entry was used, and a red one shows that the photo was decoded.
 * SetUp resets the main run loop onto a virtual clock, and loader answers arrive through that
 * loop, so the loader test waits for the loader and then advances the loop by zero.
 */
#include <gtest/gtest.h>

#include <gdk-pixbuf/gdk-pixbuf.h>
#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "kit/foundation/Clock.h"
#include "kit/foundation/RunLoop.h"
#include "kit/graphics/Image.h"
#include "kit/systemui/SharedThumbnailCache.h"
#include "kit/systemui/ThumbnailLoader.h"
#include "tests/support/TempDir.h"

namespace {

using kit::SharedThumbnailCache;

constexpr std::uint32_t kPhotoColour = 0xFFE01010;  // the picture itself: red
constexpr std::uint32_t kEntryColour = 0xFF1010E0;  // what the cache holds: blue

// Reads the centre pixel's low byte, the blue channel: the entry colour's is well above 150 and
// the photo's is far below, so this tells the two apart after any scaling.
bool isBlue(const kit::Image& image) {
  return (image.pixel(image.widthPx() / 2, image.heightPx() / 2) & 0xFF) > 150;
}

class SharedThumbnailCacheTest : public testing::Test {
 protected:
  void SetUp() override {
    // The loader posts its answers to the main loop, so each test starts that loop on a fresh
    // virtual clock.
    kit::RunLoop::main().reset(std::make_shared<kit::VirtualClock>());
    // writePng returns an empty optional on success, so a false result means the photo was
    // written.
    ASSERT_FALSE(kit::Image::filled(400, 300, kPhotoColour).writePng(photo_));
  }

  // Gives the photo's modification time in whole seconds as a decimal string, the form writeEntry
  // stores, so an entry made with it matches the file exactly.
  std::string modified() const {
    struct stat info {};
    EXPECT_EQ(::stat(photo_.c_str(), &info), 0);
    return std::to_string(static_cast<long long>(info.st_mtime));
  }

  // Writes an entry as file managers do: a PNG with the Thumb::URI and Thumb::MTime texts.
  void writeEntry(const std::string& folder, int width, int height, const std::string& uri,
                  const std::string& modified) {
    // Every size folder uses the same entry name, derived from the photo's path, so entries in
    // several folders all stand for this one photo.
    const auto path = cache_ / folder / SharedThumbnailCache::entryName(photo_);
    std::filesystem::create_directories(path.parent_path());
    GdkPixbuf* pixbuf = gdk_pixbuf_new(GDK_COLORSPACE_RGB, FALSE, 8, width, height);
    // This is kEntryColour written in gdk's red-green-blue-alpha byte order.
    gdk_pixbuf_fill(pixbuf, 0x1010E0FF);
    ASSERT_TRUE(gdk_pixbuf_save(pixbuf, path.c_str(), "png", nullptr, "tEXt::Thumb::URI",
                                uri.c_str(), "tEXt::Thumb::MTime", modified.c_str(), nullptr));
    g_object_unref(pixbuf);
  }

  test_support::TempDir dir_{"quibo-shared-thumbnails"};
  std::filesystem::path photo_ = dir_.path() / "My Photo #1.png";
  std::filesystem::path cache_ = dir_.path() / "thumbnails";
};

TEST_F(SharedThumbnailCacheTest, NamesEntriesByTheMd5OfTheEscapedUri) {
  const std::filesystem::path file = "/home/user/Pictures/My Photo #1.png";
  // The space and the '#' must be percent-escaped; an unescaped '#' would end the path part of the
  // URI.
  EXPECT_EQ(SharedThumbnailCache::uriOf(file), "file:///home/user/Pictures/My%20Photo%20%231.png");
  // MD5 of "file:///home/user/Pictures/a.png".
  EXPECT_EQ(SharedThumbnailCache::entryName("/home/user/Pictures/a.png"),
            "be8da965919ae63de189871b14c8e925.png");
}

// Only a fresh entry is used: one for another file, or for an older version of this one,
// or without the texts, is not.
TEST_F(SharedThumbnailCacheTest, UsesOnlyFreshEntries) {
  // The first and third cases differ only by a trailing "x", which makes the entry name another
  // file.
  const std::string uri = SharedThumbnailCache::uriOf(photo_);
  struct Case {
    const char* name;
    std::string uri, modified;
    bool used;
  };
  const Case cases[] = {
      {"fresh", uri, modified(), true},
      {"older version", uri, std::to_string(std::stoll(modified()) - 60), false},
      {"another file", uri + "x", modified(), false},
      {"no time", uri, "", false},
  };
  for (const auto& c : cases) {
    // Each case starts from an empty cache so that an entry left by an earlier case cannot be
    // found.
    std::filesystem::remove_all(cache_);
    writeEntry("large", 256, 192, c.uri, c.modified);
    // A 256 x 192 entry asked for 150 pixels covers the request, so only freshness decides whether
    // it is used.
    const auto entry = SharedThumbnailCache(cache_).find(photo_, 150);
    EXPECT_EQ(entry.has_value(), c.used) << c.name;
    if (entry) {
      EXPECT_TRUE(entry->covers);
      EXPECT_TRUE(isBlue(entry->image));
    }
  }
}

TEST_F(SharedThumbnailCacheTest, PrefersTheSmallestEntryThatCoversElseOffersAPreview) {
  const std::string uri = SharedThumbnailCache::uriOf(photo_);
  // 128 pixels is less than the 150 asked for, so this entry can only be offered as a preview with
  // covers false.
  writeEntry("normal", 128, 96, uri, modified());
  auto entry = SharedThumbnailCache(cache_).find(photo_, 150);
  ASSERT_TRUE(entry);
  EXPECT_FALSE(entry->covers);
  EXPECT_EQ(entry->image.widthPx(), 128);
  // With the third argument true, the uncovering 128-pixel entry is not returned at all.
  EXPECT_FALSE(SharedThumbnailCache(cache_).find(photo_, 150, true));

  writeEntry("x-large", 512, 384, uri, modified());
  writeEntry("xx-large", 1024, 768, uri, modified());
  // Both 512 and 1024 cover 150; the smaller one, 512, is chosen.
  entry = SharedThumbnailCache(cache_).find(photo_, 150);
  ASSERT_TRUE(entry);
  EXPECT_TRUE(entry->covers);
  EXPECT_EQ(entry->image.widthPx(), 512);
}

// The loader takes a covering entry instead of decoding (blue, not the photo's red), and
// decodes when the entry is stale.
TEST_F(SharedThumbnailCacheTest, TheLoaderUsesFreshEntriesAndDecodesPastStaleOnes) {
  const std::string uri = SharedThumbnailCache::uriOf(photo_);
  for (const bool fresh : {true, false}) {
    std::filesystem::remove_all(cache_);
    // The time "1" never matches the photo's real time, so this entry is stale.
    writeEntry("large", 256, 192, uri, fresh ? modified() : "1");
    for (const bool previews : {true, false}) {
      auto loader = kit::ThumbnailLoader::make(100, 1.0, 10);
      loader->setShowsPreviews(previews);
      loader->useSharedCache(cache_);
      // Each answer overwrites the last one, so only the final answer is checked, whether or not a
      // preview came first.
      std::optional<kit::Image> last;
      loader->request(photo_, kit::AssetKind::photo,
                      [&last](const std::optional<kit::Image>& image) { last = image; });
      loader->waitUntilIdle();
      kit::RunLoop::main().advance(0);
      ASSERT_TRUE(last);
      // Either way the answer is scaled to the loader's 100-pixel size; only its colour tells the
      // entry from a decode.
      EXPECT_EQ(last->widthPx(), 100);
      EXPECT_EQ(isBlue(*last), fresh) << "fresh " << fresh << " previews " << previews;
    }
  }
}

}  // namespace
