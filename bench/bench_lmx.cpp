// Opening and saving a large setup (10 instances x 2048 nodes, a condition on every level, a
// 4096-sample log per instance) beside a bare QXmlStreamReader / QXmlStreamWriter pass over the
// same file. Counters: lmx_ms and bare_ms per pass, and their ratio (goals: saving within 1x,
// opening within 1.5x).
//
// Opening setups of 1, 16, 128 and 1024 instances: 64-node instances through the manager
// alone; copies of the example's instance through brimlow's window (brimlow::test::open, then
// the event loop until it has caught up), with ms per instance and peak heap bytes per
// instance (goals: 128 under 1 s, 1000 under 5 s and 200 MB, per-instance time within 1.5x
// from 16 to 1024); and switching in that window to instances not shown before (goal: under
// 50 ms each) and back to ones shown already, also once every instance has been shown.

#include "atcl_glue.h"
#include "bench_app.h"
#include "bench_memory.h"
#include "host_test.h"
#include "qui_frame.h"
#include "ruru_frame_wnd.h"
#include "ruru_layout_widget.h"
#include "ruru_session_object.h"
#include "ruru_tx_manager.h"
#include "sdr_session.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QSaveFile>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <benchmark/benchmark.h>
#include <tcl.h>

#include <ctime>
#include <map>
#include <memory>
#include <vector>

namespace {

constexpr int INSTANCES = 10;
constexpr int NODES = 2048;
constexpr int SAMPLES = 4096;

struct FIXTURE {
    QTemporaryDir dir;
    std::string file;
    RURU_SESSION_OBJECT root;  // the editor's own root, as the manager opens a setup
    std::unique_ptr<SDR_TX_SESSION> session;

    FIXTURE()
    {
        file = dir.filePath("large.lmx").toStdString();
        session = std::make_unique<SDR_TX_SESSION>(&root);
        session->create_session(nullptr);
        static const SDR_DATA_TRIGGER_CONDITION CYCLE[] = {SDR_COND_HIGH, SDR_COND_LOW, SDR_COND_RISING_EDGE,
                                                           SDR_COND_FALLING_EDGE, SDR_COND_EITHER_EDGE};
        for (int i = 0; i < INSTANCES; ++i) {
            if (i > 0)
                session->create_lumiscope_instance(nullptr);
            SDR_TX_TRIGGER* t = session->get_trigger_at(i);
            t->set_trigger_level(SDR_MAX_TRIGGER_LEVELS);
            for (int n = 0; n < NODES; ++n) {
                const std::string name = "top|core|bus" + std::to_string(n / 8) + "[" + std::to_string(n % 8) + "]";
                t->insert(name.c_str(), SDR_STYPE_REGISTER, SDR_TAP_PRE_SYNTHESIS, false);
                for (int level = 0; level < SDR_MAX_TRIGGER_LEVELS; ++level)
                    t->set_trigger_condition(n, level, CYCLE[(n + level) % 5]);
            }
            session->set_gui_logging(true);
            session->create_new_log(i);
            SDR_DATA_LOG* log = session->get_log_at(i);
            log->set_sample_depth(SAMPLES);
            log->set_data_trigger_position(SAMPLES / 2);
            std::vector<unsigned char> bits(SAMPLES / 8);
            for (int n = 0; n < NODES; ++n) {
                for (std::size_t b = 0; b < bits.size(); ++b)
                    bits[b] = static_cast<unsigned char>((b * 2654435761u) >> (n % 24));
                log->set_wire_bits(t->get_node_name(n), bits);
            }
        }
        session->save_session(file.c_str());
    }
};

FIXTURE& fixture()
{
    static FIXTURE* s_fixture = new FIXTURE;
    return *s_fixture;
}

// Reads every token, as any reader must.
qint64 bare_read(const std::string& file)
{
    QFile f(QString::fromStdString(file));
    f.open(QIODevice::ReadOnly);
    QXmlStreamReader x(&f);
    qint64 seen = 0;
    while (!x.atEnd()) {
        if (x.readNext() == QXmlStreamReader::StartElement)
            seen += x.attributes().size();
        else if (x.isCharacters())
            seen += x.text().size();
    }
    return seen;
}

// The document's tokens, kept to be written again.
struct TOKEN {
    enum KIND { START, END, TEXT } kind;
    QString name;
    QXmlStreamAttributes attributes;
};

std::vector<TOKEN> tokens(const std::string& file)
{
    std::vector<TOKEN> out;
    QFile f(QString::fromStdString(file));
    f.open(QIODevice::ReadOnly);
    QXmlStreamReader x(&f);
    while (!x.atEnd()) {
        switch (x.readNext()) {
        case QXmlStreamReader::StartElement:
            out.push_back({TOKEN::START, x.name().toString(), x.attributes()});
            break;
        case QXmlStreamReader::EndElement:
            out.push_back({TOKEN::END, {}, {}});
            break;
        case QXmlStreamReader::Characters:
            if (!x.isWhitespace())
                out.push_back({TOKEN::TEXT, x.text().toString(), {}});
            break;
        default:
            break;
        }
    }
    return out;
}

void bare_write(const std::vector<TOKEN>& list, const std::string& file)
{
    QSaveFile f(QString::fromStdString(file));
    f.open(QIODevice::WriteOnly);
    QXmlStreamWriter w(&f);
    w.setAutoFormatting(true);
    w.setAutoFormattingIndent(1);
    w.writeStartDocument();
    for (const TOKEN& t : list) {
        if (t.kind == TOKEN::START) {
            w.writeStartElement(t.name);
            w.writeAttributes(t.attributes);
        } else if (t.kind == TOKEN::END) {
            w.writeEndElement();
        } else {
            w.writeCharacters(t.name);
        }
    }
    w.writeEndDocument();
    f.commit();
}

void report(benchmark::State& state, double lmx_ns, double bare_ns, qint64 bytes)
{
    const double n = double(state.iterations());
    state.counters["lmx_ms"] = lmx_ns / n / 1e6;
    state.counters["bare_ms"] = bare_ns / n / 1e6;
    state.counters["ratio"] = bare_ns > 0 ? lmx_ns / bare_ns : 0;
    state.counters["file_MB"] = double(bytes) / 1e6;
}

void BM_open_lmx(benchmark::State& state)
{
    FIXTURE& f = fixture();
    double lmx_ns = 0, bare_ns = 0;
    QElapsedTimer timer;
    for (auto _ : state) {
        RURU_SESSION_OBJECT root;
        SDR_TX_SESSION session(&root);
        timer.start();
        const bool ok = session.open_session(f.file.c_str());
        const qint64 t = timer.nsecsElapsed();
        lmx_ns += double(t);
        if (!ok)
            state.SkipWithError("open failed");
        timer.start();
        benchmark::DoNotOptimize(bare_read(f.file));
        const qint64 b = timer.nsecsElapsed();
        bare_ns += double(b);
        state.SetIterationTime(double(t) / 1e9);
    }
    report(state, lmx_ns, bare_ns, QFile(QString::fromStdString(f.file)).size());
}

void BM_save_lmx(benchmark::State& state)
{
    FIXTURE& f = fixture();
    const std::vector<TOKEN> list = tokens(f.file);
    const std::string out = f.dir.filePath("saved.lmx").toStdString();
    const std::string bare_out = f.dir.filePath("bare.lmx").toStdString();
    double lmx_ns = 0, bare_ns = 0;
    QElapsedTimer timer;
    for (auto _ : state) {
        timer.start();
        const bool ok = f.session->save_session(out.c_str());
        const qint64 t = timer.nsecsElapsed();
        lmx_ns += double(t);
        if (!ok)
            state.SkipWithError("save failed");
        timer.start();
        bare_write(list, bare_out);
        const qint64 b = timer.nsecsElapsed();
        bare_ns += double(b);
        state.SetIterationTime(double(t) / 1e9);
    }
    report(state, lmx_ns, bare_ns, QFile(QString::fromStdString(out)).size());
}

BENCHMARK(BM_open_lmx)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_save_lmx)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

// ---- Instance count ----

constexpr int NODES_PER_INSTANCE = 64;

// A setup of `count` instances of 64 nodes (8 buses of 8 bits, a condition on each), written
// once per count.
const std::string& many_instances_file(int count)
{
    static QTemporaryDir s_dir;
    static std::map<int, std::string> s_files;
    auto it = s_files.find(count);
    if (it != s_files.end())
        return it->second;
    static const SDR_DATA_TRIGGER_CONDITION CYCLE[] = {SDR_COND_HIGH, SDR_COND_LOW, SDR_COND_RISING_EDGE,
                                                       SDR_COND_FALLING_EDGE, SDR_COND_EITHER_EDGE};
    const std::string file = s_dir.filePath(QStringLiteral("instances_%1.lmx").arg(count)).toStdString();
    RURU_SESSION_OBJECT root;
    SDR_TX_SESSION session(&root);
    session.create_session(nullptr);
    for (int i = 0; i < count; ++i) {
        const int entry = i == 0 ? 0 : session.create_lumiscope_instance(nullptr);
        SDR_TX_TRIGGER* t = session.get_trigger_at(entry);
        for (int n = 0; n < NODES_PER_INSTANCE; ++n) {
            const std::string name = "top|core|bus" + std::to_string(n / 8) + "[" + std::to_string(n % 8) + "]";
            t->insert(name.c_str(), SDR_STYPE_REGISTER, SDR_TAP_PRE_SYNTHESIS, false);
            t->set_trigger_condition(n, 0, CYCLE[n % 5]);
        }
    }
    session.save_session(file.c_str());
    return s_files.emplace(count, file).first->second;
}

// A setup of `count` copies of the example's first instance (16 nodes, two trigger levels, a
// state-based flow), under the names lumi_0, lumi_1, ...; written once per count.
const std::string& example_instances_file(int count)
{
    static QTemporaryDir s_dir;
    static std::map<int, std::string> s_files;
    auto it = s_files.find(count);
    if (it != s_files.end())
        return it->second;
    QFile demo(QStringLiteral(RURU_DEMO_SETUP));
    demo.open(QIODevice::ReadOnly);
    const QString text = QString::fromUtf8(demo.readAll());
    const int from = text.indexOf(QLatin1String("<instance name=\"lumi_0\""));
    const int to = text.indexOf(QLatin1String("</instance>"), from) + int(strlen("</instance>"));
    const int session_end = text.indexOf(QLatin1String("</session>"));
    const int first_instance = text.indexOf(QLatin1String("<instance "));
    const QString block = text.mid(from, to - from);
    QString out = text.left(first_instance);
    for (int i = 0; i < count; ++i) {
        QString copy = block;
        out += copy.replace(QLatin1String("name=\"lumi_0\""), QStringLiteral("name=\"lumi_%1\"").arg(i));
        out += QLatin1String("\n  ");
    }
    out += text.mid(session_end);
    const QString file = s_dir.filePath(QStringLiteral("example_%1.lmx").arg(count));
    QFile f(file);
    f.open(QIODevice::WriteOnly);
    f.write(out.toUtf8());
    f.close();
    return s_files.emplace(count, file.toStdString()).first->second;
}

void report_per_instance(benchmark::State& state, double ns, int count)
{
    const double n = double(state.iterations());
    state.counters["instances"] = count;
    state.counters["ms"] = ns / n / 1e6;
    state.counters["us_per_instance"] = ns / n / 1e3 / count;
}

// Lets queued hints and deferred deletes run until none is left.
void process_until_idle()
{
    for (int i = 0; i < 4; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
}

double thread_cpu_ns()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e9 + double(t.tv_nsec);
}

// As the application's event loop runs: passes of the loop until one finds nothing to do.
void run_event_loop()
{
    for (int i = 0; i < 4; ++i) {
        QEventLoop loop;
        QTimer::singleShot(0, &loop, &QEventLoop::quit);
        loop.exec();
    }
}

// The manager reads the setup and takes it as its document; the panes' share is left out.
void BM_open_instances_manager(benchmark::State& state)
{
    const int count = int(state.range(0));
    const std::string& file = many_instances_file(count);
    RURU_FRAME_WND frame(qui_get_lmx_frame_info(), QUI_FW_NORMAL);
    RURU_TX_MANAGER* manager = frame.get_tx_manager();
    double ns = 0;
    QElapsedTimer timer;
    for (auto _ : state) {
        timer.start();
        const bool ok = manager->open_document(file.c_str());
        const qint64 t = timer.nsecsElapsed();
        ns += double(t);
        if (!ok || manager->get_num_instances() != count)
            state.SkipWithError("open failed");
        state.SetIterationTime(double(t) / 1e9);
        // The panes follow the new document, as the window has them do; not measured.
        frame.get_layout_widget()->update_instance_tabs();
        process_until_idle();
    }
    report_per_instance(state, ns, count);
}

// The host's interpreter with its test commands, as brimlow makes it.
Tcl_Interp* interpreter()
{
    static Tcl_Interp* s_interp = [] {
        Tcl_Interp* interp = Tcl_CreateInterp();
        atcl_set_interpreter(interp);
        atcl_register_host_test_commands(interp);
        return interp;
    }();
    return s_interp;
}

// brimlow's window (shown, 1200 x 800) opens a setup of example-shaped instances as a script's
// brimlow::test::open does, and the event loop runs until the window has caught up. Counters:
// ms per instance and the peak heap bytes the open added, per instance.
void BM_open_instances_window(benchmark::State& state)
{
    const int count = int(state.range(0));
    const std::string& file = example_instances_file(count);
    const std::string command = "brimlow::test::open {" + file + "}";
    Tcl_Interp* interp = interpreter();
    double ns = 0;
    qint64 peak = 0;
    QElapsedTimer timer;
    for (auto _ : state) {
        auto frame = std::make_unique<RURU_FRAME_WND>(qui_get_lmx_frame_info(), QUI_FW_NORMAL);
        frame->new_file();
        frame->resize(1200, 800);
        frame->show();
        run_event_loop();
        const bench_memory::PEAK added;
        timer.start();
        const bool ok = Tcl_Eval(interp, command.c_str()) == TCL_OK
                        && std::string(Tcl_GetStringResult(interp)) == "1";
        run_event_loop();
        const qint64 t = timer.nsecsElapsed();
        peak = std::max(peak, qint64(added.bytes()));
        ns += double(t);
        if (!ok || frame->get_tx_manager()->get_num_instances() != count)
            state.SkipWithError("open failed");
        state.SetIterationTime(double(t) / 1e9);
        frame.reset();
        run_event_loop();
    }
    report_per_instance(state, ns, count);
    state.counters["ms_per_instance"] = ns / double(state.iterations()) / 1e6 / count;
    state.counters["peak_MB"] = double(peak) / 1e6;
    state.counters["peak_bytes_per_instance"] = double(peak) / count;
}

// The user picks, one after the other, instance tabs not shown before in a window showing an
// example-shaped setup, and after each goes back to the tab shown just before it (the event
// loop runs until the window has caught up). Counters: ms per switch to an instance not shown
// before (the measured time) and to one shown already, in wall time and in this thread's CPU
// time (the figure that holds on a busy machine). With every_shown, the user has shown every
// instance once before: each switch is to a shown one.
void switch_instances(benchmark::State& state, bool every_shown)
{
    const int count = int(state.range(0));
    const std::string& file = example_instances_file(count);
    RURU_FRAME_WND frame(qui_get_lmx_frame_info(), QUI_FW_NORMAL);
    frame.new_file();
    frame.resize(1200, 800);
    frame.show();
    run_event_loop();
    if (Tcl_Eval(interpreter(), ("brimlow::test::open {" + file + "}").c_str()) != TCL_OK)
        state.SkipWithError("open failed");
    run_event_loop();
    QTabWidget* tabs = frame.get_layout_widget()->get_instance_tab_widget();
    for (int tab = tabs->count() - 1; every_shown && tab >= 0; --tab) {
        tabs->setCurrentIndex(tab);
        run_event_loop();
    }
    double first_ns = 0, shown_ns = 0, first_cpu_ns = 0, shown_cpu_ns = 0;
    QElapsedTimer timer;
    int next = tabs->currentIndex();
    for (auto _ : state) {
        const int previous = next;
        next = (next + 1) % tabs->count();
        double cpu = thread_cpu_ns();
        timer.start();
        tabs->setCurrentIndex(next);
        run_event_loop();
        const qint64 first = timer.nsecsElapsed();
        first_cpu_ns += thread_cpu_ns() - cpu;
        cpu = thread_cpu_ns();
        timer.start();
        tabs->setCurrentIndex(previous);
        run_event_loop();
        const qint64 shown = timer.nsecsElapsed();
        shown_cpu_ns += thread_cpu_ns() - cpu;
        first_ns += double(first);
        shown_ns += double(shown);
        state.SetIterationTime(double(first) / 1e9);
    }
    const double n = double(state.iterations());
    state.counters["instances"] = count;
    state.counters["ms_per_switch"] = first_ns / n / 1e6;
    state.counters["ms_per_switch_shown"] = shown_ns / n / 1e6;
    state.counters["cpu_ms_per_switch"] = first_cpu_ns / n / 1e6;
    state.counters["cpu_ms_per_switch_shown"] = shown_cpu_ns / n / 1e6;
}

void BM_switch_instance_window(benchmark::State& state)
{
    switch_instances(state, false);
}

void BM_switch_instance_window_every_shown(benchmark::State& state)
{
    switch_instances(state, true);
}

BENCHMARK(BM_open_instances_manager)->Arg(1)->Arg(16)->Arg(128)->Arg(1024)->UseManualTime()
    ->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_open_instances_window)->Arg(1)->Arg(16)->Arg(128)->Arg(1024)->UseManualTime()
    ->Unit(benchmark::kMillisecond)->MinTime(1.0);
// Fewer switches than tabs: every forward one shows an instance for the first time.
BENCHMARK(BM_switch_instance_window)->Arg(16)->Arg(128)->Arg(1024)->UseManualTime()
    ->Unit(benchmark::kMillisecond)->Iterations(15);
// Every page built and listening: what a switch costs after a user has looked at them all.
BENCHMARK(BM_switch_instance_window_every_shown)->Arg(16)->Arg(128)->UseManualTime()
    ->Unit(benchmark::kMillisecond)->Iterations(15);

}  // namespace

int main(int argc, char** argv)
{
    const BENCH_APP_ENVIRONMENT environment;
    QApplication app(argc, argv);
    host_test::enable();  // an open error is recorded, not shown
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
