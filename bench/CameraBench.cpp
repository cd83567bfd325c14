// The per-picture cost of the camera preview on the capture worker: the test camera's
// picture, and its conversion and scaling to the size the preview draws it at. Sizes:
// the video screens' tile (about 90 x 160 points at scale 3, aspect fill: 360 x 480
// pixels of a 480 x 640 picture) and a full-screen preview at 1170 x 2532 (1899 x 2532);
// a landscape 640 x 480 YUYV webcam fills the same tile at 640 x 480 and the screen at
// 3376 x 2532.
// A camera at 30 pictures a second leaves 33 ms a picture.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "kit/media/CameraFrameConverter.h"
#include "kit/media/TestCameraPicture.h"

namespace {

namespace picture = kit::media::test_camera_picture;

kit::media::CameraFrame webcamYuyv() {
  kit::media::CameraFrame frame{{640, 480}, kit::media::CameraPixelFormat::yuyv, 1280, {}};
  frame.bytes.resize(1280 * 480);
  for (std::size_t i = 0; i < frame.bytes.size(); ++i)
    frame.bytes[i] = static_cast<std::uint8_t>(i * 7);
  return frame;
}

void BM_TestCameraPicture(benchmark::State& state) {
  double t = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(picture::render(kit::media::CameraPosition::front, t));
    t += 1.0 / 30;
  }
}
BENCHMARK(BM_TestCameraPicture)->Unit(benchmark::kMicrosecond);

void BM_TestCameraToPreview(benchmark::State& state) {
  const kit::PixelSize target{static_cast<int>(state.range(0)), static_cast<int>(state.range(1))};
  double t = 0;
  for (auto _ : state) {
    auto frame = picture::render(kit::media::CameraPosition::front, t);
    benchmark::DoNotOptimize(kit::media::convertCameraFrame(frame, target, 3));
    t += 1.0 / 30;
  }
}
BENCHMARK(BM_TestCameraToPreview)
    ->Args({360, 480})
    ->Args({1899, 2532})
    ->Unit(benchmark::kMicrosecond);

void BM_WebcamYuyvToPreview(benchmark::State& state) {
  const kit::PixelSize target{static_cast<int>(state.range(0)), static_cast<int>(state.range(1))};
  const auto frame = webcamYuyv();
  for (auto _ : state) benchmark::DoNotOptimize(kit::media::convertCameraFrame(frame, target, 3));
}
BENCHMARK(BM_WebcamYuyvToPreview)
    ->Args({640, 480})
    ->Args({3376, 2532})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
