// The equation text of a chain of Logical And objects over comparisons, by depth. Every level
// orders its inputs by their comparison forms, which hold the whole chain below it; the forms
// are made once per generation, so the time grows with the text, not with 2 to the depth.

#include "bench_app.h"
#include "ruru_object.h"
#include "ruru_trigger_object.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <string>

namespace {

void build_chain(RURU_TRIGGER_OBJECT* condition, int depth)
{
    auto add = [](SDR_TX_TREE_OBJECT* parent, std::initializer_list<std::pair<const char*, const char*>> pairs) {
        auto* object = static_cast<RURU_OBJECT*>(parent->create_child_object(SDR_TX_TREE_OBJECT::CHILD_TRIGGER_CONDITION));
        for (const auto& pair : pairs)
            object->set_attribute(pair.first, pair.second);
        return object;
    };
    RURU_OBJECT* parent = add(condition, {{"type", "Advanced Trigger Level Result"}});
    for (int k = 1; k <= depth; ++k) {
        RURU_OBJECT* gate = add(parent, {{"type", "Logical Operator"}, {"logical", "Logical And"}});
        RURU_OBJECT* comparison = add(gate, {{"type", "Comparison Operator"}, {"comparison", "Less Than"},
                                             {"configurable", "1"}});
        RURU_OBJECT* bus = add(comparison, {{"type", "Bus"}});
        add(bus, {{"type", "Node"}, {"name", "a"}});
        add(bus, {{"type", "Node"}, {"name", "b"}});
        const std::string value = std::to_string(k % 4);
        add(comparison, {{"type", "Bus Value"}, {"bus_value", value.c_str()}, {"configurable", "1"}});
        if (k == depth)
            add(gate, {{"type", "Node"}, {"name", "c"}});
        parent = gate;
    }
}

void BM_ChainOfAnds(benchmark::State& state)
{
    RURU_TRIGGER_OBJECT condition;
    build_chain(&condition, int(state.range(0)));
    std::string text;
    for (auto _ : state) {
        condition.get_equation(&text, nullptr, nullptr, 1, false);
        benchmark::DoNotOptimize(text.data());
    }
    state.counters["chars"] = double(text.size());
}
BENCHMARK(BM_ChainOfAnds)->Arg(10)->Arg(20)->Arg(30)->Arg(60)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv)
{
    const BENCH_APP_ENVIRONMENT environment;
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
