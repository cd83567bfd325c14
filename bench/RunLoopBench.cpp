// Scheduling and firing timers in virtual time: the cost the run loop adds to every
// animation frame, delayed call and call-screen timer.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "kit/foundation/Clock.h"
#include "kit/foundation/RunLoop.h"
#include "kit/foundation/Timer.h"

namespace {

constexpr int kTimerCount = 10'000;

void BM_ScheduleAndFireOneShotTimers(benchmark::State& state) {
  for (auto _ : state) {
    kit::RunLoop loop(std::make_shared<kit::VirtualClock>());
    std::vector<kit::Timer> timers;
    timers.reserve(kTimerCount);
    int fired = 0;
    for (int i = 0; i < kTimerCount; ++i) {
      // Spread over 100 distinct instants so that many share a due time.
      timers.emplace_back((i % 100) * 0.01 + 0.01, kit::Timer::Repeat::once, [&fired] { ++fired; },
                          loop);
    }
    loop.advance(1.0);
    benchmark::DoNotOptimize(fired);
  }
  state.SetItemsProcessed(state.iterations() * kTimerCount);
}
BENCHMARK(BM_ScheduleAndFireOneShotTimers)->Unit(benchmark::kMillisecond);

void BM_RepeatingTimerTicks(benchmark::State& state) {
  // 100 repeating timers ticking 100 times each: 10,000 ticks with rescheduling.
  for (auto _ : state) {
    kit::RunLoop loop(std::make_shared<kit::VirtualClock>());
    std::vector<kit::Timer> timers;
    int fired = 0;
    for (int i = 0; i < 100; ++i) {
      timers.emplace_back(
          0.01, kit::Timer::Repeat::repeating, [&fired] { ++fired; }, loop);
    }
    loop.advance(1.0);
    benchmark::DoNotOptimize(fired);
  }
  state.SetItemsProcessed(state.iterations() * kTimerCount);
}
BENCHMARK(BM_RepeatingTimerTicks)->Unit(benchmark::kMillisecond);

void BM_AsyncAndRunDue(benchmark::State& state) {
  kit::RunLoop loop(std::make_shared<kit::VirtualClock>());
  int ran = 0;
  for (auto _ : state) {
    for (int i = 0; i < kTimerCount; ++i) loop.async([&ran] { ++ran; });
    loop.runDue();
  }
  benchmark::DoNotOptimize(ran);
  state.SetItemsProcessed(state.iterations() * kTimerCount);
}
BENCHMARK(BM_AsyncAndRunDue)->Unit(benchmark::kMillisecond);

}  // namespace
