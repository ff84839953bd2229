// The host's capture builder: a 2048-node capture of 131072 samples (bits with clocks,
// counters, sequences and random data, some 8- and 32-bit buses, invalid stretches, segment
// triggers), made into a log without the simulated target. Counter: ms per capture (goal: well
// under a second). BM_capture_fill fills a log; BM_capture_build also lays out the nodes.
//
// BM_full_acquisition is a Run of the editor on the simulated target: a setup of 2048 nodes of
// a design of the same kinds of signals, sampled 131072 deep, run from the instance pane's Run
// action until the capture is the instance's log (the target building it from the design's
// values). Arg 0 steps the run and waits for the target, as the tests do; arg 1 lets the event
// loop run it beside the target, as the application does, and also counts the longest the
// loop was held up (the window's worst moment). BM_fill_reference fills as many bits with
// memset, the floor of any capture of that size. Counter: ms per run (goal: under 1500).

#include "afcq_action.h"
#include "bench_app.h"
#include "host_test.h"
#include "large_capture.h"
#include "qui_frame.h"
#include "ruru_frame_wnd.h"
#include "ruru_instance_widget.h"
#include "ruru_layout_widget.h"
#include "ruru_session_object.h"
#include "ruru_tx_manager.h"
#include "sdr_session.h"

#include <QAction>
#include <QApplication>
#include <QItemSelectionModel>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeView>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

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

void process()
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
}

// A design of 2048 single-bit nodes in blocks of 64, as make_capture lays out its wires: per
// block a 32-bit counter, an 8-bit random bus, an 8-bit sequence and 16 bits of every kind.
std::string large_design()
{
    std::string text = "brimlow-design 1\nproject big revision=big family=Alpha compiled=yes\ntop top\n"
                       "input clk clock\n";
    for (int block = 0; block * 64 < NODES; ++block) {
        const std::string core = "core" + std::to_string(block);
        text += "instance " + core + " unit=core\n";
        text += "reg " + core + "|addr[31:0] counter from=" + std::to_string(block << 20) + " step=3\n";
        text += "wire " + core + "|data[7:0] random seed=" + std::to_string(block + 1) + "\n";
        text += "wire " + core + "|state[7:0] pattern 0x01 0x02 0x04 0x80\n";
        for (int b = 0; b < 16; ++b) {
            const std::string name = core + "|sig" + std::to_string(b);
            switch (b % 4) {
            case 0: text += "reg " + name + " clock period=" + std::to_string(2 * (1 + b)) + "\n"; break;
            case 1: text += "reg " + name + " counter from=" + std::to_string(block % 2) + " step=1\n"; break;
            case 2: text += "reg " + name + " pattern 0 1 1 0 1\n"; break;
            default: text += "reg " + name + " random seed=" + std::to_string(block * 16 + b + 1) + "\n"; break;
            }
        }
    }
    return text;
}

// The node rows of the setup: the buses as groups of their bits, then the single bits; the
// trigger's copy waits for a rising edge of core0|sig0.
std::string large_rows(bool trigger)
{
    std::string rows;
    for (int block = 0; block * 64 < NODES; ++block) {
        const std::string core = "core" + std::to_string(block);
        const std::pair<const char*, int> buses[] = {{"addr", 32}, {"data", 8}, {"state", 8}};
        for (const auto& bus : buses) {
            const std::string name = core + "|" + bus.first;
            rows += "<row name=\"" + name + "\" kind=\"1\" gtype=\"5\"/>";
            for (int bit = bus.second - 1; bit >= 0; --bit)
                rows += "<row name=\"" + name + "[" + std::to_string(bit) + "]\" kind=\"" + (bit == 0 ? "4" : "3")
                        + "\" type=\"16\"/>";
        }
        for (int b = 0; b < 16; ++b) {
            const bool edge = trigger && block == 0 && b == 0;
            rows += "<row name=\"" + core + "|sig" + std::to_string(b) + "\" type=\"16\"" + (edge ? " cond=\"R\"" : "")
                    + "/>";
        }
    }
    return rows;
}

// An editor frame on the large setup, its device programmed with it.
class ACQUIRING_FRAME {
public:
    ACQUIRING_FRAME()
    {
        if (!host_test::load_design(large_design()))
            return;
        const QString file = m_dir.filePath(QStringLiteral("big.lmx"));
        const std::string text =
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<lumiscope_setup format=\"1\"><session gui_logging=\"0\">"
            "<instance name=\"lumi_0\" version=\"3\" node_info=\"0,110,0,3,0\" active_set=\"set_1\" "
            "active_trigger=\"trig_1\"><signal_set name=\"set_1\" clock=\"clk\" ram=\"0\" depth=\""
            + std::to_string(DEPTH) + "\">" + large_rows(false)
            + "<trigger name=\"trig_1\" position=\"1\" levels=\"1\" sq=\"0\" flow=\"0\">" + large_rows(true)
            + "</trigger></signal_set></instance></session></lumiscope_setup>\n";
        host_test::write_lmx(file.toStdString(), text);
        m_frame = std::make_unique<RURU_FRAME_WND>(qui_get_lmx_frame_info(), QUI_FW_NORMAL);
        m_frame->open_file(file);
        process();
        manager()->set_jtag_hardware(QStringLiteral("SimCable [SIM-1]"), false);
        manager()->set_jtag_device(QStringLiteral("dev1: SIMDEV"), false);
        host_test::acq().program(manager()->get_tx_session());
        manager()->update_all_views(nullptr, 0x10);
        process();
        RURU_INSTANCE_WIDGET* pane = m_frame->get_layout_widget()->get_instance_widget();
        pane->get_table()->selectionModel()->select(pane->get_model()->index(0, 0),
                                                    QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    RURU_TX_MANAGER* manager() const { return m_frame->get_tx_manager(); }
    bool ok() const { return m_frame && manager()->get_node_count(0) > NODES; }
    // Run, as the instance pane's Run button starts it, until the capture is the instance's
    // log: stepped and waiting for the target as the tests do, or beside it through the event
    // loop as the application runs, keeping the longest time the loop was kept from a pass.
    SDR_DATA_LOG* run(bool beside, double* longest_ms)
    {
        host_test::acq().set_waiting(!beside);
        host_test::acq().set_manual(!beside);
        if (!beside) {
            manager()->get_action(AFCQ_ACTION_ENUM(22))->trigger();
            host_test::acq().run_until_idle();
        } else {
            QTimer heartbeat;
            CLOCK::time_point last = CLOCK::now();
            double longest = 0;
            QObject::connect(&heartbeat, &QTimer::timeout, [&] {
                const CLOCK::time_point now = CLOCK::now();
                longest = std::max(longest, std::chrono::duration<double, std::milli>(now - last).count());
                last = now;
            });
            heartbeat.start(1);
            last = CLOCK::now();
            manager()->get_action(AFCQ_ACTION_ENUM(22))->trigger();
            while (host_test::acq().running() > 0)
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
            longest = std::max(longest, std::chrono::duration<double, std::milli>(CLOCK::now() - last).count());
            *longest_ms = std::max(*longest_ms, longest);
        }
        process();
        SDR_DATA_LOG* log = manager()->get_tx_session()->get_log_at(0, false);
        return log != nullptr && log->get_sample_depth() == DEPTH && log->get_num_wires() == NODES ? log : nullptr;
    }

private:
    QTemporaryDir m_dir;
    std::unique_ptr<RURU_FRAME_WND> m_frame;
};

void BM_full_acquisition(benchmark::State& state)
{
    ACQUIRING_FRAME frame;
    if (!frame.ok()) {
        state.SkipWithError("no setup");
        return;
    }
    const bool beside = state.range(0) != 0;
    double seconds = 0;
    double longest_ms = 0;
    for (auto _ : state) {
        const CLOCK::time_point start = CLOCK::now();
        SDR_DATA_LOG* log = frame.run(beside, &longest_ms);
        seconds += std::chrono::duration<double>(CLOCK::now() - start).count();
        if (log == nullptr) {
            state.SkipWithError("no capture");
            return;
        }
    }
    state.counters["ms"] = benchmark::Counter(1000.0 * seconds / double(state.iterations()));
    if (beside)
        state.counters["longest_stall_ms"] = benchmark::Counter(longest_ms);
    state.SetLabel(beside ? "beside the event loop" : "waiting, as the tests");
}

void BM_fill_reference(benchmark::State& state)
{
    std::vector<unsigned char> bits(std::size_t(NODES) * DEPTH / 8);
    double seconds = 0;
    int value = 0;
    for (auto _ : state) {
        const CLOCK::time_point start = CLOCK::now();
        std::memset(bits.data(), ++value & 0xff, bits.size());
        benchmark::DoNotOptimize(bits.data());
        benchmark::ClobberMemory();
        seconds += std::chrono::duration<double>(CLOCK::now() - start).count();
    }
    state.counters["ms"] = benchmark::Counter(1000.0 * seconds / double(state.iterations()));
}

}  // namespace

BENCHMARK(BM_capture_fill)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_capture_build)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_full_acquisition)->Unit(benchmark::kMillisecond)->Arg(0)->Arg(1)->Iterations(3);
BENCHMARK(BM_fill_reference)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    const BENCH_APP_ENVIRONMENT environment;
    QApplication app(argc, argv);
    host_test::enable();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
