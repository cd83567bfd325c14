// A steady frame of an answered video call at 1170 x 2532: the video message full-screen,
// the camera tile with its shadow in a corner, the in-call pad over both. Each frame shows
// a new video picture and a new camera picture, as at 30 pictures a second; the cost is
// the main thread's drawing (the decoder and the capture worker scale their pictures
// before, VideoBench and CameraBench measure that).
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "BuildInfo.h"
#include "bench/CallPictures.h"
#include "call/AddShadow.h"
#include "kit/foundation/Bundle.h"
#include "kit/foundation/Clock.h"
#include "kit/foundation/RunLoop.h"
#include "kit/graphics/Canvas.h"
#include "kit/ui/Screen.h"
#include "kit/ui/VideoLayerView.h"
#include "kit/ui/Window.h"
#include "storyboard/CallPadLayout.h"

namespace {

constexpr kit::Size kScreen{390, 844};
constexpr double kScale = 3;

void BM_AnsweredVideoCallFrame(benchmark::State& state) {
  kit::RunLoop::main().reset(std::make_shared<kit::VirtualClock>());
  kit::Screen::main().configure(kScreen, kScale);
  kit::Image::setResourceScale(kScale);
  kit::Bundle::main().configure({build_info::kSourceResources}, build_info::kVersion,
                                build_info::kBuild);
  auto window = std::make_unique<kit::Window>();
  auto content = kit::make<kit::View>();
  window->setContentView(content);
  auto video = kit::make<kit::VideoLayerView>(kit::Screen::main().bounds());
  content->addSubview(video);
  auto tile = kit::make<kit::VideoLayerView>(kit::Rect::make(270, 60, 100, 150));
  tile->layer().setCornerRadius(12);
  addShadow(*tile);
  content->addSubview(tile);
  const kit::Size pad = CallPadLayout::padSize();
  content->addSubview(CallPadLayout::makePad(kit::Rect::make(
      (kScreen.width - pad.width) / 2, kScreen.height - pad.height - 120, pad.width, pad.height)));

  const auto videos = bench_pictures::videoPictures(*video, kScale);
  const auto cameras = bench_pictures::cameraPictures(*tile, kScale);
  if (videos.size() < 2 || cameras.size() < 2) {
    state.SkipWithError("the built-in video or the test camera gave no pictures");
    return;
  }
  kit::Canvas canvas{kScreen, kScale};
  window->render(canvas);
  int index = 0;
  for (auto _ : state) {
    video->showVideoFrame(videos[index % 2]);
    tile->showVideoFrame(cameras[index % 2]);
    ++index;
    window->render(canvas);
    benchmark::ClobberMemory();
  }
  state.SetLabel("1170x2532: video, camera tile with shadow, pad");
}
BENCHMARK(BM_AnsweredVideoCallFrame)->Unit(benchmark::kMillisecond);

}  // namespace
