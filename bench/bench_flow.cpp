// The flow editor's per-key-press work against the length of the flow: tokens, the word at
// the cursor, and the completion front (word and next token) on a manager with 20 states,
// conditions, flags and counters; and the host's check of the whole flow. Each reports its
// complexity over the text length (goal: O(N)).

#include "host_test.h"
#include "ruru_object.h"
#include "ruru_state_text_edit.h"
#include "ruru_tx_manager.h"

#include <QApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// A flow of `states` states cycling through blocks, if chains and plain actions.
QString flow_text(int states)
{
    static const char* const BODIES[] = {
        "begin\n  increment c1;\n  if (condition1 && c1 > 5) goto ST%2;\n  set f1;\nend",
        "if (!f1 || (condition2 && c2 != 3)) trigger; else if (f2) goto ST%2; else start_store;",
        "goto ST%2;",
    };
    QString text;
    for (int i = 0; i < states; ++i)
        text += QStringLiteral("state ST%1:\n  ").arg(i + 1)
                + QString::fromLatin1(BODIES[i % 3]).arg(i + 1).arg((i + 1) % states + 1) + "\n\n";
    return text;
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

BENCHMARK(BM_split_tokens)->RangeMultiplier(4)->Range(4, 4096)->Complexity();
BENCHMARK(BM_current_word)->RangeMultiplier(4)->Range(4, 4096)->Complexity();
BENCHMARK(BM_completion_front)->RangeMultiplier(4)->Range(4, 4096)->Complexity();
BENCHMARK(BM_host_check)->RangeMultiplier(4)->Range(4, 4096)->Complexity();

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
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
