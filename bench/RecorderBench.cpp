// Voice messages: what recording costs while it runs, and how soon the cropper's waveform
// of a long recording is ready. Goals: recording under 5 % of one core; the waveform of a
// 10-minute recording within 300 ms (computed on a worker, then kept in memory and in a
// peak file in the cache folder).
#include <benchmark/benchmark.h>

#include <time.h>

#include <filesystem>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "kit/foundation/Paths.h"
#include "kit/media/AudioFileWriter.h"
#include "kit/media/AudioRecorder.h"
#include "kit/media/AudioWaveform.h"
#include "kit/media/Microphone.h"
#include "kit/media/PeakMeasurer.h"
#include "kit/media/PeaksFile.h"
#include "kit/media/TestMicrophone.h"

namespace {

namespace fs = std::filesystem;
constexpr int kRate = kit::media::Microphone::kSampleRate;
constexpr std::size_t kChunk = 480;  // 10 ms, what a capture device hands over at a time

double processCpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

/// Ten seconds of the test voice, made once.
const std::vector<float>& voice() {
  static const std::vector<float> samples = [] {
    std::vector<float> made(static_cast<std::size_t>(10 * kRate));
    kit::media::TestMicrophone::synthesize(0, made);
    return made;
  }();
  return samples;
}

/// A microphone the benchmark drives: deliver() hands over the next 10 ms on the calling
/// thread, as a capture device's thread would.
class BenchMicrophone final : public kit::media::Microphone {
 public:
  std::optional<std::string> start(Deliver deliver) override {
    deliver_ = std::move(deliver);
    return std::nullopt;
  }
  void stop() override { deliver_ = nullptr; }
  void deliverChunk(std::size_t index) {
    const auto& samples = voice();
    const std::size_t offset = (index * kChunk) % samples.size();
    deliver_(std::span<const float>(samples.data() + offset, kChunk));
  }

 private:
  Deliver deliver_;
};

fs::path benchFolder() {
  const auto folder = fs::temp_directory_path() / "quibo-recorder-bench";
  fs::create_directories(folder);
  return folder;
}

// One minute of sound through the recorder (queue, level, writer thread, AAC, M4A with the
// index moved to the front); the process CPU time against the minute's length.
void BM_RecordingCpu(benchmark::State& state) {
  voice();
  const auto file = benchFolder() / "minute.m4a";
  constexpr std::size_t kChunks = 60 * kRate / kChunk;
  double cpu = 0;
  for (auto _ : state) {
    auto microphone = std::make_unique<BenchMicrophone>();
    auto* mic = microphone.get();
    auto recorder = kit::media::AudioRecorder::make(std::move(microphone));
    const double before = processCpuSeconds();
    if (auto failure = recorder->record(file)) {
      state.SkipWithError(failure->c_str());
      return;
    }
    for (std::size_t chunk = 0; chunk < kChunks; ++chunk) mic->deliverChunk(chunk);
    if (auto failure = recorder->stop()) {
      state.SkipWithError(failure->c_str());
      return;
    }
    cpu = processCpuSeconds() - before;
  }
  state.counters["cpu_s_per_min"] = cpu;
  state.counters["core_percent"] = cpu / 60 * 100;
}
BENCHMARK(BM_RecordingCpu)->Unit(benchmark::kMillisecond)->Iterations(3);

/// A 10-minute recording, written once.
fs::path tenMinutes() {
  const auto file = benchFolder() / "ten-minutes.m4a";
  if (fs::exists(file)) return file;
  auto created = kit::media::AudioFileWriter::create(file);
  auto& writer = *std::get<std::unique_ptr<kit::media::AudioFileWriter>>(created);
  for (int pass = 0; pass < 60; ++pass) writer.write(voice());
  writer.finish();
  return file;
}

// The cropper's waveform of a 10-minute recording, computed (what the worker does the first
// time the recording is opened): decode, peaks per 10 ms, 100 columns.
void BM_WaveformOfTenMinutes(benchmark::State& state) {
  const auto file = tenMinutes();
  const double before = processCpuSeconds();
  for (auto _ : state) {
    auto computed = kit::media::AudioWaveform::compute(file, 100);
    if (!std::holds_alternative<kit::media::AudioWaveform>(computed)) {
      state.SkipWithError(std::get<std::string>(computed).c_str());
      return;
    }
    benchmark::DoNotOptimize(computed);
  }
  // Both decoders' threads: the CPU time the waveform costs in all.
  state.counters["process_cpu_ms"] =
      benchmark::Counter((processCpuSeconds() - before) * 1000, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_WaveformOfTenMinutes)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// The same peaks decoded whole on one thread, which the waveform did before it decoded
// the two halves at once: the figure the two-worker one is weighed against.
void BM_WaveformOfTenMinutesOneWorker(benchmark::State& state) {
  const auto file = tenMinutes();
  for (auto _ : state) {
    auto measured = kit::media::PeakMeasurer::measureWhole(file);
    if (!std::holds_alternative<kit::media::KeptPeaks>(measured)) {
      state.SkipWithError(std::get<std::string>(measured).c_str());
      return;
    }
    benchmark::DoNotOptimize(measured);
  }
}
BENCHMARK(BM_WaveformOfTenMinutesOneWorker)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(5);

}  // namespace

namespace {

// The same waveform in a later run: the kept peak file read and checked against the
// recording (what the cropper's worker does before it would decode), 100 columns.
void BM_WaveformFromPeakFile(benchmark::State& state) {
  const auto file = tenMinutes();
  kit::paths::setOverrideRoot(benchFolder());
  const auto sound = kit::media::SoundIdentity::of(file);
  // Ten minutes of peaks, as the first computation keeps them.
  kit::media::KeptPeaks peaks{std::vector<float>(60'000, 0.5f), 600};
  if (!sound || kit::media::PeaksFile::write(*sound, peaks)) {
    state.SkipWithError("the peak file cannot be written");
    kit::paths::clearOverrideRoot();
    return;
  }
  for (auto _ : state) {
    auto kept = kit::media::PeaksFile::read(*sound);
    if (!kept) {
      state.SkipWithError("the peak file does not read");
      break;
    }
    benchmark::DoNotOptimize(kept);
  }
  kit::paths::clearOverrideRoot();
}
BENCHMARK(BM_WaveformFromPeakFile)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
