// The host's capture builder: a 2048-node capture of 131072 samples (bits with clocks,
// counters, sequences and random data, some 8- and 32-bit buses, invalid stretches, segment
// triggers), made into a log without the simulated target. Counter: ms per capture (goal: well
// under a second). BM_capture_fill fills a log; BM_capture_build also lays out the nodes.

#include "host_test.h"
#include "large_capture.h"
#include "ruru_session_object.h"
#include "sdr_session.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

namespace {

using host_test::CAPTURE_BUILDER;
using host_test::CAPTURE_PATTERN;

using bench_capture::DEPTH;
using bench_capture::NODES;
using bench_capture::make_capture;

using CLOCK = std::chrono::steady_clock;

void BM_capture_fill(benchmark::State& state)
{
    const CAPTURE_BUILDER capture = make_capture();
    RURU_SESSION_OBJECT root;
    SDR_TX_SESSION session(&root);
    session.create_session(nullptr);
    session.create_new_log(0);
    SDR_DATA_LOG* log = session.get_log_at(0);
    double seconds = 0;
    for (auto _ : state) {
        const CLOCK::time_point start = CLOCK::now();
        benchmark::DoNotOptimize(capture.fill(log));
        seconds += std::chrono::duration<double>(CLOCK::now() - start).count();
    }
    state.counters["ms"] = benchmark::Counter(1000.0 * seconds / double(state.iterations()));
    state.counters["wires"] = benchmark::Counter(double(log->get_num_wires()));
}

void BM_capture_build(benchmark::State& state)
{
    const CAPTURE_BUILDER capture = make_capture();
    double seconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto root = std::make_unique<RURU_SESSION_OBJECT>();
        auto session = std::make_unique<SDR_TX_SESSION>(root.get());
        session->create_session(nullptr);
        state.ResumeTiming();
        const CLOCK::time_point start = CLOCK::now();
        benchmark::DoNotOptimize(capture.build(session.get(), 0));
        seconds += std::chrono::duration<double>(CLOCK::now() - start).count();
        state.PauseTiming();
        session.reset();
        root.reset();
        state.ResumeTiming();
    }
    state.counters["ms"] = benchmark::Counter(1000.0 * seconds / double(state.iterations()));
}

}  // namespace

BENCHMARK(BM_capture_fill)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_capture_build)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    host_test::enable();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
