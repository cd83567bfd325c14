/*
 * Tests kit::jpeg_decoder directly and through Image::fromFileCovering. The behaviours covered are
 * decoding at a reduced eighth scale that still covers a requested size, turning pictures upright
 * by EXIF orientation, and refusing a frame that claims a huge size, with the reason returned in
 * tooLarge. The tests also check that unreadable files are left silently to the general decoder
 * and that the camera's embedded thumbnail is read. Test files are synthesised with
 * test_support::patternJpeg, exifBlock and withApp1, then written to a temporary folder because
 * the decoder reads from paths. SetUp clears the captured console, so the quiet-output check sees
 * only the current test's lines.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <string>

#include "kit/foundation/Console.h"
#include "kit/graphics/Image.h"
#include "kit/graphics/JpegDecoder.h"
#include "tests/support/ExifJpeg.h"
#include "tests/support/TempDir.h"

namespace {

namespace jpeg_decoder = kit::jpeg_decoder;
using test_support::Rgb;

// The colours differ by far more than looksLike's tolerance in at least one channel, so no two of
// them can be taken for each other.
constexpr Rgb kRed{220, 30, 30};
constexpr Rgb kGreen{30, 200, 30};
constexpr Rgb kBlue{30, 30, 220};
constexpr Rgb kWhite{250, 250, 250};

// Quarters of distinct colours, so that every turn and mirror shows.
Rgb quarters(int x, int y, int width, int height) {
  // The halves use integer division: for 128 x 64, the right half starts at x 64 and the bottom
  // half at y 32.
  const bool right = x >= width / 2, bottom = y >= height / 2;
  if (!bottom) return right ? kGreen : kRed;
  return right ? kWhite : kBlue;
}

std::string quartersJpeg(int width, int height) {
  return test_support::patternJpeg(width, height,
                                   [=](int x, int y) { return quarters(x, y, width, height); });
}

std::string solidJpeg(int width, int height, Rgb colour) {
  return test_support::patternJpeg(width, height, [=](int, int) { return colour; });
}

// Close enough for JPEG's losses.
bool looksLike(std::uint32_t argb, Rgb colour) {
  auto near = [](std::uint32_t channel, int wanted) {
    // Each colour channel must be within 39 of the wanted value. Alpha must be exactly 0xFF,
    // because a decoded JPEG has no transparency.
    return std::abs(static_cast<int>(channel) - wanted) < 40;
  };
  return (argb >> 24) == 0xFF && near(argb >> 16 & 0xFF, colour.r) &&
         near(argb >> 8 & 0xFF, colour.g) && near(argb & 0xFF, colour.b);
}

class JpegDecoderTest : public testing::Test {
 protected:
  void SetUp() override { kit::console::clearCaptured(); }
  std::filesystem::path write(const std::string& name, const std::string& bytes) {
    const auto path = dir_.path() / name;
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }
  test_support::TempDir dir_{"quibo-jpeg"};
};

TEST_F(JpegDecoderTest, DecodesAtTheSmallestEighthThatCovers) {
  const auto path = write("photo.jpg", solidJpeg(800, 600, kRed));
  struct Case {
    int cover, width, height;
  };
  // 100 needs 2/8 of 600; 600 the whole; more than the picture still gives the whole.
  for (const auto& c : {Case{100, 200, 150}, Case{75, 100, 75}, Case{10, 100, 75},
                        Case{600, 800, 600}, Case{2000, 800, 600}}) {
    const auto result = jpeg_decoder::decodeCovering(path, c.cover, 8192, 1 << 27);
    ASSERT_TRUE(result.image) << c.cover;
    EXPECT_EQ(result.image->widthPx(), c.width) << c.cover;
    EXPECT_EQ(result.image->heightPx(), c.height) << c.cover;
    EXPECT_TRUE(looksLike(result.image->pixel(c.width / 2, c.height / 2), kRed)) << c.cover;
    EXPECT_TRUE(result.image->isOpaque());
  }
}

// The photo is shown as the camera was held: each EXIF orientation turns or mirrors it, in
// the thumbnail decoder as in the general one.
TEST_F(JpegDecoderTest, TurnsPicturesUprightForEveryOrientation) {
  struct Case {
    int orientation;
    Rgb topLeft, topRight;
  };
  // Orientation 1 leaves the quarters as drawn, with red top-left and green top-right. Orientation
  // 6 turns the picture clockwise, so the bottom-left blue comes to the top-left and red to the
  // top-right. Orientations 5 to 8 swap width and height, so the 128 x 64 picture becomes taller
  // than wide.
  const Case cases[] = {{1, kRed, kGreen},   {2, kGreen, kRed},  {3, kWhite, kBlue},
                        {4, kBlue, kWhite},  {5, kRed, kBlue},   {6, kBlue, kRed},
                        {7, kWhite, kGreen}, {8, kGreen, kWhite}};
  const std::string plain = quartersJpeg(128, 64);
  for (const auto& c : cases) {
    const auto path =
        write("o" + std::to_string(c.orientation) + ".jpg",
              test_support::withApp1(plain, test_support::exifBlock(c.orientation, "")));
    const auto general = kit::Image::fromFile(path);
    // Asking to cover 32 sends the file through the reduced-scale thumbnail path, so both decoders
    // are checked against the same table.
    const auto thumbnail = kit::Image::fromFileCovering(path, 32);
    ASSERT_TRUE(general && thumbnail) << c.orientation;
    for (const auto& image : {*general, *thumbnail}) {
      const int w = image.widthPx(), h = image.heightPx();
      EXPECT_EQ(w > h, c.orientation < 5) << c.orientation;
      // Sampling at the quarter points lands in the middle of each coloured quarter, away from the
      // boundaries that JPEG blurs.
      EXPECT_TRUE(looksLike(image.pixel(w / 4, h / 4), c.topLeft)) << c.orientation;
      EXPECT_TRUE(looksLike(image.pixel(3 * w / 4, h / 4), c.topRight)) << c.orientation;
    }
  }
}

TEST_F(JpegDecoderTest, RefusesAClaimedHugePictureBeforeDecoding) {
  std::string bytes = solidJpeg(64, 48, kRed);
  // The frame header (FF C0, length, precision, height, width) claims 60000 x 60000.
  const auto frame = bytes.find("\xFF\xC0");
  ASSERT_NE(frame, std::string::npos);
  // 0xEA60 is 60000. It is written big-endian at the height bytes (frame + 5) and the width bytes
  // (frame + 7).
  for (std::size_t at : {frame + 5, frame + 7}) {
    bytes[at] = static_cast<char>(0xEA);
    bytes[at + 1] = static_cast<char>(0x60);
  }
  const auto path = write("huge.jpg", bytes);
  const auto result = jpeg_decoder::decodeCovering(path, 100, 8192, 1 << 27);
  EXPECT_FALSE(result.image);
  // The refusal carries the claimed size in its message. fromFileCovering gives nothing for the
  // same file.
  EXPECT_NE(result.tooLarge.find("60000 x 60000"), std::string::npos);
  EXPECT_FALSE(kit::Image::fromFileCovering(path, 100));
}

// Files that are not plain JPEGs are left to the general decoder, quietly.
TEST_F(JpegDecoderTest, LeavesWhatItCannotReadToTheGeneralDecoder) {
  const std::string good = solidJpeg(64, 48, kRed);
  const auto png = dir_.path() / "picture.png";
  ASSERT_FALSE(kit::Image::filled(40, 30, 0xFF0000FF).writePng(png));
  // The cases are a JPEG signature followed by junk, half a JPEG, an empty file, a PNG and a path
  // that does not exist. Each must give no image and no tooLarge message.
  for (const auto& path : {write("junk.jpg", "\xFF\xD8\xFF junk that is no JPEG"),
                           write("cut.jpg", good.substr(0, good.size() / 2)),
                           write("empty.jpg", ""), png, dir_.path() / "missing.jpg"}) {
    const auto result = jpeg_decoder::decodeCovering(path, 10, 8192, 1 << 27);
    EXPECT_FALSE(result.image) << path;
    EXPECT_TRUE(result.tooLarge.empty()) << path;
  }
  EXPECT_TRUE(kit::console::captured().empty());
  // The PNG still decodes the general way.
  EXPECT_TRUE(kit::Image::fromFileCovering(png, 10));
}

TEST_F(JpegDecoderTest, ReadsTheCamerasThumbnailWhenItFits) {
  // The 160 x 120 thumbnail has the same 4:3 shape as the 400 x 300 photo. A 320 x 180 photo is
  // 16:9, so the same thumbnail is refused.
  const std::string photo = quartersJpeg(400, 300);  // 4:3, as its thumbnail
  const std::string small = solidJpeg(160, 120, kGreen);
  struct Case {
    const char* name;
    std::string file;
    bool found;
    int width, height;
  };
  const Case cases[] = {
      {"camera", test_support::withApp1(photo, test_support::exifBlock(1, small)), true, 160, 120},
      {"held upright", test_support::withApp1(photo, test_support::exifBlock(6, small)), true, 120,
       160},
      {"no thumbnail", test_support::withApp1(photo, test_support::exifBlock(1, "")), false, 0, 0},
      {"no EXIF", photo, false, 0, 0},
      {"broken thumbnail",
       test_support::withApp1(photo, test_support::exifBlock(1, "\xFF\xD8\xFF\xE0 broken")), false,
       0, 0},
      {"cut-off thumbnail",
       test_support::withApp1(photo, test_support::exifBlock(1, small.substr(0, small.size() / 3))),
       false, 0, 0},
      {"letterboxed (other shape)",
       test_support::withApp1(solidJpeg(320, 180, kRed), test_support::exifBlock(1, small)), false,
       0, 0},
  };
  for (const auto& c : cases) {
    const auto thumbnail = jpeg_decoder::exifThumbnail(write("t.jpg", c.file));
    ASSERT_EQ(thumbnail.has_value(), c.found) << c.name;
    if (!thumbnail) continue;
    EXPECT_EQ(thumbnail->widthPx(), c.width) << c.name;
    EXPECT_EQ(thumbnail->heightPx(), c.height) << c.name;
    // The thumbnail is solid green while the photo's centre falls in its white quarter, so green
    // shows that the thumbnail was decoded and not the photo.
    EXPECT_TRUE(looksLike(thumbnail->pixel(c.width / 2, c.height / 2), kGreen)) << c.name;
  }
}

}  // namespace
