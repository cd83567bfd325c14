// Drawing costs of a typical call screen at 1170 x 2532 pixels (390 x 844 points at
// scale 3): a full-screen picture, a dark blur over it, ten labels and three buttons.
// The frame budget is 8 ms on one core.
#include <benchmark/benchmark.h>
#include <cairo.h>

#include <cmath>
#include <cstdint>
#include <string>

#include "kit/graphics/Canvas.h"
#include "kit/graphics/ScaledImageCache.h"
#include "kit/graphics/ShadowMaskCache.h"

namespace {

constexpr kit::Size kScreen{390, 844};
constexpr double kScale = 3;
const kit::Rect kScreenRect{{0, 0}, kScreen};

// A photo-sized picture with smooth gradients and some fine detail.
kit::Image makePhoto(int width, int height) {
  kit::Image photo = kit::Image::filled(width, height, 0);
  cairo_surface_t* surface = photo.surface();
  cairo_surface_flush(surface);
  unsigned char* data = cairo_image_surface_get_data(surface);
  int stride = cairo_image_surface_get_stride(surface);
  for (int y = 0; y < height; ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
    for (int x = 0; x < width; ++x) {
      auto r = static_cast<std::uint32_t>(255 * x / width);
      auto g = static_cast<std::uint32_t>(255 * y / height);
      auto b = static_cast<std::uint32_t>(128 + 127 * std::sin(x * 0.05) * std::cos(y * 0.03));
      row[x] = 0xFF000000u | r << 16 | g << 8 | b;
    }
  }
  cairo_surface_mark_dirty(surface);
  return photo;
}

const kit::Image& photo() {
  static kit::Image image = makePhoto(1536, 2048);
  return image;
}

const kit::Image& screenBackdrop() {
  static kit::Image image = makePhoto(1170, 2532);
  return image;
}

// Changes one pixel so that the next blur cannot come from the cache (flush first, as
// Cairo requires before touching pixels directly).
void touch(const kit::Image& image, int step) {
  cairo_surface_flush(image.surface());
  auto* data = reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(image.surface()));
  data[step % image.widthPx()] ^= 0x00010101u;
  cairo_surface_mark_dirty(image.surface());
}

void drawLabels(kit::Canvas& canvas) {
  static const char* const texts[] = {
      "Anna Maria", "mobile", "00:42",           "Remind Me",      "Message",
      "Decline",    "Accept", "slide to answer", "Quibo Audio...", "Call from \U0001F4DE Anna"};
  for (int i = 0; i < 10; ++i) {
    kit::TextStyle style;
    style.font = kit::Font::system(i == 0 ? 34 : 15 + i % 3,
                                   i == 0 ? kit::FontWeight::light : kit::FontWeight::regular);
    style.color = kit::Color::whiteColor();
    style.alignment = kit::TextAlignment::center;
    style.adjustsFontSizeToFitWidth = i == 0;
    style.shadowColor = i < 2 ? kit::Color::black().withAlpha(0.3) : kit::Color::clear();
    canvas.drawText(texts[i], kit::Rect::make(20, 80 + i * 60, 350, 44), style);
  }
}

void drawButtons(kit::Canvas& canvas, const kit::Image& icon) {
  for (int i = 0; i < 3; ++i) {
    auto rect = kit::Rect::make(45 + i * 115, 700, 70, 70);
    canvas.drawShadow(rect, 35, kit::Color::black().withAlpha(0.4), {0, 2}, 8);
    canvas.fillEllipse(rect, i == 0 ? kit::Color::systemRed() : kit::Color::systemGreen());
    canvas.drawImage(icon, rect.inset(kit::EdgeInsets::all(18)), kit::ContentMode::aspectFit,
                     kit::Color::whiteColor());
  }
}

void BM_FullScreenPictureAspectFill(benchmark::State& state) {
  kit::Canvas canvas(kScreen, kScale);
  for (auto _ : state) {
    canvas.drawImage(photo(), kScreenRect, kit::ContentMode::aspectFill);
  }
}
BENCHMARK(BM_FullScreenPictureAspectFill)->Unit(benchmark::kMillisecond);

// The one-off cost of the pre-scaled copy (paid on the first frame only).
void BM_FullScreenPictureFirstFrame(benchmark::State& state) {
  kit::Canvas canvas(kScreen, kScale);
  for (auto _ : state) {
    kit::ScaledImageCache::shared().clear();
    canvas.drawImage(photo(), kScreenRect, kit::ContentMode::aspectFill);
  }
}
BENCHMARK(BM_FullScreenPictureFirstFrame)->Unit(benchmark::kMillisecond);

// A backdrop seen for the first time: hash, shrink, blur, enlarge.
void BM_BlurFullScreenBackdrop(benchmark::State& state) {
  int step = 0;
  for (auto _ : state) {
    touch(screenBackdrop(), ++step);
    benchmark::DoNotOptimize(kit::blurImage(screenBackdrop(), 30 * kScale));
  }
}
BENCHMARK(BM_BlurFullScreenBackdrop)->Unit(benchmark::kMillisecond);

// The same backdrop again: only the content hash.
void BM_BlurFullScreenBackdropCached(benchmark::State& state) {
  for (auto _ : state) {
    benchmark::DoNotOptimize(kit::blurImage(screenBackdrop(), 30 * kScale));
  }
}
BENCHMARK(BM_BlurFullScreenBackdropCached)->Unit(benchmark::kMillisecond);

void BM_TenLabels(benchmark::State& state) {
  kit::Canvas canvas(kScreen, kScale);
  for (auto _ : state) drawLabels(canvas);
}
BENCHMARK(BM_TenLabels)->Unit(benchmark::kMillisecond);

// A whole ringing frame: picture, blurred backdrop with a dark tint, labels, buttons.
void BM_CallScreenFrame(benchmark::State& state) {
  kit::Canvas canvas(kScreen, kScale);
  kit::Image icon = makePhoto(96, 96);
  kit::blurImage(screenBackdrop(), 30 * kScale);  // seen before: the blur view keeps it
  for (auto _ : state) {
    canvas.drawImage(photo(), kScreenRect, kit::ContentMode::aspectFill);
    canvas.drawImage(kit::blurImage(screenBackdrop(), 30 * kScale), kScreenRect);
    canvas.fillRect(kScreenRect, kit::Color::black().withAlpha(0.45));
    drawLabels(canvas);
    drawButtons(canvas, icon);
  }
}
BENCHMARK(BM_CallScreenFrame)->Unit(benchmark::kMillisecond);

// A home card's soft shadow seen for the first time (mask built, then composited): the
// first frame pays this once per card size.
void BM_CardShadowFirstFrame(benchmark::State& state) {
  kit::Canvas canvas(kScreen, kScale);
  const kit::Rect card = kit::Rect::make(10, 120, 370, 170);
  for (auto _ : state) {
    kit::ShadowMaskCache::shared().clear();
    canvas.drawShadow(card, 12, kit::Color::black().withAlpha(0.3), {0, 2}, 6);
  }
}
BENCHMARK(BM_CardShadowFirstFrame)->Unit(benchmark::kMillisecond);

// Encoding a whole frame as PNG (every screenshot a script writes).
void BM_EncodeFramePng(benchmark::State& state) {
  kit::Canvas canvas(kScreen, kScale);
  canvas.drawImage(photo(), kScreenRect, kit::ContentMode::aspectFill);
  drawLabels(canvas);
  const kit::Image frame = canvas.snapshot();
  for (auto _ : state) benchmark::DoNotOptimize(frame.encodePng());
}
BENCHMARK(BM_EncodeFramePng)->Unit(benchmark::kMillisecond);

}  // namespace
