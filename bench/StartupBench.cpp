// Start-up cost: from nothing to the first drawn home frame, headless at 390 x 844 points
// at scale 3 (1170 x 2532 pixels). The goal is a median under 150 ms.
//
// - BM_StartToFirstHomeFrame: in this process, the way main() starts the app: a fresh data
//   folder, the backend, the app (the "Main" storyboard, the delegate's launch), time moved
//   past the 0.15 s cross-fade to the tab bar, and the frame drawn. Fonts, images and
//   strings stay loaded between runs, as they would in a running desktop session.
// - BM_QuiboProcessToFirstHomeFrame: the real program, `quibo --headless --script` with a
//   script that moves 0.2 s on and draws the frame (`frame`): loading the program and its
//   libraries, reading the resources, launching, drawing, and the end of the run.
// - BM_QuiboProcessToFirstHomeScreenshot: the same ending with `screenshot` instead, so
//   the frame is also encoded as a 1170 x 2532 PNG and written.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "BuildInfo.h"
#include "app/QuiboApp.h"
#include "kit/backend/HeadlessBackend.h"
#include "kit/foundation/Bundle.h"
#include "kit/foundation/Paths.h"
#include "kit/foundation/Preferences.h"
#include "kit/foundation/Strings.h"
#include "kit/ui/Screen.h"
#include "tests/support/TempDir.h"

extern char** environ;

namespace {

constexpr double kPastTheFade = AppDelegate::kMainInterfaceFade + 0.05;

using ScratchFolder = test_support::TempDir;  // removed with its contents when it goes

void BM_StartToFirstHomeFrame(benchmark::State& state) {
  kit::paths::setApplicationName("quibo3");
  kit::Bundle::main().configure({build_info::kSourceResources}, build_info::kVersion,
                                build_info::kBuild);
  kit::Strings::main().load("en");
  kit::Screen::main().configure({390, 844}, 3);
  for (auto _ : state) {
    state.PauseTiming();
    auto data = std::make_unique<ScratchFolder>("quibo-startup");
    kit::paths::setOverrideRoot(data->path());
    kit::Preferences::resetStandard();
    state.ResumeTiming();

    auto backend = std::make_unique<kit::HeadlessBackend>();
    auto app = std::make_unique<QuiboApp>(*backend);
    app->launch();
    backend->advance(kPastTheFade);
    benchmark::DoNotOptimize(backend->frame());

    state.PauseTiming();
    app.reset();  // saves the store: the end of the run, not its start
    backend.reset();
    data.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_StartToFirstHomeFrame)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

/// Runs `arguments` and waits for it; its exit status, or -1 when it could not run.
int runProgram(const std::vector<std::string>& arguments) {
  std::vector<char*> argv;
  for (const auto& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  pid_t child = 0;
  if (posix_spawn(&child, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
  int status = 0;
  if (waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

// The real program from exec to exit, with a script that ends by drawing the first home
// frame, or by writing it to a PNG as well (`saveIt`).
void runQuiboToFirstHomeFrame(benchmark::State& state, bool saveIt) {
  ScratchFolder scratch("quibo-startup");
  const auto script = scratch.path() / "first-frame.script";
  const auto screenshot = scratch.path() / "home.png";
  std::ofstream(script) << "advance " << kPastTheFade << "\n"
                        << (saveIt ? "screenshot " + screenshot.string() : "frame") << "\n";
  for (auto _ : state) {
    state.PauseTiming();
    auto data = std::make_unique<ScratchFolder>("quibo-startup");
    state.ResumeTiming();
    const int status = runProgram({QUIBO_BINARY, "--headless", "--data-dir", data->path().string(),
                                   "--screen", "390x844@3", "--script", script.string()});
    state.PauseTiming();
    if (status != 0 || (saveIt && !std::filesystem::exists(screenshot))) {
      state.SkipWithError("quibo did not draw the home screen");
      break;
    }
    std::filesystem::remove(screenshot);
    data.reset();
    state.ResumeTiming();
  }
}

void BM_QuiboProcessToFirstHomeFrame(benchmark::State& state) {
  runQuiboToFirstHomeFrame(state, false);
}
BENCHMARK(BM_QuiboProcessToFirstHomeFrame)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

void BM_QuiboProcessToFirstHomeScreenshot(benchmark::State& state) {
  runQuiboToFirstHomeFrame(state, true);
}
BENCHMARK(BM_QuiboProcessToFirstHomeScreenshot)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace
