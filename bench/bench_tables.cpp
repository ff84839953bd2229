// Large inputs of the design readers and of the table dialogs, each beside a bare pass over the
// same data measured in the same run:
// - opening a setup of 100,000 mnemonic tables through the window (reference: a bare
//   QXmlStreamReader pass over the file);
// - importing all 100,000 tables of that setup into Mnemonic Table Setup's working copy
//   (reference: filling a list widget with the same names);
// - reading a keypoint file of one state machine with a 200,000-bit register given in
//   reverse bit order (reference: splitting the same text into its words);
// - the state machine node dialog listing 10,000 post-fitting machines, and recreating the
//   tables of 10,000 machines (reference: a table model filled with the same rows).
// Counters: ms and bare_ms per pass, and their ratio.

#include "bench_app.h"
#include "gen_util.h"
#include "host_test.h"
#include "kpt_keypoints.h"
#include "qui_frame.h"
#include "ruru_frame_wnd.h"
#include "ruru_mnemonic_dlg.h"
#include "ruru_mnemonic_import_dlg.h"
#include "ruru_state_machine_dlg.h"
#include "ruru_state_machine_table_view.h"
#include "ruru_tx_manager.h"
#include "sdr_session.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <map>
#include <memory>
#include <sstream>
#include <string>

namespace {

QTemporaryDir& temp_dir()
{
    static QTemporaryDir* s_dir = new QTemporaryDir;
    return *s_dir;
}

void process_until_idle()
{
    for (int i = 0; i < 4; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
}

void report(benchmark::State& state, double ns, double bare_ns)
{
    const double n = double(state.iterations());
    state.counters["ms"] = ns / n / 1e6;
    state.counters["bare_ms"] = bare_ns / n / 1e6;
    state.counters["ratio"] = bare_ns > 0 ? ns / bare_ns : 0;
}

// A setup of one instance and `count` tables of two entries each.
const std::string& tables_file(int count)
{
    static std::map<int, std::string> s_files;
    auto it = s_files.find(count);
    if (it != s_files.end())
        return it->second;
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                       "<lumiscope_setup format=\"1\" writer=\"brimlow 1.0\">\n <session>\n  <mnemonics>\n";
    for (int i = 0; i < count; ++i) {
        text += "   <table name=\"t" + std::to_string(i) + " : width = 4\" width=\"4\">\n"
                "    <entry symbol=\"IDLE\" pattern=\"0000\"/>\n"
                "    <entry symbol=\"BUSY\" pattern=\"1111\"/>\n"
                "   </table>\n";
    }
    text += "  </mnemonics>\n"
            "  <instance name=\"lumi_0\" version=\"3\" active_set=\"set_1\" active_trigger=\"trig_1\">\n"
            "   <signal_set name=\"set_1\" clock=\"clk\" depth=\"128\" ram=\"0\">\n"
            "    <trigger name=\"trig_1\" levels=\"1\" position=\"1\" sq=\"0\" flow=\"0\"/>\n"
            "   </signal_set>\n  </instance>\n </session>\n</lumiscope_setup>\n";
    const std::string file = temp_dir().filePath(QStringLiteral("tables_%1.lmx").arg(count)).toStdString();
    host_test::write_lmx(file, text);
    return s_files.emplace(count, file).first->second;
}

qint64 bare_read(const std::string& file)
{
    QFile f(QString::fromStdString(file));
    f.open(QIODevice::ReadOnly);
    QXmlStreamReader x(&f);
    qint64 seen = 0;
    while (!x.atEnd()) {
        if (x.readNext() == QXmlStreamReader::StartElement)
            seen += x.attributes().size();
    }
    return seen;
}

void BM_open_mnemonic_tables(benchmark::State& state)
{
    const int count = int(state.range(0));
    const std::string& file = tables_file(count);
    double ns = 0, bare_ns = 0;
    QElapsedTimer timer;
    for (auto _ : state) {
        auto frame = std::make_unique<RURU_FRAME_WND>(qui_get_lmx_frame_info(), QUI_FW_NORMAL);
        frame->resize(1200, 800);
        frame->show();
        process_until_idle();
        timer.start();
        const bool ok = frame->open_file(QString::fromStdString(file));
        process_until_idle();
        const qint64 t = timer.nsecsElapsed();
        ns += double(t);
        if (!ok)
            state.SkipWithError("open failed");
        state.SetIterationTime(double(t) / 1e9);
        timer.start();
        benchmark::DoNotOptimize(bare_read(file));
        bare_ns += double(timer.nsecsElapsed());
        frame.reset();
        process_until_idle();
    }
    report(state, ns, bare_ns);
    state.counters["tables"] = count;
}

// Mnemonic Table Setup on an empty setup imports every table of the large one.
void BM_mnemonic_import(benchmark::State& state)
{
    const int count = int(state.range(0));
    const std::string& source = tables_file(count);
    const std::string& empty = tables_file(0);
    double ns = 0, bare_ns = 0;
    QElapsedTimer timer;
    for (auto _ : state) {
        RURU_FRAME_WND frame(qui_get_lmx_frame_info(), QUI_FW_NORMAL);
        if (!frame.open_file(QString::fromStdString(empty)))
            state.SkipWithError("open failed");
        SDR_DATA_SESSION* setup = frame.get_tx_manager()->get_tx_session()->get_data_session();
        RURU_MNEMONIC_DLG tables(&frame, &frame);
        timer.start();
        {
            RURU_MNEMONIC_IMPORT_DLG import(&tables, setup, QString::fromStdString(source), &tables);
            import.get_select_all_button()->click();
            import.accept();
        }
        const qint64 t = timer.nsecsElapsed();
        ns += double(t);
        if (tables.get_num_sets() != count)
            state.SkipWithError("not every table was imported");
        state.SetIterationTime(double(t) / 1e9);
        timer.start();
        {
            QListWidget bare;
            for (int i = 0; i < count; ++i)
                bare.addItem(QStringLiteral("t%1 : width = 4").arg(i));
            benchmark::DoNotOptimize(bare.count());
        }
        bare_ns += double(timer.nsecsElapsed());
    }
    report(state, ns, bare_ns);
    state.counters["tables"] = count;
}

// One machine whose register bits come last first: the reader puts them in bit order.
std::string reversed_register_keypoints(int bits)
{
    std::string text = "fsm big/state\n";
    for (int b = bits; b >= 1; --b)
        text += "  reg " + std::to_string(b) + " big/state.q" + std::to_string(b) + "\n";
    text += "  state state.S0";
    for (int b = 0; b < bits; ++b)
        text += b == 0 ? " 1" : " 0";
    text += "\nend\n";
    return text;
}

void BM_keypoints_read(benchmark::State& state)
{
    const int bits = int(state.range(0));
    const std::string text = reversed_register_keypoints(bits);
    const std::string file = temp_dir().filePath(QStringLiteral("big_%1.map.kpt").arg(bits)).toStdString();
    {
        QFile out(QString::fromStdString(file));
        out.open(QIODevice::WriteOnly);
        out.write(text.data(), qint64(text.size()));
    }
    KPT_KEYPOINTS_MANAGER* manager = KPT_KEYPOINTS_MANAGER::get_instance();
    double ns = 0, bare_ns = 0;
    QElapsedTimer timer;
    for (auto _ : state) {
        timer.start();
        KPT_KEYPOINTS_DB* db = manager->load_keypoints_db(file.c_str(), "bench_db");
        const qint64 t = timer.nsecsElapsed();
        ns += double(t);
        if (db == nullptr)
            state.SkipWithError("keypoint file refused");
        manager->destroy_keypoints_db("bench_db");
        state.SetIterationTime(double(t) / 1e9);
        timer.start();
        std::istringstream in(text);
        std::string word;
        std::size_t words = 0;
        while (in >> word)
            ++words;
        benchmark::DoNotOptimize(words);
        bare_ns += double(timer.nsecsElapsed());
    }
    report(state, ns, bare_ns);
    state.counters["bits"] = bits;
}

// The dialog lists the post-fitting machines of a compiled design of `count` machines.
void BM_state_machine_dialog(benchmark::State& state)
{
    const int count = int(state.range(0));
    std::string design = "brimlow-design 1\n"
                         "project sm revision=sm family=Alpha incremental=off compiled=yes\n"
                         "top top\ninput clk clock\n";
    for (int i = 0; i < count; ++i) {
        const std::string unit = "u" + std::to_string(i);
        design += "instance " + unit + " unit=block\n";
        design += "fsm " + unit + "|state A:1 B:2 C:4\n";
    }
    if (!host_test::load_design(design) || !host_test::write_keypoints()) {
        state.SkipWithError("design not loaded");
        return;
    }
    RURU_FRAME_WND frame(qui_get_lmx_frame_info(), QUI_FW_NORMAL);
    frame.new_file();
    double ns = 0, bare_ns = 0;
    QElapsedTimer timer;
    int rows = 0;
    for (auto _ : state) {
        // Made on the pre-synthesis netlist, then switched to the post-fitting one.
        timer.start();
        auto dialog = std::make_unique<RURU_STATE_MACHINE_DLG>(&frame, false, &frame);
        dialog->get_netlist_combo_box()->setCurrentIndex(1);
        const qint64 t = timer.nsecsElapsed();
        ns += double(t);
        rows = dialog->get_table_view()->get_model()->rowCount();
        dialog.reset();
        state.SetIterationTime(double(t) / 1e9);
        timer.start();
        {
            QStandardItemModel bare;
            for (int i = 0; i < count; ++i) {
                bare.setItem(i, 0, new QStandardItem(QStringLiteral("u%1|state").arg(i)));
                bare.setItem(i, 1, new QStandardItem(QStringLiteral("state_table (%1)").arg(i)));
            }
            benchmark::DoNotOptimize(bare.rowCount());
        }
        bare_ns += double(timer.nsecsElapsed());
    }
    if (rows != count)
        state.SkipWithError("the dialog does not list every machine");
    report(state, ns, bare_ns);
    state.counters["machines"] = count;
    host_test::kpt_unload_all();
    host_test::unload_design();
}

// Recreating the tables of `count` machines, the first 1,000 of them in the node list already
// (as many groups of three registers as its 4,096 rows hold): the machines sit at the top of
// the design, and the dialog is made on the pre-synthesis netlist (its check box fills it
// twice) and then switched to post-fitting.
void BM_state_machine_recreate(benchmark::State& state)
{
    const int count = int(state.range(0));
    std::string design = "brimlow-design 1\n"
                         "project sm revision=sm family=Alpha incremental=off compiled=yes\n"
                         "top top\ninput clk clock\n";
    for (int i = 0; i < count; ++i)
        design += "fsm s" + std::to_string(i) + " A:1 B:2 C:4\n";
    if (!host_test::load_design(design) || !host_test::write_keypoints()) {
        state.SkipWithError("design not loaded");
        return;
    }
    RURU_FRAME_WND frame(qui_get_lmx_frame_info(), QUI_FW_NORMAL);
    frame.new_file();
    RURU_TX_MANAGER* manager = frame.get_tx_manager();
    const int in_list = std::min(count, 1000);
    manager->begin_action(-1);
    for (int i = 0; i < in_list; ++i) {
        const QString name = QStringLiteral("s%1").arg(i);
        const QStringList nodes{name + ".A", name + ".B", name + ".C"};
        const int group = manager->insert_nodes(name, nodes, SDR_TAP_PRE_SYNTHESIS, true);
        manager->create_mnemonic_table(group, name + QStringLiteral("_table"), {"A", "B", "C"}, {"001", "010", "100"});
    }
    manager->end_action(RURU_CHECK, -1);
    process_until_idle();
    double ns = 0, bare_ns = 0;
    QElapsedTimer timer;
    QString first_row, last_in_list;
    for (auto _ : state) {
        timer.start();
        auto dialog = std::make_unique<RURU_STATE_MACHINE_DLG>(&frame, true, &frame);
        first_row = dialog->get_table_view()->get_model()->index(0, 1).data().toString();
        last_in_list = dialog->get_table_view()->get_model()->index(in_list - 1, 1).data().toString();
        dialog->get_netlist_combo_box()->setCurrentIndex(1);
        const qint64 t = timer.nsecsElapsed();
        ns += double(t);
        dialog.reset();
        state.SetIterationTime(double(t) / 1e9);
        timer.start();
        {
            QStandardItemModel bare;
            for (int i = 0; i < count; ++i) {
                bare.setItem(i, 0, new QStandardItem(QStringLiteral("s%1").arg(i)));
                bare.setItem(i, 1, new QStandardItem(QStringLiteral("Mnemonics unchanged")));
            }
            benchmark::DoNotOptimize(bare.rowCount());
        }
        bare_ns += double(timer.nsecsElapsed());
    }
    if (first_row != QLatin1String("Mnemonics unchanged") || last_in_list != QLatin1String("Mnemonics unchanged"))
        state.SkipWithError("the dialog does not find the machines in the node list");
    report(state, ns, bare_ns);
    state.counters["machines"] = count;
    host_test::kpt_unload_all();
    host_test::unload_design();
}

BENCHMARK(BM_open_mnemonic_tables)->Arg(100000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_mnemonic_import)->Arg(100000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_keypoints_read)->Arg(200000)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_state_machine_dialog)->Arg(10000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_state_machine_recreate)->Arg(10000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

int main(int argc, char** argv)
{
    const BENCH_APP_ENVIRONMENT environment;
    QApplication app(argc, argv);
    host_test::enable();  // messages and questions are recorded, not shown
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
