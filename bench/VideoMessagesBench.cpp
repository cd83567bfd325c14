// The video message manager opened on a folder of added videos (copies of the built-in
// 720 x 1280 video), on a 390 x 844 point screen at 3x. The cards' first frames are made
// by the grid's thumbnail loader on workers, at the card's size; a card shows a grey
// picture area until its frame arrives. Goal: the first screen within 150 ms of opening
// (about nine frames), with its first frames.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "BuildInfo.h"
#include "editors/QBCellVideoMessage.h"
#include "editors/QBVideoMessageCVC.h"
#include "kit/foundation/Bundle.h"
#include "kit/foundation/Clock.h"
#include "kit/foundation/Paths.h"
#include "kit/foundation/RunLoop.h"
#include "kit/foundation/Strings.h"
#include "kit/systemui/ThumbnailLoader.h"
#include "kit/ui/Screen.h"
#include "model/ICFileManager.h"
#include "model/QBVideoRecord.h"
#include "storyboard/QBVideoMessageCVCScene.h"

namespace {

constexpr int kAddedVideos = 12;
constexpr kit::Size kScreen{390, 844};
constexpr double kScale = 3;

// A data folder whose video folder holds kAddedVideos videos, made once per run.
const std::filesystem::path& dataFolder() {
  static std::filesystem::path root;
  if (!root.empty()) return root;
  std::string pattern = (std::filesystem::temp_directory_path() / "quibo-bench-XXXXXX").string();
  root = mkdtemp(pattern.data());
  kit::paths::setOverrideRoot(root);
  const std::filesystem::path folder = ICFileManager::shared().videoMessagesDirectory();
  for (int i = 0; i < kAddedVideos; ++i) {
    std::filesystem::copy_file(QBVideoRecord::builtIn(0).url(),
                               folder / ("Video " + std::to_string(i) + ".mp4"));
  }
  kit::paths::clearOverrideRoot();
  std::atexit([] { std::filesystem::remove_all(root); });
  return root;
}

void setUp() {
  kit::Bundle::main().configure({build_info::kSourceResources}, build_info::kVersion,
                                build_info::kBuild);
  kit::Strings::main().load("en");
  kit::RunLoop::main().reset(std::make_shared<kit::VirtualClock>());
  kit::Screen::main().configure(kScreen, kScale);
}

/// The manager built and laid out on the screen; the number of visible cards.
int openManager(std::shared_ptr<QBVideoMessageCVC>& screen) {
  screen = QBVideoMessageCVCScene::build();
  screen->view().setFrame({{0, 0}, kScreen});
  screen->view().layoutIfNeeded();
  return static_cast<int>(screen->collectionView.lock()->indexPathsForVisibleItems().size());
}

// From building the scene to every visible card configured (titles, marks, the grey
// picture area while the first frames are made): what the screen shows at once.
void BM_VideoMessagesFirstScreen(benchmark::State& state) {
  setUp();
  kit::paths::setOverrideRoot(dataFolder());
  int cards = 0;
  for (auto _ : state) {
    std::shared_ptr<QBVideoMessageCVC> screen;
    cards = openManager(screen);
    state.PauseTiming();
    screen.reset();  // the loader's workers finish the frame they are making
    state.ResumeTiming();
  }
  state.counters["cards"] = cards;
  kit::paths::clearOverrideRoot();
}
BENCHMARK(BM_VideoMessagesFirstScreen)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// From building the scene to every visible card showing its first frame: the workers'
// decoding and the hand-over to the main queue included.
void BM_VideoMessagesFirstScreenWithFrames(benchmark::State& state) {
  setUp();
  kit::paths::setOverrideRoot(dataFolder());
  int cards = 0;
  int framed = 0;
  for (auto _ : state) {
    std::shared_ptr<QBVideoMessageCVC> screen;
    cards = openManager(screen);
    screen->thumbnails().waitUntilIdle();
    kit::RunLoop::main().advance(0);
    framed = 0;
    auto grid = screen->collectionView.lock();
    for (const auto& path : grid->indexPathsForVisibleItems()) {
      auto* card = dynamic_cast<QBCellVideoMessage*>(grid->cellForItem(path));
      if (card && card->imageView.lock()->image()) ++framed;
    }
  }
  state.counters["cards"] = cards;
  state.counters["framed"] = framed;
  kit::paths::clearOverrideRoot();
}
BENCHMARK(BM_VideoMessagesFirstScreenWithFrames)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(5);

// One card's thumbnail as the grid's loader makes it on a worker: the first frame of the
// 720 x 1280 video, turned upright and cut to the card's size.
void BM_VideoCardThumbnailAtCardSize(benchmark::State& state) {
  setUp();
  const auto card = QBVideoMessageCVC::itemSize(kScreen.width);
  const auto url = QBVideoRecord::builtIn(0).url();
  for (auto _ : state) {
    benchmark::DoNotOptimize(kit::ThumbnailLoader::makeThumbnail(
        url, kit::AssetKind::video, static_cast<int>(card.width * kScale),
        static_cast<int>(card.height * kScale), kScale));
  }
}
BENCHMARK(BM_VideoCardThumbnailAtCardSize)->Unit(benchmark::kMillisecond);

// One card's thumbnail: the first frame of a 720 x 1280 video, decoded and turned upright.
void BM_VideoCardThumbnail(benchmark::State& state) {
  setUp();
  const auto record = QBVideoRecord::builtIn(0);
  for (auto _ : state) benchmark::DoNotOptimize(record.thumbnail());
}
BENCHMARK(BM_VideoCardThumbnail)->Unit(benchmark::kMillisecond);

}  // namespace
