// Writing the large capture (2048 nodes x 131072 samples, large_capture.h) out of an editor
// frame: the text listing (RURU_VIEW::show_list_view with a file name) and the data exports
// through an export request as the Export dialog makes it (0 table, 1 CSV, 2 VCD).
//
// Counters per run: the output's size (out_MB), its rate (MBps), the rate of plain fwrite
// writing as many bytes to the same folder with the same final sync (ref_MBps, measured in
// the same run), and the peak heap bytes the run added to the capture (peak_MB; goal: under
// 64 MB). The VCD also reports the value changes the capture holds (a node or bus that takes
// a new value, the trigger marker included), the change lines written (goal: one per change)
// and its bytes per change.

#include "bench_app.h"
#include "bench_memory.h"
#include "host_test.h"
#include "large_capture.h"
#include "qui_frame.h"
#include "ruru_frame_wnd.h"
#include "ruru_layout_widget.h"
#include "ruru_tx_manager.h"
#include "ruru_view.h"
#include "ruru_waveform_export_data.h"
#include "sdr_data.h"
#include "sdr_session.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QTabWidget>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <unistd.h>
#include <vector>

namespace {

using bench_capture::make_capture;

using CLOCK = std::chrono::steady_clock;

void process()
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
}

// One editor frame holding the capture as its current log.
class CAPTURED_FRAME {
public:
    CAPTURED_FRAME()
    {
        const QString file = m_dir.filePath(QStringLiteral("bench.lmx"));
        const std::string text =
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<lumiscope_setup format=\"1\"><session>"
            "<instance name=\"lumi_0\" version=\"3\" active_set=\"set_1\" active_trigger=\"trig_1\">"
            "<signal_set name=\"set_1\" clock=\"clk\" ram=\"0\" depth=\"128\">"
            "<trigger name=\"trig_1\" position=\"1\" levels=\"1\" sq=\"0\" flow=\"0\"></trigger>"
            "</signal_set></instance></session></lumiscope_setup>\n";
        host_test::write_lmx(file.toStdString(), text);
        m_frame = std::make_unique<RURU_FRAME_WND>(qui_get_lmx_frame_info(), QUI_FW_NORMAL);
        m_frame->open_file(file);
        process();
        m_ok = make_capture().build(manager()->get_tx_session(), 0) != nullptr;
        manager()->refresh_data_log_cache();
        m_frame->get_layout_widget()->get_data_setup_tab_widget(-1)->setCurrentIndex(0);
        process();
        manager()->is_data_available(false, -1, &m_log);
    }
    RURU_TX_MANAGER* manager() const { return m_frame->get_tx_manager(); }
    RURU_VIEW* view() const { return m_frame->get_layout_widget()->get_view(); }
    SDR_DATA_LOG* log() const { return m_log; }
    bool ok() const { return m_ok && m_log != nullptr && manager()->get_node_count(-1) > 0; }
    QString path(const char* name) const { return m_dir.filePath(QString::fromLatin1(name)); }

private:
    QTemporaryDir m_dir;
    std::unique_ptr<RURU_FRAME_WND> m_frame;
    SDR_DATA_LOG* m_log = nullptr;
    bool m_ok = false;
};

CAPTURED_FRAME& captured()
{
    static CAPTURED_FRAME* s_frame = new CAPTURED_FRAME;
    return *s_frame;
}

// Seconds plain fwrite takes to write `bytes` bytes to `file`, synced as the safe write is.
double fwrite_seconds(const QString& file, qint64 bytes)
{
    std::vector<char> chunk(std::size_t(1) << 16, '0');
    const CLOCK::time_point start = CLOCK::now();
    FILE* out = std::fopen(QFile::encodeName(file).constData(), "wb");
    if (out == nullptr)
        return 0.0;
    for (qint64 left = bytes; left > 0;) {
        const std::size_t size = std::size_t(std::min<qint64>(left, qint64(chunk.size())));
        if (std::fwrite(chunk.data(), 1, size, out) != size)
            break;
        left -= qint64(size);
    }
    std::fflush(out);
    ::fsync(::fileno(out));
    std::fclose(out);
    const double seconds = std::chrono::duration<double>(CLOCK::now() - start).count();
    QFile::remove(file);
    return seconds;
}

void report(benchmark::State& state, double seconds, qint64 bytes, std::int64_t peak, const QString& reference)
{
    const double n = double(state.iterations());
    const double ref = fwrite_seconds(reference, bytes);
    state.counters["out_MB"] = double(bytes) / 1e6;
    state.counters["MBps"] = seconds > 0 ? double(bytes) * n / seconds / 1e6 : 0.0;
    state.counters["ref_MBps"] = ref > 0 ? double(bytes) / ref / 1e6 : 0.0;
    state.counters["peak_MB"] = double(peak) / 1e6;
    state.counters["ms"] = 1000.0 * seconds / n;
}

// Value changes the VCD of the capture must hold after its first sample: per exported column
// (every row of the node list; a group as one bus of its members) each sample whose value
// differs from the one before (an invalid sample reads as all x), and each change of the
// trigger marker.
qint64 changes_in_capture(RURU_TX_MANAGER* manager, SDR_DATA_LOG* log)
{
    SDR_TX_SIGNAL_SET* nodes = manager->get_signal_nodes(-1);
    const int depth = log->get_sample_depth();
    const unsigned char* valid = log->get_packed_valid();
    if (nodes == nullptr || valid == nullptr || depth <= 0)
        return 0;
    const auto is_set = [](const unsigned char* bits, int s) { return (bits[s >> 3] >> (s & 7)) & 1; };
    const std::size_t bytes = std::size_t(depth + 7) / 8;
    const int count = nodes->get_node_count();
    qint64 changes = 0;
    std::vector<unsigned char> changed(bytes);
    for (int row = 0; row < count; ++row) {
        std::vector<const unsigned char*> leaves;
        const SDR_DATA_NODE_DISPLAY_TYPE type = nodes->get_node_display_type(row);
        if (type == SDR_NODE_GROUP_EXPANDED || type == SDR_NODE_GROUP_COLLAPSED) {
            for (int m = row + 1; m < count; ++m) {
                const SDR_DATA_NODE_DISPLAY_TYPE member = nodes->get_node_display_type(m);
                if (member != SDR_NODE_GROUP_MEMBER && member != SDR_NODE_LAST_GROUP_MEMBER)
                    break;
                leaves.push_back(log->get_packed_bits(nodes->get_data_wire_index(m)));
                if (member == SDR_NODE_LAST_GROUP_MEMBER)
                    break;
            }
            if (leaves.empty())
                continue;
        } else {
            leaves.push_back(log->get_packed_bits(nodes->get_data_wire_index(row)));
        }
        for (int s = 1; s < depth; ++s) {
            const bool now = is_set(valid, s);
            const bool before = is_set(valid, s - 1);
            bool differs = now != before;
            for (std::size_t j = 0; !differs && now && j < leaves.size(); ++j)
                differs = leaves[j] != nullptr && is_set(leaves[j], s) != is_set(leaves[j], s - 1);
            changes += differs ? 1 : 0;
        }
    }
    const int trigger = log->get_data_trigger_position();
    bool marker = log->is_bit_trigger(0) || trigger == 0;
    for (int s = 1; s < depth; ++s) {
        const bool now = log->is_bit_trigger(s) || s == trigger;
        changes += now != marker ? 1 : 0;
        marker = now;
    }
    return changes;
}

// Lines of a VCD after its $dumpvars block that set a value (not a timestamp).
qint64 change_lines(const QString& file)
{
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly))
        return -1;
    bool body = false;
    bool in_dump = false;
    qint64 lines = 0;
    QByteArray line;
    while (!in.atEnd()) {
        line = in.readLine();
        if (!body) {
            if (line.startsWith("$dumpvars"))
                in_dump = true;
            else if (in_dump && line.startsWith("$end"))
                body = true;
            continue;
        }
        if (!line.startsWith('#'))
            ++lines;
    }
    return lines;
}

void BM_listing(benchmark::State& state)
{
    CAPTURED_FRAME& frame = captured();
    if (!frame.ok()) {
        state.SkipWithError("capture not built");
        return;
    }
    const QString file = frame.path("listing.txt");
    double seconds = 0;
    qint64 bytes = 0;
    std::int64_t peak = 0;
    for (auto _ : state) {
        const bench_memory::PEAK added;
        const CLOCK::time_point start = CLOCK::now();
        frame.view()->show_list_view(file);
        seconds += std::chrono::duration<double>(CLOCK::now() - start).count();
        peak = std::max(peak, added.bytes());
        bytes = QFileInfo(file).size();
        if (bytes <= 0)
            state.SkipWithError("listing not written");
        QFile::remove(file);
    }
    report(state, seconds, bytes, peak, frame.path("reference"));
}

void BM_export(benchmark::State& state)
{
    CAPTURED_FRAME& frame = captured();
    if (!frame.ok()) {
        state.SkipWithError("capture not built");
        return;
    }
    const auto format = ICE_DATA_LOG_EXPORTER_OUTPUT_FORMAT(state.range(0));
    static const char* const NAMES[] = {"export.tbl", "export.csv", "export.vcd"};
    const QString file = frame.path(NAMES[format]);
    double seconds = 0;
    qint64 bytes = 0;
    qint64 lines = 0;
    std::int64_t peak = 0;
    for (auto _ : state) {
        RURU_WAVEFORM_EXPORT_DATA request;
        request.set_filename(QFile::encodeName(file).constData());
        request.set_type(format);
        request.set_clock_interval(10000);
        const bench_memory::PEAK added;
        const CLOCK::time_point start = CLOCK::now();
        const bool ok = request.create_vector_database(frame.log());
        seconds += std::chrono::duration<double>(CLOCK::now() - start).count();
        peak = std::max(peak, added.bytes());
        bytes = QFileInfo(file).size();
        if (!ok)
            state.SkipWithError("export failed");
        if (format == ICE_EXPORT_VCD)
            lines = change_lines(file);
        QFile::remove(file);
    }
    report(state, seconds, bytes, peak, frame.path("reference"));
    if (format == ICE_EXPORT_VCD) {
        const qint64 changes = changes_in_capture(frame.manager(), frame.log());
        state.counters["changes_M"] = double(changes) / 1e6;
        state.counters["change_lines_M"] = double(lines) / 1e6;
        state.counters["lines_per_change"] = changes > 0 ? double(lines) / double(changes) : 0.0;
        state.counters["bytes_per_change"] = changes > 0 ? double(bytes) / double(changes) : 0.0;
    }
}

}  // namespace

BENCHMARK(BM_listing)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_export)->Arg(ICE_EXPORT_TABLE)->Arg(ICE_EXPORT_CSV)->Arg(ICE_EXPORT_VCD)->Iterations(1)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    const BENCH_APP_ENVIRONMENT environment;
    QApplication app(argc, argv);
    QTemporaryDir settings;
    host_test::set_settings_dir(settings.path().toStdString());
    host_test::enable();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
