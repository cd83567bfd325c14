// The call style picker's two costs: a scrolling frame of the card grid (banners drawn
// aspect-filled with rounded corners and shadows, cards recycled as rows come and go) and
// the frame after a tap moves the green mark (the change notification reaching every card,
// then the two re-marked cards drawn). On a 390 x 844 point screen at 3x. Goal: both
// under 8 ms a frame.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "BuildInfo.h"
#include "editors/QBCellTheme.h"
#include "editors/QBThemesCVC.h"
#include "kit/foundation/Bundle.h"
#include "kit/foundation/Paths.h"
#include "kit/foundation/Preferences.h"
#include "kit/foundation/RunLoop.h"
#include "kit/foundation/Strings.h"
#include "kit/graphics/Canvas.h"
#include "kit/ui/Screen.h"
#include "kit/ui/ViewRenderer.h"
#include "model/QBTheme.h"
#include "storyboard/QBThemesCVCScene.h"

namespace {

constexpr kit::Size kScreen{390, 844};
constexpr double kScale = 3;
// About a brisk flick's travel per 60 Hz frame.
constexpr double kStepPerFrame = 23;

/// The style grid alone, filling the screen, over a throwaway data folder.
class StyleGrid {
 public:
  StyleGrid() {
    kit::RunLoop::main().reset(std::make_shared<kit::VirtualClock>());
    kit::Screen::main().configure(kScreen, kScale);
    char pattern[] = "/tmp/quibo-bench-XXXXXX";
    if (const char* root = mkdtemp(pattern)) dataRoot_ = root;
    kit::paths::setApplicationName("quibo3");
    kit::paths::setOverrideRoot(dataRoot_);
    kit::Bundle::main().configure({build_info::kSourceResources}, build_info::kVersion,
                                  build_info::kBuild);
    kit::Strings::main().load("en");
    kit::Preferences::resetStandard();
    picker_ = QBThemesCVCScene::build();
    picker_->view().setFrame({{0, 0}, kScreen});
    grid().layoutIfNeeded();
    // Scrolling starts once the banners the screen decodes on load are in.
    picker_->banners().waitUntilIdle();
  }
  ~StyleGrid() {
    picker_.reset();
    kit::paths::clearOverrideRoot();
    std::error_code ignored;
    std::filesystem::remove_all(dataRoot_, ignored);
  }

  kit::CollectionView& grid() { return *picker_->collectionView.lock(); }

  /// Moves the content one frame on, wrapping back to the top at the end.
  void scrollOneFrame() {
    double y = grid().contentOffset().y + kStepPerFrame;
    if (y > grid().maxContentOffset().y) y = 0;
    grid().setContentOffset({0, y});
    grid().layoutIfNeeded();
  }

 private:
  std::filesystem::path dataRoot_;
  std::shared_ptr<QBThemesCVC> picker_;
};

// The measured frames are drawn by these named functions, so that an instruction count
// can be taken of exactly them (scripts/count-frame-instructions.sh grid): frames are
// drawn as the window draws its tree (drawTree), leaving out what later views cover
// opaquely, or with every view's paint drawn whole (QUIBO_SKIP_COVERED=0 in the window).
[[gnu::noinline]] void drawStyleGridScrollFrame(StyleGrid& styles, kit::Canvas& canvas) {
  styles.scrollOneFrame();
  kit::ViewRenderer::drawTree(styles.grid(), canvas);
}

[[gnu::noinline]] void drawWholeStyleGridScrollFrame(StyleGrid& styles, kit::Canvas& canvas) {
  styles.scrollOneFrame();
  kit::ViewRenderer::draw(styles.grid(), canvas);
}

void scrollFrames(benchmark::State& state, void (*drawFrame)(StyleGrid&, kit::Canvas&)) {
  StyleGrid styles;
  kit::Canvas canvas(kScreen, kScale);
  // The first frame makes the banners' scaled copies (a scroll meets each card's once).
  drawFrame(styles, canvas);
  for (auto _ : state) drawFrame(styles, canvas);
}

void BM_StyleGridScrollFrame(benchmark::State& state) {
  scrollFrames(state, drawStyleGridScrollFrame);
}
BENCHMARK(BM_StyleGridScrollFrame)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

void BM_StyleGridScrollFrameDrawingEverything(benchmark::State& state) {
  scrollFrames(state, drawWholeStyleGridScrollFrame);
}
BENCHMARK(BM_StyleGridScrollFrameDrawingEverything)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

void BM_StyleMarkMove(benchmark::State& state) {
  StyleGrid styles;
  kit::Canvas canvas(kScreen, kScale);
  kit::ViewRenderer::draw(styles.grid(), canvas);
  bool viber = false;
  for (auto _ : state) {
    viber = !viber;
    QBTheme::setCurrent(viber ? QBTheme::viberAudio : QBTheme::default_);
    kit::ViewRenderer::drawTree(styles.grid(), canvas);
  }
}
// Where a scrolling frame's time goes: the same frame with the cards' shadows, or the
// banners' rounded clip, taken away (range 0: shadows off, 1: banner corners square).
void BM_StyleGridScrollFrameWithout(benchmark::State& state) {
  StyleGrid styles;
  kit::Canvas canvas(kScreen, kScale);
  const bool shadows = state.range(0) == 0;
  state.SetLabel(shadows ? "without shadows" : "without rounded banners");
  for (auto _ : state) {
    styles.scrollOneFrame();
    for (auto& view : styles.grid().subviews()) {
      auto* card = dynamic_cast<QBCellTheme*>(view.get());
      if (!card) continue;
      if (shadows) card->viewContainer.lock()->layer().setShadowOpacity(0);
      if (!shadows) card->imageView.lock()->layer().setCornerRadius(0);
    }
    kit::ViewRenderer::drawTree(styles.grid(), canvas);
  }
}
BENCHMARK(BM_StyleGridScrollFrameWithout)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

BENCHMARK(BM_StyleMarkMove)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace
