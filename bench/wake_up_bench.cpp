// What this machine charges for waking up: a thread that does nothing but
// sleep in 1 ms and 100 us pauses, the shapes of the program's waits for a
// dump and for an answer. The CPU budget of those waits is judged against it.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <chrono>
#include <thread>

namespace {
double ThreadCpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_THREAD, &usage);
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

void SleepLoopCpu(benchmark::State& state) {
  const auto pause = std::chrono::microseconds(state.range(0));
  for (auto _ : state) {
    const double cpu0 = ThreadCpuSeconds();
    const auto start = std::chrono::steady_clock::now();
    long wakeUps = 0;
    while (std::chrono::steady_clock::now() - start < std::chrono::seconds(3)) {
      std::this_thread::sleep_for(pause);
      ++wakeUps;
    }
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double cpu = ThreadCpuSeconds() - cpu0;
    state.counters["cpu_percent"] = 100 * cpu / wall;
    state.counters["wake_ups_per_second"] = static_cast<double>(wakeUps) / wall;
    state.counters["us_per_wake_up"] = 1e6 * cpu / static_cast<double>(wakeUps);
  }
}
BENCHMARK(SleepLoopCpu)->Arg(1000)->Arg(100)->Iterations(1)->Unit(benchmark::kSecond);
}  // namespace
