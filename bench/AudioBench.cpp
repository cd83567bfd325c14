// Sound: how soon a ringtone reaches the output after the call asks for it, and what
// decoding costs while a long voice message plays. Goals: median latency under 30 ms;
// decoding a 3-minute m4a under 2 % of its duration in CPU time.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "BuildInfo.h"
#include "kit/foundation/Bundle.h"
#include "kit/media/AudioDecoder.h"
#include "kit/media/AudioFeed.h"
#include "kit/media/AudioOutput.h"
#include "kit/media/AudioPlayer.h"
#include "kit/media/AudioSession.h"

namespace {
using Clock = std::chrono::steady_clock;

// An output that only holds the player; the benchmark pulls from it as a device would.
class ProbeOutput final : public kit::media::AudioOutput {
 public:
  void start(kit::media::AudioPlayer& player) override { feed.attach(player); }
  void stop(const kit::media::AudioPlayer& player) override { feed.detach(player); }
  kit::media::AudioFeed feed;
};

// The steps QBPlayer.playRingtone takes for a built-in ringtone, then device-sized pulls
// (never waiting, like the SDL callback) until the first frames of sound arrive.
void BM_RingtoneLatencyToFirstSamples(benchmark::State& state) {
  kit::Bundle::main().configure({build_info::kSourceResources}, build_info::kVersion,
                                build_info::kBuild);
  if (!kit::Bundle::main().path("sounds", "opening", "m4a")) {
    state.SkipWithError("resources/sounds/opening.m4a is missing");
    return;
  }
  auto output = std::make_shared<ProbeOutput>();
  kit::media::AudioOutput::install(output);
  std::vector<float> buffer(1024 * 2);
  for (auto _ : state) {
    const auto begin = Clock::now();
    auto& session = kit::media::AudioSession::shared();
    session.setCategory(kit::media::AudioCategory::playback);
    session.activate();
    auto bytes = kit::Bundle::main().data("sounds", "opening", "m4a");
    auto created = kit::media::AudioPlayer::fromData(std::move(*bytes), "m4a", "asset:opening");
    auto player = std::get<std::shared_ptr<kit::media::AudioPlayer>>(std::move(created));
    player->play();
    while (output->feed.pull(buffer, kit::media::AudioDecoder::Wait::never).frames == 0) {
    }
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - begin).count());
    player->stop();
  }
}
BENCHMARK(BM_RingtoneLatencyToFirstSamples)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// A 3-minute AAC file made once with ffmpeg's sine source.
std::filesystem::path threeMinuteM4a() {
  static const std::filesystem::path path = [] {
    auto file = std::filesystem::temp_directory_path() / "quibo-bench-3min.m4a";
    const std::string command =
        "ffmpeg -nostdin -loglevel error -y -f lavfi -i sine=frequency=440:duration=180 "
        "-ac 2 -c:a aac -b:a 128k '" +
        file.string() + "' >/dev/null 2>&1";
    if (std::system(command.c_str()) != 0) return std::filesystem::path();
    return file;
  }();
  return path;
}

// Process CPU time, so the decoder's worker thread is counted.
void BM_DecodeThreeMinuteM4a(benchmark::State& state) {
  const auto file = threeMinuteM4a();
  if (file.empty()) {
    state.SkipWithError("the ffmpeg command is needed to make the test file");
    return;
  }
  std::vector<float> buffer(4096 * 2);
  double seconds = 0;
  for (auto _ : state) {
    auto opened = kit::media::AudioDecoder::openFile(file, "m4a");
    auto& decoder = std::get<std::unique_ptr<kit::media::AudioDecoder>>(opened);
    seconds = decoder->duration();
    decoder->start();
    std::size_t frames = 0;
    while (!decoder->isDrained(kit::media::AudioDecoder::Wait::forData)) {
      frames += decoder->read(buffer, kit::media::AudioDecoder::Wait::forData);
    }
    benchmark::DoNotOptimize(frames);
  }
  state.counters["sound_seconds"] = seconds;
  // CPU time over sound time, in percent (the goal is under 2): an inverted rate divides
  // the measured CPU seconds by this value.
  state.counters["cpu_percent_of_duration"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * seconds / 100.0,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_DecodeThreeMinuteM4a)
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

}  // namespace
