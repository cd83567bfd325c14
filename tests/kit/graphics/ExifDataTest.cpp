#include <gtest/gtest.h>

#include <cstdint>
#include <span>
#include <string>

#include "kit/graphics/ExifData.h"
#include "tests/support/ExifJpeg.h"

namespace {

using test_support::exifBlock;

std::span<const std::uint8_t> bytesOf(const std::string& text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

struct ExifCase {
  const char* name;
  std::string block;
  int orientation;
  std::string thumbnail;
};

// Damaged blocks give the defaults (or what was read before the damage), never a read past
// the block.
TEST(ExifDataTest, ReadsOrientationAndThumbnailAndSurvivesDamage) {
  const std::string thumbnail = "\xFF\xD8 small jpeg \xFF\xD9";
  const std::string good = exifBlock(6, thumbnail);
  std::string lengthPastEnd = good;
  lengthPastEnd.resize(good.size() - 3);  // the thumbnail's length now reaches past the end
  std::string loopBack = exifBlock(3, thumbnail);
  loopBack[6 + 8 + 2 + 12] = 8;  // IFD0's "next" pointing at IFD0 again
  std::string manyEntries = exifBlock(3, "");
  manyEntries[6 + 8] = '\xFF';
  manyEntries[6 + 8 + 1] = '\xFF';  // 65535 entries claimed
  // Big-endian (Motorola order), as many cameras write it: one SHORT orientation 8.
  const std::string bigEndian =
      std::string("Exif\0\0MM\0*\0\0\0\x08\0\x01\x01\x12\0\x03\0\0\0\x01\0\x08\0\0\0\0\0\0", 32);

  const ExifCase cases[] = {
      {"camera block", good, 6, thumbnail},
      {"no thumbnail", exifBlock(3, ""), 3, ""},
      {"orientation out of range", exifBlock(9, thumbnail), 1, thumbnail},
      {"big-endian", bigEndian, 8, ""},
      {"thumbnail past the end", lengthPastEnd, 6, ""},
      {"IFD1 looping back", loopBack, 3, ""},
      {"too many entries", manyEntries, 1, ""},
      {"not EXIF", "JFIF\0 whatever", 1, ""},
      {"header only", std::string("Exif\0\0II*\0", 10), 1, ""},
      {"empty", "", 1, ""},
  };
  for (const auto& c : cases) {
    const auto exif = kit::ExifData::parse(bytesOf(c.block));
    EXPECT_EQ(exif.orientation, c.orientation) << c.name;
    EXPECT_EQ(std::string(exif.thumbnail.begin(), exif.thumbnail.end()), c.thumbnail) << c.name;
  }
}

// Every prefix of a real block parses without reading outside it (the sanitizer pass
// watches the reads).
TEST(ExifDataTest, EveryCutOffBlockParses) {
  const std::string good = exifBlock(6, std::string(40, 'x'));
  for (std::size_t length = 0; length <= good.size(); ++length) {
    const auto exif = kit::ExifData::parse(bytesOf(good.substr(0, length)));
    EXPECT_LE(exif.thumbnail.size(), length);
  }
}

}  // namespace
