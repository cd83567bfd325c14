// Frame costs of the default call screen at 1170 x 2532 pixels (390 x 844 points at scale
// 3), the whole scene as the window draws it: the ringing screen (call wallpaper under the
// dark blur, the shimmering slide caption, the status bar), and the frames of the 0.2 s
// answer transition. The goal is a median under 8 ms per frame on one core.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "BuildInfo.h"
#include "call/QBCallVC.h"
#include "kit/foundation/Bundle.h"
#include "kit/foundation/Paths.h"
#include "kit/foundation/Preferences.h"
#include "kit/foundation/RunLoop.h"
#include "kit/foundation/Strings.h"
#include "kit/graphics/Canvas.h"
#include "kit/media/AudioOutput.h"
#include "kit/media/RecordingAudioOutput.h"
#include "kit/ui/Screen.h"
#include "kit/ui/ViewController.h"
#include "kit/ui/Window.h"
#include "model/QBPreferenceKeys.h"
#include "storyboard/QBCallVCScene.h"

namespace {

constexpr double kFrame = 1.0 / 60;

/// A window showing call screens in virtual time, over a throwaway data folder.
class CallScreenStage {
 public:
  CallScreenStage() {
    kit::RunLoop::main().reset(std::make_shared<kit::VirtualClock>());
    kit::Screen::main().configure({390, 844}, 3);
    char pattern[] = "/tmp/quibo-bench-XXXXXX";
    if (const char* root = mkdtemp(pattern)) dataRoot_ = root;
    kit::paths::setApplicationName("quibo3");
    kit::paths::setOverrideRoot(dataRoot_);
    kit::Bundle::main().configure({build_info::kSourceResources}, build_info::kVersion,
                                  build_info::kBuild);
    kit::Strings::main().load("en");
    kit::Preferences::resetStandard();
    kit::Preferences::standard().setBoolean(QBKeys::toneMute, true);
    kit::Preferences::standard().setBoolean(QBKeys::toneVibro, false);
    kit::media::AudioOutput::install(std::make_shared<kit::media::RecordingAudioOutput>(
        kit::media::RecordingAudioOutput::Samples::discard));
    window_ = std::make_unique<kit::Window>();
    kit::setRootViewController(*window_, start_);
  }
  ~CallScreenStage() {
    std::error_code ignored;
    std::filesystem::remove_all(dataRoot_, ignored);
  }

  /// A fresh screen, ringing, with its first frames drawn (caches warm).
  QBCallVC& ring() {
    if (start_->presentedViewController()) start_->dismiss(false);
    screen_ = QBCallVCScene::build();
    screen_->setDelay(0);
    start_->present(screen_, false);
    for (int i = 0; i < 3; ++i) nextFrame();
    return *screen_;
  }

  /// Takes the call screen away, so that its shimmer stops asking for frames and the
  /// benchmarks that run after this one start from a quiet window.
  void leave() {
    if (start_->presentedViewController()) start_->dismiss(false);
    screen_.reset();
    nextFrame();
  }

  /// Moves one frame of virtual time and draws the window.
  void nextFrame() { after(kFrame); }

  /// Moves `seconds` of virtual time and draws the window.
  void after(double seconds) {
    kit::RunLoop::main().advance(seconds);
    window_->render(canvas_);
  }

 private:
  std::filesystem::path dataRoot_;
  std::unique_ptr<kit::Window> window_;
  std::shared_ptr<kit::ViewController> start_ = std::make_shared<kit::ViewController>();
  std::shared_ptr<QBCallVC> screen_;
  kit::Canvas canvas_{{390, 844}, 3};
};

CallScreenStage& stage() {
  static CallScreenStage instance;
  return instance;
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

// An answered call: once a second the call time changes, and only its label is drawn.
void BM_CallTimeTickFrame(benchmark::State& state) {
  auto& screen = stage().ring();
  screen.onButtonAnswer();
  for (int i = 0; i < 60; ++i) stage().nextFrame();  // the transition and the pad's fade
  for (auto _ : state) drawCallTimeTick();
  stage().leave();
}
BENCHMARK(BM_CallTimeTickFrame)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace
