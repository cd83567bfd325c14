// The video message manager opened on a folder of added videos (copies of the built-in
// 720 x 1280 video), on a 390 x 844 point screen at 3x. Every card makes its thumbnail
// from the video's first frame on the main thread when it is configured, so opening the
// screen and scrolling a new row in both wait for those decodes. Goal: the first screen
// within 150 ms of opening (about nine frames).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "BuildInfo.h"
#include "editors/QBVideoMessageCVC.h"
#include "kit/foundation/Bundle.h"
#include "kit/foundation/Clock.h"
#include "kit/foundation/Paths.h"
#include "kit/foundation/RunLoop.h"
#include "kit/foundation/Strings.h"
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

// From building the scene to every visible card configured with its first frame.
void BM_VideoMessagesFirstScreen(benchmark::State& state) {
  setUp();
  kit::paths::setOverrideRoot(dataFolder());
  int cards = 0;
  for (auto _ : state) {
    auto screen = QBVideoMessageCVCScene::build();
    screen->view().setFrame({{0, 0}, kScreen});
    screen->view().layoutIfNeeded();
    cards = static_cast<int>(screen->collectionView.lock()->indexPathsForVisibleItems().size());
  }
  state.counters["cards"] = cards;
  kit::paths::clearOverrideRoot();
}
BENCHMARK(BM_VideoMessagesFirstScreen)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// One card's thumbnail: the first frame of a 720 x 1280 video, decoded and turned upright.
void BM_VideoCardThumbnail(benchmark::State& state) {
  setUp();
  const auto record = QBVideoRecord::builtIn(0);
  for (auto _ : state) benchmark::DoNotOptimize(record.thumbnail());
}
BENCHMARK(BM_VideoCardThumbnail)->Unit(benchmark::kMillisecond);

}  // namespace
