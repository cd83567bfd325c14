#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "kit/foundation/Clock.h"
#include "kit/foundation/Console.h"
#include "kit/foundation/RunLoop.h"
#include "kit/graphics/Image.h"
#include "kit/systemui/ThumbnailLoader.h"
#include "tests/support/ExifJpeg.h"
#include "tests/support/TempDir.h"

namespace {

using kit::AssetKind;
using kit::ThumbnailLoader;

std::uint32_t crc32(const std::string& bytes) {
  std::uint32_t crc = 0xFFFFFFFFu;
  for (unsigned char c : bytes) {
    crc ^= c;
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

std::string bigEndian(std::uint32_t value) {
  return {static_cast<char>(value >> 24), static_cast<char>(value >> 16),
          static_cast<char>(value >> 8), static_cast<char>(value)};
}

// A PNG that claims `width` x `height` pixels in a few dozen bytes.
std::string claimingPng(std::uint32_t width, std::uint32_t height) {
  std::string ihdr = "IHDR" + bigEndian(width) + bigEndian(height);
  ihdr += std::string("\x08\x02\x00\x00\x00", 5);  // 8-bit RGB
  const std::string idat = std::string("IDAT\x78\x9c\x03\x00\x00\x00\x00\x01", 12);
  return std::string("\x89PNG\r\n\x1a\n", 8) + bigEndian(13) + ihdr + bigEndian(crc32(ihdr)) +
         bigEndian(8) + idat + bigEndian(crc32(idat));
}

class ThumbnailLoaderTest : public testing::Test {
 protected:
  void SetUp() override {
    kit::RunLoop::main().reset(std::make_shared<kit::VirtualClock>());
    kit::console::clearCaptured();
  }
  std::filesystem::path write(const std::string& name, const std::string& bytes) {
    const auto path = dir_.path() / name;
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }
  /// Requests every file and waits for the answers.
  std::map<std::string, std::optional<kit::Image>> load(
      ThumbnailLoader& loader,
      const std::vector<std::pair<std::filesystem::path, AssetKind>>& files) {
    std::map<std::string, std::optional<kit::Image>> answers;
    for (const auto& [path, kind] : files) {
      loader.request(path, kind,
                     [&answers, name = path.filename().string()](
                         const std::optional<kit::Image>& image) { answers[name] = image; });
    }
    loader.waitUntilIdle();
    kit::RunLoop::main().advance(0);
    return answers;
  }
  test_support::TempDir dir_{"quibo-thumbnails"};
};

TEST_F(ThumbnailLoaderTest, MakesSquareThumbnailsAndSkipsWhatDoesNotDecode) {
  const auto wide = dir_.path() / "wide.png";
  ASSERT_FALSE(kit::Image::filled(300, 100, 0xFF00FF00).writePng(wide));
  const auto bytes = kit::Image::filled(200, 200, 0xFF112233).encodePng();
  const auto truncated =
      write("truncated.png", std::string(bytes.begin(), bytes.begin() + 60));  // header only
  const auto junk = write("junk.jpg", std::string(3000, '\x5a'));
  const auto huge = write("huge.png", claimingPng(30000, 30000));
  const auto empty = write("empty.png", "");
  const auto brokenVideo = write("broken.mp4", "not a video");
  const std::filesystem::path clip = std::filesystem::path(QUIBO_TEST_DATA) / "clip.mp4";

  auto loader = ThumbnailLoader::make(60, 2.0, 50);
  const auto answers = load(*loader, {{wide, AssetKind::photo},
                                      {truncated, AssetKind::photo},
                                      {junk, AssetKind::photo},
                                      {huge, AssetKind::photo},
                                      {empty, AssetKind::photo},
                                      {brokenVideo, AssetKind::video},
                                      {clip, AssetKind::video}});
  ASSERT_EQ(answers.size(), 7u);
  for (const auto& name : {"wide.png", "clip.mp4"}) {
    const auto& thumbnail = answers.at(name);
    ASSERT_TRUE(thumbnail) << name;
    EXPECT_EQ(thumbnail->widthPx(), 60) << name;
    EXPECT_EQ(thumbnail->heightPx(), 60) << name;
    EXPECT_DOUBLE_EQ(thumbnail->scale(), 2.0);
  }
  EXPECT_EQ(answers.at("wide.png")->pixel(30, 30), 0xFF00FF00u);
  for (const auto& name : {"junk.jpg", "huge.png", "empty.png", "broken.mp4"}) {
    EXPECT_FALSE(answers.at(name)) << name;
  }
  // Decoded whole (the chosen photo), a picture cut off in its pixels is refused; a
  // thumbnail, scaled by the loader, may show its missing rows blank.
  EXPECT_FALSE(kit::Image::fromFile(truncated));
  const auto lines = kit::console::captured();
  EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& line) {
    return line.find("huge.png") != std::string::npos &&
           line.find("too large") != std::string::npos;
  }));

  // Made once: the second request answers at once from the cache, failures included.
  int answered = 0;
  for (const auto& path : {wide, junk}) {
    loader->request(path, AssetKind::photo, [&](const std::optional<kit::Image>&) { ++answered; });
  }
  EXPECT_EQ(answered, 2);
}

TEST_F(ThumbnailLoaderTest, CancelledRequestsAreNeverAnsweredAndAGoneLoaderAnswersNothing) {
  std::vector<std::filesystem::path> files;
  for (int i = 0; i < 20; ++i) {
    files.push_back(dir_.path() / ("p" + std::to_string(i) + ".png"));
    ASSERT_FALSE(
        kit::Image::filled(64, 64, 0xFF000000u + static_cast<unsigned>(i)).writePng(files.back()));
  }
  int answered = 0;
  {
    auto loader = ThumbnailLoader::make(32, 1.0, 50);
    for (const auto& file : files) {
      loader->request(file, AssetKind::photo,
                      [&](const std::optional<kit::Image>&) { ++answered; });
    }
    loader->cancelPending();
    loader->waitUntilIdle();
  }  // the loader goes with answers still queued on the main loop
  kit::RunLoop::main().advance(0);
  EXPECT_EQ(answered, 0);
}

// The grid's first paint: a camera JPEG answers first with its EXIF thumbnail (green here),
// then with the photo decoded (red); a broken EXIF thumbnail falls back to the decode
// alone; a PNG has no preview. Only the decoded thumbnail is kept.
TEST_F(ThumbnailLoaderTest, PreviewsComeFirstAndTheDecodedPhotoReplacesThem) {
  const auto solid = [](std::uint8_t r, std::uint8_t g, std::uint8_t b, int w, int h) {
    return test_support::patternJpeg(w, h, [=](int, int) { return test_support::Rgb{r, g, b}; });
  };
  const std::string photo = solid(230, 20, 20, 400, 300);
  const std::string small = solid(20, 230, 20, 160, 120);
  const auto camera =
      write("camera.jpg", test_support::withApp1(photo, test_support::exifBlock(1, small)));
  const auto broken =
      write("broken.jpg",
            test_support::withApp1(photo, test_support::exifBlock(1, "\xFF\xD8 not a jpeg")));
  const auto png = dir_.path() / "plain.png";
  ASSERT_FALSE(kit::Image::filled(400, 300, 0xFFE61414).writePng(png));

  const auto isGreen = [](const kit::Image& image) {
    return (image.pixel(10, 10) >> 8 & 0xFF) > 150;
  };
  auto loader = ThumbnailLoader::make(60, 1.0, 50);
  loader->setShowsPreviews(true);
  std::map<std::string, std::vector<bool>> greens;  // per file, each answer green or not
  for (const auto& path : {camera, broken, png}) {
    loader->request(path, AssetKind::photo,
                    [&greens, name = path.filename().string(),
                     isGreen](const std::optional<kit::Image>& image) {
                      ASSERT_TRUE(image);
                      EXPECT_EQ(image->widthPx(), 60);
                      greens[name].push_back(isGreen(*image));
                    });
  }
  loader->waitUntilIdle();
  kit::RunLoop::main().advance(0);

  // Two workers may finish the photo before its preview is handed over: the preview is then
  // dropped, never shown over the photo.
  const auto& cameraAnswers = greens.at("camera.jpg");
  ASSERT_FALSE(cameraAnswers.empty());
  EXPECT_FALSE(cameraAnswers.back());
  if (cameraAnswers.size() == 2) {
    EXPECT_TRUE(cameraAnswers.front());
  }
  EXPECT_LE(cameraAnswers.size(), 2u);
  EXPECT_EQ(greens.at("broken.jpg"), std::vector<bool>{false});
  EXPECT_EQ(greens.at("plain.png"), std::vector<bool>{false});
  std::optional<kit::Image> kept;
  ASSERT_TRUE(loader->cached(camera, kept) && kept);
  EXPECT_FALSE(isGreen(*kept));

  // Made on its own, the preview is the camera's thumbnail filling the square.
  const auto preview = ThumbnailLoader::makePreview(camera, AssetKind::photo, 60, 60, 1.0);
  ASSERT_TRUE(preview);
  EXPECT_TRUE(isGreen(*preview));
  EXPECT_FALSE(ThumbnailLoader::makePreview(broken, AssetKind::photo, 60, 60, 1.0));
}

}  // namespace
