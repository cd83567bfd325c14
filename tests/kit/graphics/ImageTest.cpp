#include "kit/graphics/Image.h"

#include <cairo.h>
#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "BuildInfo.h"
#include "kit/foundation/Bundle.h"
#include "kit/foundation/Console.h"
#include "tests/support/TempDir.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr std::uint32_t kOpaqueRed = 0xFFFF0000;
constexpr std::uint32_t kOpaqueGreen = 0xFF00FF00;
constexpr std::uint32_t kOpaqueBlue = 0xFF0000FF;
constexpr std::uint32_t kHalfRed = 0x80800000;  // premultiplied: alpha 128, red 128

void writeFile(const std::filesystem::path& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

cairo_status_t appendBytes(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<Bytes*>(closure)->insert(static_cast<Bytes*>(closure)->end(), data, data + length);
  return CAIRO_STATUS_SUCCESS;
}

// A 3 x 2 PNG drawn with Cairo: top row red, green, blue; bottom row half-transparent
// red, transparent, white.
Bytes makePng() {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 3, 2);
  cairo_t* cr = cairo_create(surface);
  auto dot = [cr](int x, int y, double r, double g, double b, double a) {
    cairo_set_source_rgba(cr, r, g, b, a);
    cairo_rectangle(cr, x, y, 1, 1);
    cairo_fill(cr);
  };
  dot(0, 0, 1, 0, 0, 1);
  dot(1, 0, 0, 1, 0, 1);
  dot(2, 0, 0, 0, 1, 1);
  dot(0, 1, 1, 0, 0, 128.0 / 255.0);
  dot(2, 1, 1, 1, 1, 1);
  cairo_destroy(cr);
  Bytes bytes;
  cairo_surface_write_to_png_stream(surface, appendBytes, &bytes);
  cairo_surface_destroy(surface);
  return bytes;
}

// An 8 x 4 JPEG: left half red, right half blue.
Bytes makeJpeg() {
  GdkPixbuf* pixbuf = gdk_pixbuf_new(GDK_COLORSPACE_RGB, FALSE, 8, 8, 4);
  guchar* pixels = gdk_pixbuf_get_pixels(pixbuf);
  int stride = gdk_pixbuf_get_rowstride(pixbuf);
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 8; ++x) {
      guchar* p = pixels + y * stride + x * 3;
      p[0] = x < 4 ? 255 : 0;
      p[1] = 0;
      p[2] = x < 4 ? 0 : 255;
    }
  }
  gchar* buffer = nullptr;
  gsize size = 0;
  gdk_pixbuf_save_to_buffer(pixbuf, &buffer, &size, "jpeg", nullptr, "quality", "100", nullptr);
  Bytes bytes(buffer, buffer + size);
  g_free(buffer);
  g_object_unref(pixbuf);
  return bytes;
}

// The same JPEG with an EXIF block saying "rotate 90 degrees clockwise to view"
// (orientation 6), as phone cameras write for portrait photos.
Bytes withExifOrientationSix(Bytes jpeg) {
  const Bytes app1 = {0xFF, 0xE1, 0x00, 0x22,                          // APP1, length 34
                      'E',  'x',  'i',  'f',  0x00, 0x00,              // EXIF marker
                      'M',  'M',  0x00, 0x2A, 0x00, 0x00, 0x00, 0x08,  // big-endian TIFF
                      0x00, 0x01,                                      // one IFD entry
                      0x01, 0x12, 0x00, 0x03, 0x00, 0x00, 0x00, 0x01,  // orientation, SHORT
                      0x00, 0x06, 0x00, 0x00,                          // value 6
                      0x00, 0x00, 0x00, 0x00};                         // no next IFD
  jpeg.insert(jpeg.begin() + 2, app1.begin(), app1.end());
  return jpeg;
}

// `jpeg` with its frame header claiming `width` x `height` pixels: a few bytes that ask
// a decoder for gigabytes.
Bytes withClaimedSize(Bytes jpeg, std::uint16_t width, std::uint16_t height) {
  for (std::size_t i = 0; i + 8 < jpeg.size(); ++i) {
    if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xC0) {  // start of frame: length, precision, h, w
      jpeg[i + 5] = static_cast<std::uint8_t>(height >> 8);
      jpeg[i + 6] = static_cast<std::uint8_t>(height & 0xFF);
      jpeg[i + 7] = static_cast<std::uint8_t>(width >> 8);
      jpeg[i + 8] = static_cast<std::uint8_t>(width & 0xFF);
      break;
    }
  }
  return jpeg;
}

// Channel-wise comparison with a tolerance, for lossy JPEG.
bool closeTo(std::uint32_t actual, std::uint32_t expected, int tolerance) {
  for (int shift = 0; shift < 32; shift += 8) {
    int a = static_cast<int>((actual >> shift) & 0xFF);
    int e = static_cast<int>((expected >> shift) & 0xFF);
    if (std::abs(a - e) > tolerance) return false;
  }
  return true;
}

// Counts GLib log messages (warnings, criticals) while alive.
class GLibMessageCounter {
 public:
  GLibMessageCounter() {
    previous_ = g_log_set_default_handler(
        [](const gchar*, GLogLevelFlags, const gchar*, gpointer self) {
          ++static_cast<GLibMessageCounter*>(self)->count_;
        },
        this);
  }
  ~GLibMessageCounter() { g_log_set_default_handler(previous_, nullptr); }
  GLibMessageCounter(const GLibMessageCounter&) = delete;
  GLibMessageCounter& operator=(const GLibMessageCounter&) = delete;
  int count() const { return count_; }

 private:
  GLogFunc previous_ = nullptr;
  int count_ = 0;
};

class ImageDecodeTest : public testing::Test {
 protected:
  std::filesystem::path save(const std::string& name, const Bytes& bytes) {
    auto path = dir_.path() / name;
    writeFile(path, bytes);
    return path;
  }
  test_support::TempDir dir_;
};

TEST_F(ImageDecodeTest, DecodesPngFromFileAndBytesAsPremultipliedArgb) {
  Bytes png = makePng();
  auto fromFile = kit::Image::fromFile(save("picture.png", png));
  auto fromBytes = kit::Image::fromBytes(png);
  for (const auto& image : {fromFile, fromBytes}) {
    ASSERT_TRUE(image.has_value());
    EXPECT_EQ(image->widthPx(), 3);
    EXPECT_EQ(image->heightPx(), 2);
    EXPECT_EQ(image->pixel(0, 0), kOpaqueRed);
    EXPECT_EQ(image->pixel(1, 0), kOpaqueGreen);
    EXPECT_EQ(image->pixel(2, 0), kOpaqueBlue);
    EXPECT_EQ(image->pixel(0, 1), kHalfRed);
    EXPECT_EQ(image->pixel(1, 1), 0u);
    EXPECT_EQ(image->pixel(2, 1), 0xFFFFFFFFu);
    EXPECT_EQ(image->resourceName(), "");
    EXPECT_FALSE(image->isOpaque()) << "a picture with an alpha channel";
  }
}

TEST_F(ImageDecodeTest, APictureWithAnAlphaChannelItDoesNotUseIsOpaque) {
  // Cairo writes an RGBA PNG whatever the pixels: these are all opaque.
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 4, 3);
  cairo_t* cr = cairo_create(surface);
  cairo_set_source_rgb(cr, 0.2, 0.4, 0.6);
  cairo_paint(cr);
  cairo_destroy(cr);
  Bytes png;
  cairo_surface_write_to_png_stream(surface, appendBytes, &png);
  cairo_surface_destroy(surface);
  auto image = kit::Image::fromBytes(png);
  ASSERT_TRUE(image.has_value());
  EXPECT_TRUE(image->isOpaque()) << "so that what lies under it need not be drawn";
}

TEST_F(ImageDecodeTest, DecodesJpegFromFileAndBytes) {
  Bytes jpeg = makeJpeg();
  auto fromFile = kit::Image::fromFile(save("photo.jpg", jpeg));
  auto fromBytes = kit::Image::fromBytes(jpeg);
  for (const auto& image : {fromFile, fromBytes}) {
    ASSERT_TRUE(image.has_value());
    EXPECT_EQ(image->widthPx(), 8);
    EXPECT_EQ(image->heightPx(), 4);
    EXPECT_TRUE(closeTo(image->pixel(0, 0), kOpaqueRed, 8)) << std::hex << image->pixel(0, 0);
    EXPECT_TRUE(closeTo(image->pixel(7, 3), kOpaqueBlue, 8)) << std::hex << image->pixel(7, 3);
    EXPECT_TRUE(image->isOpaque()) << "a photo has no alpha channel";
  }
  EXPECT_TRUE(kit::Image::filled(2, 2, 0xFF102030u).isOpaque());
  EXPECT_FALSE(kit::Image::filled(2, 2, 0x80102030u).isOpaque());
  EXPECT_FALSE(kit::Image::filled(0, 0, 0xFF102030u).isOpaque());
}

TEST_F(ImageDecodeTest, TurnsPhotosUprightByTheirExifOrientation) {
  auto image = kit::Image::fromBytes(withExifOrientationSix(makeJpeg()));
  ASSERT_TRUE(image.has_value());
  EXPECT_EQ(image->widthPx(), 4);
  EXPECT_EQ(image->heightPx(), 8);
  // Rotated clockwise: the red left half is now on top, the blue half at the bottom.
  EXPECT_TRUE(closeTo(image->pixel(0, 0), kOpaqueRed, 8)) << std::hex << image->pixel(0, 0);
  EXPECT_TRUE(closeTo(image->pixel(3, 7), kOpaqueBlue, 8)) << std::hex << image->pixel(3, 7);
}

TEST_F(ImageDecodeTest, UnreadableInputGivesNothingAndNoGLibWarning) {
  Bytes png = makePng();
  Bytes jpeg = makeJpeg();
  const std::string text = "caller: Mum\nlabel: mobile\n";
  struct Case {
    const char* name;
    Bytes bytes;
  };
  const std::vector<Case> cases = {
      {"empty", {}},
      {"text", Bytes(text.begin(), text.end())},
      {"garbage", Bytes(300, 0xA5)},
      {"png signature only", Bytes(png.begin(), png.begin() + 8)},
      {"truncated png", Bytes(png.begin(), png.begin() + static_cast<long>(png.size() / 2))},
      {"truncated jpeg", Bytes(jpeg.begin(), jpeg.begin() + static_cast<long>(jpeg.size() / 2))},
  };
  GLibMessageCounter glibMessages;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(kit::Image::fromBytes(c.bytes).has_value());
    EXPECT_FALSE(kit::Image::fromFile(save("input.bin", c.bytes)).has_value());
  }
  EXPECT_FALSE(kit::Image::fromFile(dir_.path() / "missing.png").has_value());
  EXPECT_FALSE(kit::Image::fromFile(dir_.path()).has_value());  // a folder, not a file
  EXPECT_EQ(glibMessages.count(), 0);
}

TEST_F(ImageDecodeTest, APictureClaimingBillionsOfPixelsIsRefusedBeforeItsPixelsAreAllocated) {
  kit::console::clearCaptured();
  Bytes huge = withClaimedSize(makeJpeg(), 60000, 60000);
  EXPECT_FALSE(kit::Image::fromBytes(huge).has_value());
  EXPECT_FALSE(kit::Image::fromFile(save("huge.jpg", huge)).has_value());
  const auto& lines = kit::console::captured();
  ASSERT_FALSE(lines.empty());
  EXPECT_NE(lines.back().find("picture too large (60000 x 60000 pixels)"), std::string::npos)
      << lines.back();
  // The same picture at its true size still decodes.
  EXPECT_TRUE(kit::Image::fromBytes(withClaimedSize(makeJpeg(), 8, 4)).has_value());
}

// A 2 x 2 bitmap of 8 bits a pixel: a file header, a 40-byte header, `paletteEntries`
// colours (entry i is grey i * 100) of which the header says `coloursUsed`, and the rows.
Bytes makeBitmap(std::uint32_t coloursUsed, std::uint32_t paletteEntries) {
  auto put = [](Bytes& bytes, std::uint32_t value, int length) {
    for (int i = 0; i < length; ++i) bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
  };
  const std::uint32_t pixelsOffset = 14 + 40 + 4 * paletteEntries;
  Bytes bitmap = {'B', 'M'};
  put(bitmap, pixelsOffset + 8, 4);
  put(bitmap, 0, 4);
  put(bitmap, pixelsOffset, 4);
  for (auto [value, length] : {std::pair{40u, 4}, {2u, 4}, {2u, 4}, {1u, 2}, {8u, 2}, {0u, 4},
                               {8u, 4}, {2835u, 4}, {2835u, 4}, {coloursUsed, 4}, {0u, 4}}) {
    put(bitmap, value, length);
  }
  for (std::uint32_t i = 0; i < paletteEntries; ++i) {
    const auto grey = static_cast<std::uint8_t>(i * 100);
    bitmap.insert(bitmap.end(), {grey, grey, grey, 0});
  }
  bitmap.insert(bitmap.end(), {1, 0, 0, 0, 0, 1, 0, 0});  // rows padded to four bytes
  return bitmap;
}

// gdk-pixbuf's BMP reader allocates what a header claims before it reads on; the fuzzer
// found both files that made it ask for gigabytes.
TEST_F(ImageDecodeTest, ABitmapClaimingMoreThanItHoldsIsRefusedBeforeItsBufferIsAllocated) {
  // "BM" and a 14-byte file header in front of a JPEG, whose first bytes then read as a
  // header length of 3.7 GB.
  Bytes giantHeader = {'B', 'M', 0xC6, 0, 0, 0, 0, 0, 0, 0, 0x36, 0, 0, 0};
  Bytes jpeg = makeJpeg();
  giantHeader.insert(giantHeader.end(), jpeg.begin(), jpeg.end());
  struct Case {
    const char* name;
    Bytes bytes;
  };
  const Case cases[] = {
      {"giant header", giantHeader},
      {"colour table of three billion entries", makeBitmap(0xBB00001A, 2)},
      {"colour table past the end of the file", makeBitmap(40, 2)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    kit::console::clearCaptured();
    EXPECT_FALSE(kit::Image::fromBytes(c.bytes).has_value());
    EXPECT_FALSE(kit::Image::fromFile(save("claims.bmp", c.bytes)).has_value());
    const auto& lines = kit::console::captured();
    ASSERT_FALSE(lines.empty());
    EXPECT_NE(lines.back().find("its header claims more than the file holds"), std::string::npos)
        << lines.back();
  }
  // The same bitmap with the colours it holds decodes, with its colours.
  auto decoded = kit::Image::fromBytes(makeBitmap(2, 2));
  ASSERT_TRUE(decoded.has_value());
  EXPECT_EQ(decoded->widthPx(), 2);
  EXPECT_EQ(decoded->pixel(0, 1), 0xFF646464u);  // the bottom row, stored first
  EXPECT_EQ(decoded->pixel(1, 1), 0xFF000000u);
}

TEST_F(ImageDecodeTest, AVeryLongPictureIsDecodedScaledToItsLongestAllowedSide) {
  // The fuzzer's file claimed 4096 x 32570 pixels in 136 bytes; a thinner one is quicker.
  auto scaled = kit::Image::fromBytes(withClaimedSize(makeJpeg(), 20000, 100));
  ASSERT_TRUE(scaled.has_value());
  EXPECT_EQ(scaled->widthPx(), 8192);
  EXPECT_EQ(scaled->heightPx(), 41);
  auto kept = kit::Image::fromBytes(withClaimedSize(makeJpeg(), 8192, 16));
  ASSERT_TRUE(kept.has_value());
  EXPECT_EQ(kept->widthPx(), 8192);
}

TEST(ImageEncodeTest, PngRoundTripKeepsEveryPixel) {
  auto original = kit::Image::fromBytes(makePng());
  ASSERT_TRUE(original.has_value());
  Bytes encoded = original->encodePng();
  ASSERT_FALSE(encoded.empty());
  auto decoded = kit::Image::fromBytes(encoded);
  ASSERT_TRUE(decoded.has_value());
  ASSERT_EQ(decoded->widthPx(), original->widthPx());
  ASSERT_EQ(decoded->heightPx(), original->heightPx());
  for (int y = 0; y < original->heightPx(); ++y) {
    for (int x = 0; x < original->widthPx(); ++x) {
      EXPECT_EQ(decoded->pixel(x, y), original->pixel(x, y)) << x << "," << y;
    }
  }
}

// Every alpha level against a spread of colour values, written straight into a surface
// the way drawing leaves it (premultiplied), and a frame-sized opaque RGB24 surface:
// undoing the premultiplication for the file and redoing it on load gives the same words.
TEST(ImageEncodeTest, EveryAlphaLevelAndOpaqueFramesSurviveTheRoundTrip) {
  struct Case {
    const char* name;
    cairo_format_t format;
    int width, height;
  };
  for (const auto& c : {Case{"every alpha", CAIRO_FORMAT_ARGB32, 256, 64},
                        Case{"opaque frame", CAIRO_FORMAT_RGB24, 1170, 120}}) {
    SCOPED_TRACE(c.name);
    cairo_surface_t* surface = cairo_image_surface_create(c.format, c.width, c.height);
    unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    auto expected = [&c](int x, int y) -> std::uint32_t {
      const std::uint32_t alpha = c.format == CAIRO_FORMAT_RGB24 ? 255 : x;
      auto channel = [alpha](std::uint32_t value) { return value * alpha / 255; };
      return alpha << 24 | channel(y * 4 % 256) << 16 | channel(255 - y) << 8 | channel(x);
    };
    for (int y = 0; y < c.height; ++y) {
      auto* row = reinterpret_cast<std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
      for (int x = 0; x < c.width; ++x) row[x] = expected(x % 256, y);
    }
    cairo_surface_mark_dirty(surface);
    auto image = kit::Image::fromSurface(surface, 1);
    cairo_surface_destroy(surface);

    auto decoded = kit::Image::fromBytes(image.encodePng());
    ASSERT_TRUE(decoded.has_value());
    ASSERT_EQ(decoded->widthPx(), c.width);
    ASSERT_EQ(decoded->heightPx(), c.height);
    int mismatches = 0;
    for (int y = 0; y < c.height; ++y) {
      for (int x = 0; x < c.width; ++x) {
        if (decoded->pixel(x, y) != expected(x % 256, y) && ++mismatches <= 5) {
          ADD_FAILURE() << x << "," << y << ": " << std::hex << decoded->pixel(x, y) << " not "
                        << expected(x % 256, y);
        }
      }
    }
    EXPECT_EQ(mismatches, 0);
  }
}

TEST(ImageEncodeTest, WritePngReplacesTheFileWithAReadablePicture) {
  test_support::TempDir dir;
  auto path = dir.path() / "hang.png";
  writeFile(path, Bytes{'o', 'l', 'd'});
  ASSERT_FALSE(kit::Image::filled(5, 4, kOpaqueGreen).writePng(path).has_value());
  auto back = kit::Image::fromFile(path);
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(back->widthPx(), 5);
  EXPECT_EQ(back->pixel(4, 3), kOpaqueGreen);
  // Nothing but the picture is left behind in the folder.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

TEST(ImageEncodeTest, WritePngIntoAMissingFolderReportsAnError) {
  test_support::TempDir dir;
  auto error = kit::Image::filled(2, 2, kOpaqueRed).writePng(dir.path() / "no" / "such.png");
  EXPECT_TRUE(error.has_value());
}

TEST(ImageGeometryTest, SizeInPointsIsPixelsDividedByScale) {
  struct Case {
    int widthPx, heightPx;
    double scale;
    kit::Size points;
  };
  const Case cases[] = {
      {6, 9, 1, {6, 9}},           {6, 9, 2, {3, 4.5}}, {6, 9, 3, {2, 3}},
      {1170, 2532, 3, {390, 844}}, {6, 9, 0, {6, 9}},  // a meaningless scale counts as 1 rather
                                                       // than dividing by zero
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.scale);
    auto image = kit::Image::filled(c.widthPx, c.heightPx, kOpaqueRed, c.scale);
    EXPECT_EQ(image.size(), c.points);
  }
}

TEST(ImageGeometryTest, PixelsOutsideThePictureReadAsTransparent) {
  auto image = kit::Image::filled(2, 2, kOpaqueBlue);
  EXPECT_EQ(image.pixel(1, 1), kOpaqueBlue);
  EXPECT_EQ(image.pixel(2, 0), 0u);
  EXPECT_EQ(image.pixel(0, -1), 0u);
}

TEST(ImageGeometryTest, CopiesShareTheSurface) {
  auto image = kit::Image::filled(2, 2, kOpaqueBlue, 2);
  kit::Image copy = image;
  EXPECT_EQ(copy.surface(), image.surface());
  auto wrapped = kit::Image::fromSurface(image.surface(), 3);
  EXPECT_EQ(wrapped.surface(), image.surface());
  EXPECT_EQ(wrapped.size(), (kit::Size{2.0 / 3, 2.0 / 3}));
}

// Points the bundle at a scratch resources folder and restores the source tree's one.
class ImageResourceTest : public testing::Test {
 protected:
  void SetUp() override {
    if (const char* value = std::getenv("QUIBO_RESOURCES")) savedResourcesVariable_ = value;
    unsetenv("QUIBO_RESOURCES");
    std::filesystem::create_directories(dir_.path() / "images");
    kit::Bundle::main().configure({dir_.path()}, build_info::kVersion, build_info::kBuild);
    addPng("button.png", 10);
    addPng("button@2x.png", 20);
    addPng("button@3x.png", 30);
    addPng("badge@2x.png", 20);
    addPng("plain.png", 10);
  }
  void TearDown() override {
    kit::Bundle::main().configure({build_info::kSourceResources}, build_info::kVersion,
                                  build_info::kBuild);
    if (!savedResourcesVariable_.empty())
      setenv("QUIBO_RESOURCES", savedResourcesVariable_.c_str(), 1);
    kit::Image::setResourceScale(savedScale_);
  }
  void addPng(const std::string& name, int sidePx) {
    writeFile(dir_.path() / "images" / name,
              kit::Image::filled(sidePx, sidePx, kOpaqueRed).encodePng());
  }

  test_support::TempDir dir_;
  std::string savedResourcesVariable_;
  double savedScale_ = kit::Image::resourceScale();
};

TEST_F(ImageResourceTest, PrefersTheVariantForTheScreenScale) {
  struct Case {
    const char* name;
    double screenScale;
    int expectedWidthPx;
    double expectedScale;
  };
  const Case cases[] = {
      {"button", 3, 30, 3}, {"button", 2, 20, 2}, {"button", 1, 10, 1},
      {"badge", 3, 20, 2},  {"badge", 1, 20, 2},  {"plain", 3, 10, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(c.screenScale));
    kit::Image::setResourceScale(c.screenScale);
    auto image = kit::Image::resource(c.name);
    ASSERT_TRUE(image.has_value());
    EXPECT_EQ(image->widthPx(), c.expectedWidthPx);
    EXPECT_EQ(image->scale(), c.expectedScale);
    EXPECT_EQ(image->size(), (kit::Size{10, 10}));
    EXPECT_EQ(image->resourceName(), c.name);
  }
}

// Vector resources: a name without a PNG is drawn from icons/ or images/ at the screen's
// scale, sized by the SVG's width and height or, without them, by its viewBox.
TEST_F(ImageResourceTest, DrawsSvgResourcesAtTheScreenScale) {
  const std::string disc = R"(<circle cx="12" cy="12" r="12" fill="#00ff00"/></svg>)";
  auto addSvg = [this](const std::string& folder, const std::string& name, const std::string& svg) {
    std::filesystem::create_directories(dir_.path() / folder);
    std::ofstream(dir_.path() / folder / (name + ".svg")) << svg;
  };
  addSvg("icons", "ic_sized",
         R"(<svg xmlns="http://www.w3.org/2000/svg" width="30" )"
         R"(height="20" viewBox="0 0 24 24">)" +
             disc);
  addSvg("icons", "ic_boxed",
         R"(<svg xmlns="http://www.w3.org/2000/svg" )"
         R"(viewBox="0 0 24 24">)" +
             disc);
  addSvg("images", "im_drawn",
         R"(<svg xmlns="http://www.w3.org/2000/svg" width="24" )"
         R"(height="24">)" +
             disc);
  addSvg("icons", "button",
         R"(<svg xmlns="http://www.w3.org/2000/svg" width="99" )"
         R"(height="99">)" +
             disc);
  addSvg("icons", "ic_broken", "<svg");
  struct Case {
    const char* name;
    double screenScale;
    kit::Size points;
  };
  const Case cases[] = {
      {"ic_sized", 3, {30, 20}}, {"ic_sized", 1, {30, 20}}, {"ic_boxed", 2, {24, 24}},
      {"im_drawn", 3, {24, 24}}, {"button", 3, {10, 10}},  // the PNG wins over the SVG
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(c.screenScale));
    kit::Image::setResourceScale(c.screenScale);
    auto image = kit::Image::resource(c.name);
    ASSERT_TRUE(image.has_value());
    EXPECT_EQ(image->size(), c.points);
    EXPECT_EQ(image->resourceName(), c.name);
  }
  kit::Image::setResourceScale(3);
  auto drawn = kit::Image::resource("im_drawn");
  ASSERT_TRUE(drawn.has_value());
  EXPECT_EQ(drawn->widthPx(), 72);
  EXPECT_EQ(drawn->pixel(36, 36), kOpaqueGreen);  // the disc's centre
  EXPECT_EQ(drawn->pixel(0, 0), 0u);              // transparent outside it
  EXPECT_FALSE(kit::Image::resource("ic_broken").has_value());
}

// An icon drawn ahead of time: its picture for the screen's exact scale is loaded (from
// icons/); at a scale it has no picture for, the SVG is drawn rather than a picture
// resampled.
TEST_F(ImageResourceTest, IconPicturesForTheExactScaleWinOverTheirSvg) {
  std::filesystem::create_directories(dir_.path() / "icons");
  std::ofstream(dir_.path() / "icons" / "ic_star.svg")
      << R"(<svg xmlns="http://www.w3.org/2000/svg" width="10" height="10">)"
         R"(<rect width="10" height="10" fill="#00ff00"/></svg>)";
  writeFile(dir_.path() / "icons" / "ic_star@3x.png",
            kit::Image::filled(30, 30, kOpaqueRed).encodePng());
  struct Case {
    double screenScale;
    std::uint32_t colour;
    double imageScale;
  };
  for (const auto& c :
       {Case{3, kOpaqueRed, 3}, Case{2, kOpaqueGreen, 2}, Case{1, kOpaqueGreen, 1}}) {
    SCOPED_TRACE(c.screenScale);
    kit::Image::setResourceScale(c.screenScale);
    auto image = kit::Image::resource("ic_star");
    ASSERT_TRUE(image.has_value());
    EXPECT_EQ(image->pixel(5, 5), c.colour);
    EXPECT_EQ(image->scale(), c.imageScale);
    EXPECT_EQ(image->size(), (kit::Size{10, 10}));
  }
}

TEST_F(ImageResourceTest, AnUnusableResourceScaleIsIgnored) {
  kit::Image::setResourceScale(2);
  for (double unusable : {0.0, -3.0, std::nan("")}) {
    kit::Image::setResourceScale(unusable);
    EXPECT_EQ(kit::Image::resourceScale(), 2) << unusable;
  }
  EXPECT_EQ(kit::Image::resource("button")->scale(), 2);
}

TEST_F(ImageResourceTest, MissingOrUnsafeNamesGiveNothing) {
  std::filesystem::create_directories(dir_.path() / "secret");
  addPng("../secret/key.png", 10);
  for (const char* name : {"absent", "", "../secret/key", "/etc/passwd"}) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(kit::Image::resource(name).has_value());
  }
}

TEST_F(ImageResourceTest, NamedImageOfAMissingResourceStopsTheApp) {
  EXPECT_EQ(kit::Image::named("button").resourceName(), "button");
  // The console is quiet in tests; the dying process echoes its last line for the check.
  EXPECT_EXIT(
      {
        kit::console::setEcho(true);
        kit::Image::named("absent");
      },
      [](int status) { return !(WIFEXITED(status) && WEXITSTATUS(status) == 0); },
      "missing image resource absent");
}

// The packaged pictures: every PNG decodes, and a @3x file is exactly three times its
// plain sibling, so both give the same size in points.
TEST(PackagedImagesTest, EveryPictureDecodesAndItsVariantsAgreeInPoints) {
  const auto folder = std::filesystem::path(build_info::kSourceResources) / "images";
  int checked = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    const auto path = entry.path();
    const auto stem = path.stem().string();
    if (path.extension() != ".png" || stem.ends_with("@3x")) continue;
    SCOPED_TRACE(path.filename().string());
    auto plain = kit::Image::fromFile(path);
    ASSERT_TRUE(plain.has_value());
    ++checked;
    const auto dense = folder / (stem + "@3x.png");
    if (!std::filesystem::exists(dense)) continue;
    auto variant = kit::Image::fromFile(dense, 3);
    ASSERT_TRUE(variant.has_value());
    EXPECT_EQ(variant->size(), plain->size());
  }
  EXPECT_GT(checked, 0) << "no pictures in " << folder;
}

}  // namespace
