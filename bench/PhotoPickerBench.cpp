// The photo library picker on a library of 1,000 pictures in a Pictures folder made once
// per run (1024 x 768 PNGs, 4032 x 3024 JPEGs as a 12-megapixel phone camera writes them,
// or the same JPEGs without their EXIF thumbnail), on a 390 x 844 point screen at 3x, and the vCard
// parser on 10,000 cards. Goals: the first screen of thumbnails within 300 ms of opening; a
// scrolling frame, with thumbnails still being made on the worker, well under a 60 Hz frame (16.7
// ms); 10,000 vCards parsed in under 200 ms.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "kit/foundation/Clock.h"
#include "kit/foundation/Paths.h"
#include "kit/foundation/RunLoop.h"
#include "kit/graphics/Canvas.h"
#include "kit/graphics/Image.h"
#include "kit/services/VCardParser.h"
#include "kit/systemui/ImagePickerController.h"
#include "kit/systemui/PhotoGridCell.h"
#include "kit/systemui/PhotoGridVC.h"
#include "kit/systemui/ThumbnailLoader.h"
#include "kit/ui/Screen.h"
#include "kit/ui/ViewRenderer.h"
#include "tests/support/ExifJpeg.h"

namespace {

constexpr int kPictures = 1000;
constexpr kit::Size kScreen{390, 844};
constexpr double kScale = 3;
constexpr double kStepPerFrame = 23;

// The libraries: 1024 x 768 PNGs, camera JPEGs (4032 x 3024 with a 160 x 120 EXIF
// thumbnail, as phones write them), and the same JPEGs without one (edited or exported).
enum class Format { png, cameraJpeg, plainJpeg };
constexpr int kFormats = 3;

Format formatArgument(const benchmark::State& state) {
  return static_cast<Format>(state.range(0));
}

// One 12-megapixel JPEG with some detail, copied to every name: each copy is still
// decoded on its own.
void writeJpegs(const std::filesystem::path& folder, bool withThumbnail) {
  auto pattern = [](int scaleDown) {
    return [scaleDown](int x, int y) {
      x *= scaleDown;
      y *= scaleDown;
      return test_support::Rgb{static_cast<std::uint8_t>(x / 16), static_cast<std::uint8_t>(y / 12),
                               static_cast<std::uint8_t>((x ^ y) & 0xFF)};
    };
  };
  std::string photo = test_support::patternJpeg(4032, 3024, pattern(1));
  if (withThumbnail) {
    photo = test_support::withApp1(
        photo, test_support::exifBlock(1, test_support::patternJpeg(160, 120, pattern(25))));
  }
  const auto first = folder / "IMG_0.jpg";
  std::ofstream(first, std::ios::binary) << photo;
  for (int i = 1; i < kPictures; ++i) {
    std::filesystem::copy_file(first, folder / ("IMG_" + std::to_string(i) + ".jpg"));
  }
}

// A library of kPictures pictures, made on first use and removed at exit.
const std::filesystem::path& library(Format format) {
  static std::filesystem::path roots[kFormats];
  auto& root = roots[static_cast<int>(format)];
  if (!root.empty()) return root;
  std::string pattern = (std::filesystem::temp_directory_path() / "quibo-bench-XXXXXX").string();
  root = mkdtemp(pattern.data());
  const auto pictures = root / "Pictures";
  std::filesystem::create_directories(pictures);
  if (format != Format::png) {
    writeJpegs(pictures, format == Format::cameraJpeg);
  } else {
    for (int i = 0; i < kPictures; ++i) {
      const auto colour = 0xFF000000u | static_cast<std::uint32_t>(i * 2654435761u >> 8);
      (void)kit::Image::filled(1024, 768, colour)
          .writePng(pictures / ("IMG_" + std::to_string(i) + ".png"));
    }
  }
  static bool cleanup = [] {
    std::atexit([] {
      for (const auto& made : roots) {
        if (!made.empty()) std::filesystem::remove_all(made);
      }
    });
    return true;
  }();
  (void)cleanup;
  return root;
}

struct OpenPicker {
  explicit OpenPicker(Format format) {
    kit::RunLoop::main().reset(std::make_shared<kit::VirtualClock>());
    kit::Screen::main().configure(kScreen, kScale);
    kit::paths::setOverrideRoot(library(format));
    picker->mediaTypes = {kit::PickedMediaType::image};
    picker->reset();
    grid = dynamic_cast<kit::PhotoGridVC*>(picker->topViewController());
    grid->view().setFrame({{0, 0}, kScreen});
    grid->view().layoutIfNeeded();
  }
  ~OpenPicker() { kit::paths::clearOverrideRoot(); }

  int cellsVisible() const {
    return static_cast<int>(grid->collectionView().indexPathsForVisibleItems().size());
  }

  int thumbnailsShown() const {
    int shown = 0;
    for (const auto& path : grid->collectionView().indexPathsForVisibleItems()) {
      auto* cell = dynamic_cast<kit::PhotoGridCell*>(grid->collectionView().cellForItem(path));
      if (cell && cell->imageView().image()) ++shown;
    }
    return shown;
  }

  std::shared_ptr<kit::ImagePickerController> picker =
      std::make_shared<kit::ImagePickerController>();
  kit::PhotoGridVC* grid = nullptr;
};

// The CPU time of every thread of the process (the workers' decoding included), in ms: on
// a machine shared with others' builds it tells what an idle one would take better than
// the wall time does.
double processCpuMs() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

// Counts the process CPU time of the iterations as "all_threads_cpu_ms" per iteration.
class ProcessCpu {
 public:
  explicit ProcessCpu(benchmark::State& state) : state_(state), start_(processCpuMs()) {}
  ~ProcessCpu() {
    state_.counters["all_threads_cpu_ms"] =
        benchmark::Counter((processCpuMs() - start_) / std::max<double>(1, state_.iterations()));
  }

 private:
  benchmark::State& state_;
  double start_;
};

// From opening the picker to a picture in every cell of the first screen: the listing,
// the grid's first layout, the workers' previews (cameras' EXIF thumbnails) or, where
// there are none, their decoding, and the hand-over to the main loop.
void BM_PhotoGridFirstScreen(benchmark::State& state) {
  const auto format = formatArgument(state);
  library(format);
  int shown = 0;
  ProcessCpu cpu(state);
  for (auto _ : state) {
    OpenPicker open(format);
    open.grid->thumbnails().waitUntilPreviewsMade();
    kit::RunLoop::main().advance(0);
    shown = open.thumbnailsShown();
    if (shown < open.cellsVisible()) {
      open.grid->thumbnails().waitUntilIdle();
      kit::RunLoop::main().advance(0);
      shown = open.thumbnailsShown();
    }
  }
  state.counters["thumbnails"] = shown;
}
// Argument 0: the PNG library; 1: the camera JPEGs; 2: JPEGs without EXIF thumbnails.
BENCHMARK(BM_PhotoGridFirstScreen)
    ->DenseRange(0, kFormats - 1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(5);

// From opening the picker to every thumbnail of the first screen decoded in full (the
// previews replaced).
void BM_PhotoGridFirstScreenSharp(benchmark::State& state) {
  const auto format = formatArgument(state);
  library(format);
  ProcessCpu cpu(state);
  for (auto _ : state) {
    OpenPicker open(format);
    open.grid->thumbnails().waitUntilIdle();
    kit::RunLoop::main().advance(0);
  }
}
BENCHMARK(BM_PhotoGridFirstScreenSharp)
    ->DenseRange(0, kFormats - 1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(5);

std::filesystem::path firstPicture(Format format) {
  return library(format) / "Pictures" / (format == Format::png ? "IMG_0.png" : "IMG_0.jpg");
}

// One thumbnail made on the calling thread (CPU time is what a worker spends on it).
void BM_MakeThumbnail(benchmark::State& state) {
  const auto file = firstPicture(formatArgument(state));
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        kit::ThumbnailLoader::makeThumbnail(file, kit::AssetKind::photo, 288, kScale));
  }
}
BENCHMARK(BM_MakeThumbnail)->DenseRange(0, kFormats - 1)->Unit(benchmark::kMillisecond);

// The same camera JPEG through the general decoder (gdk-pixbuf, the whole file read, at an
// eighth of its size) and cut to the cell: what thumbnails of JPEGs cost before they were
// streamed through libjpeg, for comparison on the same machine at the same time.
void BM_MakeThumbnailThroughGdkPixbuf(benchmark::State& state) {
  const auto file = firstPicture(Format::plainJpeg);
  for (auto _ : state) {
    auto picture = kit::Image::fromFileFitting(file, 4032 / 8);
    benchmark::DoNotOptimize(kit::ThumbnailLoader::coverThumbnail(*picture, 288, 288, kScale));
  }
}
BENCHMARK(BM_MakeThumbnailThroughGdkPixbuf)->Unit(benchmark::kMillisecond);

// One preview (a camera JPEG's EXIF thumbnail) made on the calling thread.
void BM_MakePreview(benchmark::State& state) {
  const auto file = firstPicture(Format::cameraJpeg);
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        kit::ThumbnailLoader::makePreview(file, kit::AssetKind::photo, 288, 288, kScale));
  }
}
BENCHMARK(BM_MakePreview)->Unit(benchmark::kMillisecond);

// One frame of a fling through the grid while thumbnails fill in: move the content,
// lay out (cells recycled, new thumbnails asked for), take in what the worker made, draw.
void BM_PhotoGridScrollFrame(benchmark::State& state) {
  library(Format::cameraJpeg);
  OpenPicker open(Format::cameraJpeg);
  auto& collection = open.grid->collectionView();
  kit::Canvas canvas(kScreen, kScale);
  for (auto _ : state) {
    double y = collection.contentOffset().y + kStepPerFrame;
    if (y > collection.maxContentOffset().y) y = 0;
    collection.setContentOffset({0, y});
    collection.layoutIfNeeded();
    kit::RunLoop::main().advance(0);
    kit::ViewRenderer::draw(open.grid->view(), canvas);
  }
}
BENCHMARK(BM_PhotoGridScrollFrame)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

std::string manyVCards(int count) {
  std::string text;
  for (int i = 0; i < count; ++i) {
    const std::string n = std::to_string(i);
    text += "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Family" + n + ";Given" + n + ";;;\r\nFN:Given" + n +
            " Family" + n + "\r\nORG:Company " + n + "\r\nTEL;TYPE=CELL:+1 555 " + n +
            "\r\nitem1.TEL:+1 556 " + n + "\r\nitem1.X-ABLabel:Boat\r\nEMAIL:g" + n +
            "@example.org\r\nNOTE:A note that is long enough to be folded onto a second\r\n"
            " line as address books do\r\nEND:VCARD\r\n";
  }
  return text;
}

void BM_ParseVCards(benchmark::State& state) {
  const std::string text = manyVCards(static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(kit::VCardParser::parse(text));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ParseVCards)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
