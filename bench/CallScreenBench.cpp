// Frame costs of the default call screen at 1170 x 2532 pixels (390 x 844 points at scale
// 3), the whole scene as the window draws it: the ringing screen (call wallpaper under the
// dark blur, the shimmering slide caption, the status bar), and the frames of the 0.2 s
// answer transition. The goal is a median under 8 ms per frame on one core.
#include <benchmark/benchmark.h>

#include <memory>

#include "bench/CallScreenStage.h"

namespace {

CallScreenStage& stage() {
  return callScreenStage();
}

// The measured frames are drawn by these named functions, so that an instruction count
// can be taken of exactly them (scripts/count-frame-instructions.sh):
//   valgrind --tool=callgrind --toggle-collect='*drawRingingFrame*' ...
[[gnu::noinline]] void drawRingingFrame() {
  stage().nextFrame();
}

constexpr int kTransitionFrames = 12;

[[gnu::noinline]] void drawTransitionFrames() {
  for (int i = 0; i < kTransitionFrames; ++i) stage().nextFrame();
}

[[gnu::noinline]] void drawCallTimeTick() {
  stage().after(1);
}

// The steady ringing screen: the blur's backdrop is unchanged, the shimmer band moves.
void BM_RingingFrame(benchmark::State& state) {
  stage().ring();
  for (auto _ : state) drawRingingFrame();
  stage().leave();
}
BENCHMARK(BM_RingingFrame)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// The answer transition: twelve frames while the pad fades in and the blur covers all.
void BM_ConnectingTransitionFrame(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    auto& screen = stage().ring();
    screen.onButtonAnswer();
    state.ResumeTiming();
    drawTransitionFrames();
  }
  stage().leave();
  // The time shown is for all twelve frames; one frame is a twelfth of it.
  state.counters["frames"] = kTransitionFrames;
}
BENCHMARK(BM_ConnectingTransitionFrame)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// An answered call: once a second the call time changes, and only its label is drawn (and
// a step of the slide's shimmer: answered with the button, the slide's caption stays).
void BM_CallTimeTickFrame(benchmark::State& state) {
  auto& screen = stage().ring();
  screen.onButtonAnswer();
  for (int i = 0; i < 60; ++i) stage().nextFrame();  // the transition and the pad's fade
  // The start hint goes 1.5 s after the start: a frame that shows it going redraws its
  // place and the pad's discs it touches, which is not what a tick costs.
  stage().after(1);
  for (auto _ : state) drawCallTimeTick();
  stage().leave();
}
BENCHMARK(BM_CallTimeTickFrame)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace
