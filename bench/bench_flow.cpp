// The flow editor's per-key-press work against the length of the flow: tokens, the word at
// the cursor, and the completion front (word and next token) on a manager with 20 states,
// conditions, flags and counters; and the host's check of the whole flow. Each reports its
// complexity over the text length (goal: O(N)).
//
// BM_show_states and BM_show_lines time what a user waits for when a stored flow opens: the
// setup opened in a shown frame and its "State-Based Trigger Flow" tab shown, every editor
// filled and highlighted. BM_show_states: a flow of N states (first arg) of three or four lines
// each, in one window per state (second arg 0) or all states in one window (1).
// BM_show_lines: one state whose body has N lines, in one window per state. Counter: ms per
// opening. A goal: 1000 states or 50,000 lines under a second.
//
// BM_show_chain: a flow of N states (first arg) each going on to the next, the last one
// trigger, in one window per state (second arg 0) or all states in one window (1): the
// diagram's walk from the first state goes the whole chain deep. Goal: 20,000 states under
// a second. BM_show_long_line: a flow of about N MiB on one line (all states in one window);
// BM_show_long_name: a flow whose one state has a name of N MiB, in one window per state.
// BM_parse_expression: the host's reading of an advanced expression of about N MiB (an And
// of wires); past 1 MiB it is refused at once.

#include "bench_app.h"
#include "host_test.h"
#include "qui_frame.h"
#include "ruru_frame_wnd.h"
#include "ruru_layout_widget.h"
#include "ruru_object.h"
#include "ruru_state_text_edit.h"
#include "ruru_tx_manager.h"
#include "sci_advanced_trigger.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

namespace {

// A flow of `states` states cycling through blocks, if chains and plain actions; each state
// goes on to the next, the last one back to the first.
QString flow_text(int states)
{
    static const char* const BODIES[] = {
        "begin\n  increment c1;\n  if (condition1 && c1 > 5) goto ST%1;\n  set f1;\nend",
        "if (!f1 || (condition2 && c2 != 3)) trigger; else if (f2) goto ST%1; else start_store;",
        "goto ST%1;",
    };
    QString text;
    for (int i = 0; i < states; ++i)
        text += QStringLiteral("state ST%1:\n  ").arg(i + 1)
                + QString::fromLatin1(BODIES[i % 3]).arg((i + 1) % states + 1) + QStringLiteral("\n\n");
    return text;
}

// One state whose body has `lines` lines: counters counted and compared, flags set.
QString long_state_text(int lines)
{
    QString text = QStringLiteral("state ST1:\nbegin\n");
    for (int i = 2; i < lines; ++i)
        text += i % 2 == 0 ? QStringLiteral("  if (condition1 && c1 > %1) increment c2;\n").arg(i)
                           : QStringLiteral("  if (f1 || c2 <= %1) set f2;\n").arg(i);
    return text + QStringLiteral("end");
}

// `states` states, each going to the next; the last one triggers.
QString chain_text(int states)
{
    QString text;
    for (int i = 1; i <= states; ++i)
        text += i < states ? QStringLiteral("state S%1:\n  goto S%2;\n\n").arg(i).arg(i + 1)
                           : QStringLiteral("state S%1:\n  trigger;\n").arg(i);
    return text;
}

// One state on one line of about `mib` MiB: counters counted in one block.
QString long_line_text(int mib)
{
    const QString step = QStringLiteral("increment c1; ");
    const qsizetype steps = qsizetype(mib) * 1024 * 1024 / step.size();
    QString text = QStringLiteral("state ST1: begin ");
    text.reserve(text.size() + steps * step.size() + 8);
    for (qsizetype i = 0; i < steps; ++i)
        text += step;
    return text + QStringLiteral("trigger; end");
}

// A state named by `mib` MiB of letters that goes to itself.
QString long_name_text(int mib)
{
    const QString name(qsizetype(mib) * 1024 * 1024, QLatin1Char('N'));
    return QStringLiteral("state ") + name + QStringLiteral(":\n  if (condition1) goto ") + name
           + QStringLiteral(";\n  else trigger;\n");
}

std::unique_ptr<RURU_TX_MANAGER> s_manager;

RURU_TX_MANAGER* manager()
{
    if (!s_manager) {
        s_manager = std::make_unique<RURU_TX_MANAGER>(nullptr);
        s_manager->new_document(nullptr);
        SDR_TX_TRIGGER* trigger = s_manager->get_trigger_nodes(-1);
        trigger->set_state_machine_flow_control(true);
        trigger->set_trigger_level(4);
        trigger->set_flow_control_flag_count(4);
        trigger->set_flow_control_counter_count(4);
        s_manager->get_state_machine_object(-1)->m_state_count = 20;
    }
    return s_manager.get();
}

void BM_split_tokens(benchmark::State& state)
{
    const QString text = flow_text(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(ruru_split_tokens(text));
    state.SetComplexityN(text.size());
}

void BM_current_word(benchmark::State& state)
{
    const QString text = flow_text(int(state.range(0)));
    const QString before = text.left(text.size() / 2);
    for (auto _ : state)
        benchmark::DoNotOptimize(ruru_get_current_word(before, text));
    state.SetComplexityN(text.size());
}

void BM_completion_front(benchmark::State& state)
{
    // The cursor in the middle of an action word of the last state.
    const QString text = flow_text(int(state.range(0))) + "state LAST:\n  begin\n    trigger;\n    inc";
    for (auto _ : state)
        benchmark::DoNotOptimize(
            ruru_get_tooltip(text, text, manager(), -1, RURU_DISPLAY_TYPE_ALL_STATES, RURU_TOOLTIPS_TYPE_ALL));
    state.SetComplexityN(text.size());
}

void BM_host_check(benchmark::State& state)
{
    const std::string text = flow_text(int(state.range(0))).toStdString();
    std::string message;
    int line = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(host_test::check_flow(text, {"condition1", "condition2"}, {"f1", "f2"},
                                                       {{"c1", 8}, {"c2", 8}}, &message, &line));
    state.SetComplexityN(qsizetype(text.size()));
}

void process()
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
}

// A shown editor frame whose setup has a state-based flow with 4 conditions, flags and
// counters; `open` opens a stored flow in it and shows the flow tab.
class FLOW_TAB {
public:
    FLOW_TAB()
    {
        m_file = m_dir.filePath(QStringLiteral("flow.lmx"));
        const std::string text =
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<lumiscope_setup format=\"1\"><session>"
            "<instance name=\"lumi_0\" version=\"3\" active_set=\"set_1\" active_trigger=\"trig_1\">"
            "<signal_set name=\"set_1\" clock=\"clk\" ram=\"0\" depth=\"128\">"
            "<trigger name=\"trig_1\" position=\"1\" levels=\"4\" sq=\"0\" flow=\"1\"></trigger>"
            "</signal_set></instance></session></lumiscope_setup>\n";
        host_test::write_lmx(m_file.toStdString(), text);
        m_frame = std::make_unique<RURU_FRAME_WND>(qui_get_lmx_frame_info(), QUI_FW_NORMAL);
        // Shown, so that its panes get their show events, inside a plain window: the frame sets
        // its own minimum size as it opens a setup, which the offscreen platform cannot take
        // from a window of its own.
        m_window.resize(1600, 1000);
        m_frame->setParent(&m_window);
        m_frame->setGeometry(0, 0, 1600, 1000);
        m_window.show();
        m_frame->open_file(m_file);
        process();
        SDR_TX_TRIGGER* trigger = manager()->get_trigger_nodes(-1);
        trigger->set_flow_control_flag_count(4);
        trigger->set_flow_control_counter_count(4);
        m_base = m_dir.filePath(QStringLiteral("base.lmx"));
        manager()->save_document(m_base.toUtf8().constData());
    }
    RURU_TX_MANAGER* manager() const { return m_frame->get_tx_manager(); }

    // Stores the flow in the setup file, in the display mode asked for.
    void store(const QString& flow, bool unified)
    {
        m_frame->open_file(m_base);
        process();
        manager()->set_state_display_mode(unified);
        manager()->set_unified_state_text(flow);
        manager()->save_document(m_file.toUtf8().constData());
        process();
    }
    // Opens the stored flow and shows its tab: the ms it took, or -1 when the tab is missing.
    double open()
    {
        using CLOCK = std::chrono::steady_clock;
        const CLOCK::time_point start = CLOCK::now();
        m_frame->open_file(m_file);
        process();
        QTabWidget* tabs = m_frame->get_layout_widget()->get_data_setup_tab_widget(-1);
        int index = -1;
        for (int i = 0; tabs != nullptr && i < tabs->count(); ++i)
            if (tabs->tabText(i) == QLatin1String(RURU_LAYOUT_WIDGET::STATE_TAB_TEXT))
                index = i;
        if (index < 0)
            return -1;
        tabs->setCurrentIndex(index);
        process();
        const double ms = 1000.0 * std::chrono::duration<double>(CLOCK::now() - start).count();
        // Back to the Setup tab, so that the next opening shows the flow tab anew.
        tabs->setCurrentIndex(1);
        process();
        return ms;
    }

private:
    QTemporaryDir m_dir;
    QString m_file;
    QString m_base;
    QWidget m_window;
    std::unique_ptr<RURU_FRAME_WND> m_frame;
};

FLOW_TAB& flow_tab()
{
    static FLOW_TAB* s_tab = new FLOW_TAB;
    return *s_tab;
}

void run_show(benchmark::State& state, const QString& flow, bool unified)
{
    FLOW_TAB& tab = flow_tab();
    tab.store(flow, unified);
    double total = 0;
    for (auto _ : state) {
        const double ms = tab.open();
        if (ms < 0) {
            state.SkipWithError("no flow tab");
            return;
        }
        total += ms;
    }
    state.counters["ms"] = benchmark::Counter(total / double(state.iterations()));
}

void BM_show_states(benchmark::State& state)
{
    const bool unified = state.range(1) != 0;
    run_show(state, flow_text(int(state.range(0))), unified);
    state.SetLabel(unified ? "all states in one window" : "one window per state");
}

void BM_show_lines(benchmark::State& state)
{
    run_show(state, long_state_text(int(state.range(0))), false);
}

void BM_show_chain(benchmark::State& state)
{
    const bool unified = state.range(1) != 0;
    run_show(state, chain_text(int(state.range(0))), unified);
    state.SetLabel(unified ? "all states in one window" : "one window per state");
}

void BM_show_long_line(benchmark::State& state)
{
    run_show(state, long_line_text(int(state.range(0))), true);
}

void BM_show_long_name(benchmark::State& state)
{
    run_show(state, long_name_text(int(state.range(0))), false);
}

void BM_parse_expression(benchmark::State& state)
{
    const std::size_t size = std::size_t(state.range(0)) << 20;
    std::string text = "and(";
    while (text.size() + 8 < size)
        text += "'a', ";
    text += "'a')";
    for (auto _ : state) {
        SCI_ADVANCED_TRIGGER_FACTORY factory;
        benchmark::DoNotOptimize(factory.parse(text.c_str()));
    }
}

BENCHMARK(BM_split_tokens)->RangeMultiplier(4)->Range(4, 4096)->Complexity();
BENCHMARK(BM_current_word)->RangeMultiplier(4)->Range(4, 4096)->Complexity();
BENCHMARK(BM_completion_front)->RangeMultiplier(4)->Range(4, 4096)->Complexity();
BENCHMARK(BM_host_check)->RangeMultiplier(4)->Range(4, 4096)->Complexity();
BENCHMARK(BM_show_states)
    ->ArgsProduct({{250, 1000}, {0, 1}})
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_show_lines)->Arg(10000)->Arg(50000)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_show_chain)
    ->ArgsProduct({{5000, 20000}, {0, 1}})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_show_long_line)->Arg(1)->Arg(10)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_parse_expression)->Arg(1)->Arg(10)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_show_long_name)->Arg(1)->Arg(10)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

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
    s_manager.reset();
    return 0;
}
