// The video message pipeline: decoding a phone-sized H.264 clip against real time, the
// memory of a message looping a hundred times, and the cost of a full-screen video frame
// at 1170 x 2532 (scaling one decoded picture to the screen, and drawing it).
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <unistd.h>

#include <fstream>
#include <memory>
#include <variant>

#include "kit/foundation/Clock.h"
#include "kit/foundation/RunLoop.h"
#include "kit/graphics/Canvas.h"
#include "kit/media/AudioEventLog.h"
#include "kit/media/AudioOutput.h"
#include "kit/media/RecordingAudioOutput.h"
#include "kit/media/VideoDecoder.h"
#include "kit/media/VideoPlayer.h"
#include "kit/ui/Screen.h"
#include "kit/ui/VideoLayerView.h"
#include "kit/ui/Window.h"
#include "model/QBVideoRecord.h"

namespace {
using kit::media::VideoDecoder;

constexpr kit::Size kScreen{390, 844};
constexpr double kScale = 3;

std::unique_ptr<VideoDecoder> openDecoder(const std::filesystem::path& path) {
  auto opened = VideoDecoder::openFile(path);
  if (auto* decoder = std::get_if<std::unique_ptr<VideoDecoder>>(&opened)) {
    return std::move(*decoder);
  }
  return nullptr;
}

/// Decodes every frame at `size` (the source size when empty); returns the count.
int decodeAll(VideoDecoder& decoder, kit::PixelSize size) {
  decoder.setTargetSize(size);
  decoder.start();
  int frames = 0;
  while (auto frame = decoder.pop(VideoDecoder::Wait::forData)) {
    benchmark::DoNotOptimize(frame->image.surface());
    ++frames;
  }
  return frames;
}

// Built-in video 1: 720 x 1280, 30 frames a second, H.264 High, 11.9 s. Process CPU time,
// so the decoder's worker thread is counted; the codec runs on one thread.
void BM_DecodeVideo720p(benchmark::State& state) {
  const auto path = QBVideoRecord::builtIn(0).url();
  double seconds = 0;
  for (auto _ : state) {
    auto decoder = openDecoder(path);
    if (!decoder) {
      state.SkipWithError("resources/videos/video_1.mp4 cannot be opened");
      return;
    }
    seconds = decoder->duration();
    benchmark::DoNotOptimize(decodeAll(*decoder, {720, 1280}));
  }
  state.counters["video_seconds"] = seconds;
  // Seconds of video decoded per second of CPU: the goal is at least 4.
  state.counters["times_real_time"] = benchmark::Counter(
      static_cast<double>(state.iterations()) * seconds, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_DecodeVideo720p)
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// One full-screen frame of the call: the decoded 720 x 1280 picture scaled and converted
// to 1424 x 2532 (aspect-fill of 390 x 844 points at 3x), per frame, on the worker.
void BM_DecodeAndScaleToFullScreen(benchmark::State& state) {
  const auto path = QBVideoRecord::builtIn(0).url();
  int frames = 0;
  for (auto _ : state) {
    auto decoder = openDecoder(path);
    if (!decoder) {
      state.SkipWithError("resources/videos/video_1.mp4 cannot be opened");
      return;
    }
    frames += decodeAll(*decoder, {1424, 2532});
  }
  state.counters["ms_per_frame"] = benchmark::Counter(
      frames / 1000.0, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_DecodeAndScaleToFullScreen)
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// Drawing the screen while a full-screen video plays: each frame a new picture is shown
// in the video view, and the window renders what changed (all of it).
void BM_FullScreenVideoFrame(benchmark::State& state) {
  kit::RunLoop::main().reset(std::make_shared<kit::VirtualClock>());
  kit::Screen::main().configure(kScreen, kScale);
  auto decoder = openDecoder(QBVideoRecord::builtIn(0).url());
  if (!decoder) {
    state.SkipWithError("resources/videos/video_1.mp4 cannot be opened");
    return;
  }
  auto window = std::make_unique<kit::Window>();
  auto content = kit::make<kit::View>();
  window->setContentView(content);
  auto video = std::make_shared<kit::VideoLayerView>(kit::Screen::main().bounds());
  content->addSubview(video);
  decoder->setTargetSize(video->videoFramePixelSize(decoder->displaySize()), kScale);
  decoder->start();
  std::vector<kit::Image> frames;
  for (int i = 0; i < 2; ++i) frames.push_back(decoder->pop(VideoDecoder::Wait::forData)->image);
  kit::Canvas canvas{kScreen, kScale};
  window->render(canvas);
  int index = 0;
  for (auto _ : state) {
    video->showVideoFrame(frames[index++ % 2]);
    window->render(canvas);
    benchmark::ClobberMemory();
  }
  state.SetLabel("1170x2532, a new 1424x2532 video picture every frame");
}
BENCHMARK(BM_FullScreenVideoFrame)->Unit(benchmark::kMillisecond);

// Bytes the program has allocated and not freed (heap and mapped blocks): unlike the
// resident size, it does not move with the allocator's own caching.
double allocatedKilobytes() {
  const struct mallinfo2 info = mallinfo2();
  return static_cast<double>(info.uordblks + info.hblkhd) / 1024.0;
}

std::size_t residentKilobytes() {
  std::ifstream statm("/proc/self/statm");
  std::size_t pages = 0, resident = 0;
  statm >> pages >> resident;
  return resident * static_cast<std::size_t>(sysconf(_SC_PAGESIZE)) / 1024;
}

class LastFrameSink : public kit::VideoFrameSink {
 public:
  void showVideoFrame(kit::Image frame) override { frame_ = std::move(frame); }
  void clearVideoFrame() override { frame_.reset(); }
  kit::PixelSize videoFramePixelSize(kit::PixelSize) const override { return {360, 640}; }

 private:
  std::optional<kit::Image> frame_;
};

// A one-second message looped a hundred times as the call screen loops it (a new item
// each time, sound included), in virtual time. Memory after the 10th and the 100th
// loop: the allocated bytes must not grow per loop (the resident size also moves with the
// allocator's caching of freed frame buffers).
void BM_VideoLoopMemory(benchmark::State& state) {
  kit::RunLoop::main().reset(std::make_shared<kit::VirtualClock>());
  auto output = std::make_shared<kit::media::RecordingAudioOutput>(
      kit::media::RecordingAudioOutput::Samples::discard);
  kit::media::AudioOutput::install(output);
  const std::filesystem::path clip = std::filesystem::path(QUIBO_TEST_DATA) / "clip.mp4";
  auto sink = std::make_shared<LastFrameSink>();
  std::size_t afterTen = 0, afterHundred = 0;
  double allocatedAfterTen = 0, allocatedAfterHundred = 0;
  for (auto _ : state) {
    auto player = kit::media::VideoPlayer::create();
    player->setSink(sink);
    int loops = 0;
    player->setEndHandler([&](bool) {
      ++loops;
      // Measured between items, with the finished one and its picture let go, so that the
      // frame buffers a decoder happens to hold at that instant do not count.
      player->replaceItem(nullptr);
      sink->clearVideoFrame();
      // The headless output's record of each sound and the event log (which keeps 10 000
      // events) are bookkeeping of the test output, not of playback.
      output->clear();
      kit::media::AudioEventLog::shared().clear();
      if (loops == 10) {
        afterTen = residentKilobytes();
        allocatedAfterTen = allocatedKilobytes();
      }
      if (loops == 100) {
        afterHundred = residentKilobytes();
        allocatedAfterHundred = allocatedKilobytes();
        return;
      }
      auto item = kit::media::VideoItem::open(clip);
      player->replaceItem(std::get<std::shared_ptr<kit::media::VideoItem>>(item));
      player->play();
    });
    player->replaceItem(
        std::get<std::shared_ptr<kit::media::VideoItem>>(kit::media::VideoItem::open(clip)));
    player->play();
    while (loops < 100) kit::RunLoop::main().advance(0.5);
  }
  state.counters["rss_kb_after_10"] = static_cast<double>(afterTen);
  state.counters["rss_kb_after_100"] = static_cast<double>(afterHundred);
  state.counters["rss_growth_kb_per_loop"] =
      (static_cast<double>(afterHundred) - static_cast<double>(afterTen)) / 90.0;
  state.counters["allocated_kb_after_10"] = allocatedAfterTen;
  state.counters["allocated_growth_kb_per_loop"] =
      (allocatedAfterHundred - allocatedAfterTen) / 90.0;
}
BENCHMARK(BM_VideoLoopMemory)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
