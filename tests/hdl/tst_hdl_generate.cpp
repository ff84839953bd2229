// Logic generation of advanced-trigger conditions: latencies, coordinated delays, refusals,
// and the generated modules simulated against the host's evaluator of the same tree.

#include "hdl_sim.h"
#include "host_fixture.h"

#include "sci_advanced_trigger.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdint>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

// A text that does not parse fails the test, but the factory comes back all the same, so
// get_root() may be null. Tests keep the factory for as long as they use its root.
std::unique_ptr<SCI_ADVANCED_TRIGGER_FACTORY> parse(const std::string& text)
{
    auto factory = std::make_unique<SCI_ADVANCED_TRIGGER_FACTORY>();
    EXPECT_TRUE(factory->parse(text.c_str())) << text << ": " << factory->get_error();
    return factory;
}

// A refusal is recorded as a failure with the generator's error, and the text is returned as it
// stands.
std::string generate(SCI_ADVANCED_TRIGGER_BASE* root, const char* module = "top_level_1")
{
    std::string text, error;
    EXPECT_TRUE(SCI_ADVANCED_TRIGGER_UTILITY::generate_advanced_trigger_hdl(root, module, &text, &error)) << error;
    return text;
}

// A bit of a node at any cycle, for cycles the simulation never sees.
int hashed_bit(const std::string& name, std::int64_t t)
{
    // The bit depends on the name and the cycle alone, so the evaluator gets the same answer
    // however often it asks. A negative t wraps to a large unsigned number, which is well defined.
    std::uint64_t h = std::hash<std::string>()(name) ^ (std::uint64_t(t) * 0x9E3779B97F4A7C15ULL);
    h ^= h >> 29;
    h *= 0xBF58476D1CE4E5B9ULL;
    return int((h >> 31) & 1);
}

struct COMPARISON {
    // Left empty when the simulation did not give a sample for each cycle, so that a comparison
    // with the evaluated values fails.
    std::string simulated;  // condition per sample from the module
    std::vector<bool> evaluated;
    // Changes between neighbouring samples; 0 means the condition was constant and the comparison
    // says little.
    int toggles = 0;
};

// Drives the module with random bits (cycle c of the module is sample c - FILL of the
// evaluator, which starts its search at 0) and reads the evaluator over the same samples.
COMPARISON compare_with_evaluator(const SCI_ADVANCED_TRIGGER_FACTORY& tree, const std::string& module, int samples,
                                  std::mt19937& random)
{
    COMPARISON result;
    const hdl_sim::MODULE_INFO info = hdl_sim::read_module(module);
    EXPECT_GE(info.fill, 1) << module;
    const int fill = int(info.fill);
    // The extra cycles come first and let the module fill up. With FILL 5 and 160 samples the
    // module runs 165 cycles: sample 0 is cycle 5, sample -5 is cycle 0, and sample -6 lies before
    // the run.
    const int cycles = fill + samples;
    std::map<std::string, std::vector<int>> bits;
    for (const std::string& name : info.inputs) {
        std::vector<int>& v = bits[name];
        // Some nodes change slowly, so that counters and long patterns get their chance.
        const bool slow = random() % 3 == 0;
        int b = 0;
        for (int c = 0; c < cycles; ++c) {
            // A slow node flips in about one cycle of five; the others get a fresh bit each cycle.
            b = slow ? (random() % 5 == 0 ? 1 - b : b) : int(random() % 2);
            v.push_back(b);
        }
    }
    // The evaluator may look back before sample 0, to cycles the module was driven in, and must
    // see the same bits there. A node without a port and a cycle outside the run get a hashed bit
    // instead, so a result that hangs on one of them is likely to differ from the module's.
    SCI_ADVANCED_TRIGGER_EVALUATOR evaluator(tree, [&](const std::string& name, std::int64_t t) {
        const auto it = bits.find(name);
        const std::int64_t c = t + fill;
        if (it != bits.end() && c >= 0 && c < cycles)
            return it->second[std::size_t(c)];
        return hashed_bit(name, t);
    });
    result.evaluated = evaluator.evaluate(0, samples);
    const std::string all = hdl_sim::simulate(module, bits, cycles);
    // Cuts off the fill cycles, so that character i and evaluated[i] belong to the same sample. A
    // short run is not cut, as substr() throws when the start lies past the end.
    if (int(all.size()) == cycles)
        result.simulated = all.substr(std::size_t(fill));
    // Starts at 1 because each sample is compared with the one before it.
    for (int i = 1; i < samples; ++i)
        result.toggles += result.evaluated[std::size_t(i)] != result.evaluated[std::size_t(i - 1)];
    return result;
}

// Uses the simulator's characters, so that a mismatch prints as two aligned strings and an `x` or
// `z` from the module can match neither value.
std::string as_text(const std::vector<bool>& values)
{
    std::string text;
    for (bool v : values)
        text += v ? '1' : '0';
    return text;
}

// Random condition texts over every construct of the expression language.
class TEXT_MAKER {
public:
    // A fixed seed gives the same texts on each run of a build, so a failing condition can be run
    // again.
    explicit TEXT_MAKER(unsigned seed) : m_random(seed) {}

    // Each nested call gets depth - 1, directly or through a helper, and depth 0 gives a leaf, so
    // the recursion ends. One draw in six also stops early, which mixes shallow and deep operands.
    std::string expression(int depth)
    {
        if (depth <= 0 || pick(6) == 0)
            return leaf();
        // Sixteen cases are listed and the draw has seventeen values, so 16 falls to the default.
        // A new case needs a larger number here, or it takes the default's place.
        switch (pick(17)) {
        case 0: return "(" + expression(depth - 1) + ")#" + std::to_string(pick(4));
        case 1: return "~" + expression(depth - 1);
        case 2: return "!" + expression(depth - 1);
        case 3: return call(depth, "and");
        case 4: return call(depth, "or");
        case 5: return call(depth, "xor");
        case 6: return bitwise(depth);
        // The std::string at the front is needed: a literal plus a char would be pointer
        // arithmetic, not text.
        case 7: return std::string("(") + "&|^"[pick(3)] + expression(depth - 1) + ")";
        case 8: return bus(depth);
        case 9: return compare(depth);
        // The pattern and the bus draw their lengths separately, so a pattern may be longer or
        // shorter than the bus it is matched with.
        case 10: return "mbpm(" + pattern(1 + pick(5)) + "," + bus(depth) + ")";
        // Here the pattern has as many symbols as the list has wires, three.
        case 11: return "imbpm(" + pattern(3) + ",{'a','b[1]','c'})";
        case 12: return shift(depth);
        case 13: return counter(depth);
        case 14: return "(" + expression(depth - 1) + "@" + std::to_string(pick(4)) + ")";
        case 15: return "'named':(" + expression(depth - 1) + "@" + std::to_string(pick(3)) + ")";
        default: return "mbpm(" + pattern(1) + "," + expression(depth - 1) + ")";
        }
    }

private:
    // Gives 0 to n - 1; n must be above 0, since it is the divisor.
    int pick(int n) { return int(m_random() % unsigned(n)); }

    std::string wire()
    {
        // b[1] and top|q are not plain Verilog identifiers, so they exercise the escaped port
        // names. The number given to pick() must follow the length of this list.
        static const char* const NAMES[] = {"a", "b", "c", "b[1]", "top|q", "clk", "t_3", "condition"};
        return std::string("'") + NAMES[pick(8)] + "'";
    }

    std::string leaf()
    {
        // Four of the eight values fall to the default, so half of the leaves are plain wires and
        // the conditions mostly depend on driven inputs.
        switch (pick(8)) {
        case 0: return std::to_string(pick(16));
        case 1: return "variable(" + std::to_string(pick(300)) + ")";
        case 2: return "(" + wire() + "@" + std::to_string(1 + pick(3)) + ")";
        case 3: return "-" + std::to_string(1 + pick(5));
        default: return wire();
        }
    }

    std::string list(int depth, int count)
    {
        std::string text;
        for (int i = 0; i < count; ++i)
            text += (i ? "," : "") + expression(depth - 1);
        return text;
    }

    // One to three operands; the empty forms and() and or() are covered by the fixed texts further
    // down.
    std::string call(int depth, const char* word) { return std::string(word) + "(" + list(depth, 1 + pick(3)) + ")"; }

    std::string bitwise(int depth)
    {
        // The operator is drawn once for the whole group, so two or three operands are joined
        // without mixing operators, and the result never rests on precedence.
        const char op = "&|^"[pick(3)];
        std::string text = "(" + expression(depth - 1);
        // The count is drawn in the initializer, once; drawn in the condition it would change with
        // each pass.
        for (int i = 0, n = 1 + pick(2); i < n; ++i)
            text += std::string(" ") + op + " " + expression(depth - 1);
        return text + ")";
    }

    std::string bus(int depth)
    {
        std::string text = "{";
        // One to four elements, each a wire or a whole expression with equal chance.
        for (int i = 0, n = 1 + pick(4); i < n; ++i)
            text += (i ? "," : "") + (pick(2) ? wire() : expression(depth - 1));
        return text + "}";
    }

    std::string compare(int depth)
    {
        static const char* const OPS[] = {"<", "<=", "==", "!=", ">=", ">", "TRUE", "FALSE"};
        // The right side is a constant from 0 to 19 or a second bus with its own number of
        // elements, so the two sides often differ in width.
        const std::string b = pick(2) ? std::to_string(pick(20)) : bus(depth);
        return "compare(" + bus(depth) + "," + OPS[pick(8)] + "," + b + "," + (pick(2) ? "cc" : "vc") + ","
               + (pick(2) ? "sc" : "uc") + ")";
    }

    std::string pattern(int n)
    {
        std::string text = "'";
        // The index has to stay within the ten symbols of the literal; upper and lower case are
        // separate symbols.
        for (int i = 0; i < n; ++i)
            text += "01XRFEHLrx"[pick(10)];
        return text + "'";
    }

    std::string shift(int depth)
    {
        static const char* const TYPES[] = {"Logical", "Rotate", "Arithmetic"};
        // The distance runs from 0 to 5 and is drawn apart from the bus, so it can be zero or go
        // past the bus's number of elements.
        return std::string("shift(") + TYPES[pick(3)] + "," + (pick(2) ? "Left" : "Right") + "," + std::to_string(pick(6))
               + "," + bus(depth) + ")";
    }

    std::string counter(int depth)
    {
        // The first two numbers start at 1, never 0; the letter and the flag are drawn freely, so
        // all their combinations can occur.
        return "ec(" + std::to_string(1 + pick(4)) + "," + std::to_string(1 + pick(6)) + "," + "CES"[pick(3)] + ","
               + std::to_string(pick(2)) + "," + expression(depth - 1) + ")";
    }

    // One sequence serves all draws: an added or removed pick() changes each text made after it.
    std::mt19937 m_random;
};

class HdlTest : public HostFixture {};

TEST_F(HdlTest, PipelineLatencyIsOneMoreThanTheLongestDelayPath)
{
    // Delays and pipelines add up along a path, the longest path counts, and one cycle comes on
    // top. In the fifth case the first branch is 1 + 2 = 3 and the second 4; the larger, 4, plus
    // the outer 1 plus 1 gives 6. The last case shows that a counter's own numbers add nothing: 2
    // + 1 = 3.
    const struct {
        const char* text;
        int latency;
    } cases[] = {
        {"'a'", 1},
        {"('a'@3)", 4},
        {"(and('a','b'))#2", 3},
        {"and(('a'@2),('b'@5))", 6},
        {"(or((and(('a'@1),'b'))#2,('c'@4)))#1", 6},
        {"ec(3,2,E,1,('a'@2))", 3},
    };
    for (const auto& c : cases) {
        auto tree = parse(c.text);
        ASSERT_NE(tree->get_root(), nullptr) << c.text;
        EXPECT_EQ(tree->get_root()->get_pipeline_latency(), c.latency) << c.text;
    }
}

// Each level is delayed by the largest latency less its own, so that all arrive together: with 5
// as the largest, 1 + 4, 5 + 0 and 3 + 2 all make 5.
TEST_F(HdlTest, CoordinatedDelaysLineTheLevelsUp)
{
    auto slow = parse("('a'@4)");   // latency 5
    auto fast = parse("'a'");        // 1
    auto middle = parse("('a')#2");  // a pipeline on a wire: 3
    SCI_ADVANCED_TRIGGER_BASE* roots[] = {fast->get_root(), nullptr, slow->get_root(), middle->get_root()};
    // -7 is no possible delay, so an entry that was not written shows, and the fifth entry shows a
    // write past the count of 4.
    int delays[] = {-7, -7, -7, -7, -7};
    SCI_ADVANCED_TRIGGER_UTILITY::set_coordinated_latency_delay(roots, delays, 4);
    EXPECT_EQ(delays[0], 4);
    EXPECT_EQ(delays[1], 4);  // no root: latency 1
    EXPECT_EQ(delays[2], 0);
    EXPECT_EQ(delays[3], 2);
    EXPECT_EQ(delays[4], -7);  // beyond the count: untouched

    // Only null roots: every level at latency 1.
    SCI_ADVANCED_TRIGGER_BASE* none[] = {nullptr, nullptr};
    // Starts at 3 so that the expected zeros must have been written by the call.
    int zero[] = {3, 3};
    SCI_ADVANCED_TRIGGER_UTILITY::set_coordinated_latency_delay(none, zero, 2);
    EXPECT_EQ(zero[0], 0);
    EXPECT_EQ(zero[1], 0);
}

TEST_F(HdlTest, RefusesWhatCannotBeAModule)
{
    // All of these texts parse, so the refusals below come from the generator. The last two bytes
    // of the accented name are outside ASCII.
    auto plain = parse("'a'");
    auto blank = parse("'my node'");
    auto accent = parse("'n\xC3\xA9'");
    // Drawn, not typed: the parser refuses delays this long.
    auto long_delay = parse("'a'");
    long_delay->get_root()->get_input_connection_at(0)->set_delay(70000);
    std::string text, error;
    // The first six cases vary the root or the module name; the last three keep a name that is
    // accepted elsewhere, so that only the node name or the delay can be the reason.
    const struct {
        SCI_ADVANCED_TRIGGER_BASE* root;
        const char* module;
    } cases[] = {
        {nullptr, "top_level_1"},
        {plain->get_root(), ""},
        {plain->get_root(), "../top_level_1"},
        {plain->get_root(), "1top"},
        {plain->get_root(), "module"},
        {plain->get_root(), "top level"},
        {blank->get_root(), "top_level_1"},
        {accent->get_root(), "top_level_1"},
        {long_delay->get_root(), "top_level_1"},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(SCI_ADVANCED_TRIGGER_UTILITY::generate_advanced_trigger_hdl(c.root, c.module, &text, &error))
            << c.module;
        EXPECT_FALSE(error.empty()) << c.module;
        // `text` is shared by all cases and has to be empty after each refusal, so a caller cannot
        // take half a module for a whole one.
        EXPECT_TRUE(text.empty());
    }

    // A hand-made chain deeper than the evaluator follows.
    SCI_ADVANCED_TRIGGER_FACTORY deep;
    SCI_ADVANCED_TRIGGER_BASE* node = deep.create<SCI_ADVANCED_TRIGGER_OUTPUT>();
    // Each new node becomes the input of the one before, so the chain grows downwards from the
    // output and the wire `a` ends up at its bottom. The length follows SCI_MAX_NESTING, so the
    // test keeps its point when that limit changes.
    for (int i = 0; i < 2 * SCI_MAX_NESTING + 5; ++i) {
        auto* next = deep.create<SCI_ADVANCED_TRIGGER_LOGICAL>(int(SCI_LTYPE_NOT));
        node->connect_input(next);
        node = next;
    }
    node->connect_input(deep.create<SCI_ADVANCED_TRIGGER_INPUT_WIRE>("a"));
    EXPECT_FALSE(SCI_ADVANCED_TRIGGER_UTILITY::generate_advanced_trigger_hdl(deep.get_root(), "deep", &text, &error));
}

TEST_F(HdlTest, WritesTheModuleFileThroughTheSafeWrite)
{
    QTemporaryDir dir;
    auto tree = parse("and('a','b')");
    const QByteArray path = dir.path().toUtf8();
    const QString file = dir.filePath(QStringLiteral("top_level_1.v"));

    ASSERT_TRUE(SCI_ADVANCED_TRIGGER_UTILITY::create_advanced_trigger_hdl(tree->get_root(), "top_level_1", path.constData()));
    QFile written(file);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    // The file must hold exactly the text that generate() gives for the same tree.
    EXPECT_EQ(written.readAll().toStdString(), generate(tree->get_root()));
    // Closed here because the same QFile is opened again below, and open() fails on a file that is
    // already open.
    written.close();
    QString messages;
    EXPECT_TRUE(hdl_sim::compile_only(file, &messages)) << messages.toStdString();
    // With -Wall even a warning shows up as text, so empty output is asked for besides the
    // success.
    EXPECT_TRUE(messages.trimmed().isEmpty()) << messages.toStdString();

    // A refused module leaves the old file whole; so does a folder that is not there.
    auto blank = parse("'my node'");
    // The refused tree is given the same module name and folder, so a careless write would hit the
    // file made above.
    EXPECT_FALSE(SCI_ADVANCED_TRIGGER_UTILITY::create_advanced_trigger_hdl(blank->get_root(), "top_level_1", path.constData()));
    const QByteArray missing = dir.filePath(QStringLiteral("no/such/folder")).toUtf8();
    EXPECT_FALSE(SCI_ADVANCED_TRIGGER_UTILITY::create_advanced_trigger_hdl(tree->get_root(), "top_level_1", missing.constData()));
    EXPECT_FALSE(SCI_ADVANCED_TRIGGER_UTILITY::create_advanced_trigger_hdl(tree->get_root(), "top_level_1", nullptr));
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll().toStdString(), generate(tree->get_root()));
    // The listing also shows that no extra file was left next to the module.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("top_level_1.v")});
}

TEST_F(HdlTest, RandomConditionsSimulateLikeTheEvaluator)
{
    // The bits have a generator of their own, apart from the maker's seed, so a change to the
    // number of samples leaves the condition texts as they are.
    std::mt19937 random(20261212);
    TEXT_MAKER maker(7);
    int toggling = 0;
    // The final check asks for a third of these, 40 of 120, to have changed at least once.
    const int trees = 120;
    for (int i = 0; i < trees; ++i) {
        const std::string text = maker.expression(4);
        SCOPED_TRACE(text);
        auto tree = parse(text);
        // A text that gave no root has nothing to generate; it is skipped but still counts among
        // the trees.
        if (tree->get_root() == nullptr)
            continue;
        const std::string module = generate(tree->get_root());
        const COMPARISON c = compare_with_evaluator(*tree, module, 160, random);
        // Stops at the first mismatch, with the module's text; the trace adds the condition it
        // came from.
        ASSERT_EQ(c.simulated, as_text(c.evaluated)) << module;
        toggling += c.toggles > 0;
    }
    // Enough of the conditions change over the run for the comparison to mean something.
    EXPECT_GE(toggling, trees / 3);
}

TEST_F(HdlTest, EveryConstructSimulatesLikeTheEvaluator)
{
    // One condition per construct and variant, so that each is compared however the random
    // texts fall.
    const char* const texts[] = {
        "or(and('a','b'),mbpm('R','c'))",
        "!xor('a','b','c')",
        "and()",
        "or()",
        "(&{'a','b','c'})",
        "(|{'a',('b'@2)})",
        "(^{'a','b','c'})",
        "compare(({'a','b','c'} & 6), ==, 6, cc, uc)",
        "compare(~{'a','b','c'}, !=, {'c','a'}, vc, uc)",
        "compare({'a','b','c'}, <, -2, cc, sc)",
        "compare({'a','b'}, >=, {'c','a','b'}, cc, sc)",
        "compare({'a','b'}, >, 1, cc, uc)",
        "compare({'a','b'}, <=, 2, vc, sc)",
        "compare('a', TRUE, 'b', cc, uc)",
        "compare('a', FALSE, 'b', cc, uc)",
        "compare(shift(Rotate, Right, 1, {'a','b','c'}), ==, 5, cc, uc)",
        "compare(shift(Rotate, Left, 2, {'a','b','c'}), ==, 3, cc, uc)",
        "compare(shift(Arithmetic, Right, 1, {'a','b','c'}), ==, 6, cc, uc)",
        "compare(shift(Arithmetic, Right, 9, {'a','b','c'}), ==, 7, cc, uc)",
        "compare(shift(Arithmetic, Left, 1, {'a','b','c'}), ==, 2, cc, uc)",
        "compare(shift(Logical, Left, 1, {'a','b','c'}), >, 3, cc, uc)",
        "compare(shift(Logical, Right, 2, {'a','b','c'}), ==, 1, cc, uc)",
        "compare(shift(Logical, Right, 3, {'a','b','c'}), ==, 0, cc, uc)",
        "mbpm('1XF', {'a','b','c'})",
        "mbpm('E0h', {('a'@1),'b','c'})",
        "mbpm('rL', {'a','b','c'})",
        "imbpm('R1F', {'a','b','c'})",
        "imbpm('EX', {'a','b','c'})",
        "ec(2,3,C,0,'a')",
        "ec(2,3,C,1,'a')",
        "ec(3,2,E,0,('a'@2))",
        "ec(1,5,S,0,and('a','b'))",
        "ec(4,3,S,1,!'a')",
        "(ec(2,2,E,0,'a'))#3",
        "and((compare({'a','b'},==,variable(2),vc,uc))#2, ('c'@3))",
        "'x':(compare({'a','b','c'}, ==, 5, cc, uc)@2)",
        "{'a','b','c'}",
        "(~{'a','b'} ^ {'c','c'})",
        "(('a'@2) | ('a'@4))",
        "'clk'",
        "and('t_0_v','condition','b[1]')",
    };
    // One sequence runs through the whole list, so a text put in the middle changes the bits of
    // those after it.
    std::mt19937 random(99);
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        auto tree = parse(text);
        // Unlike in the random test, a missing root is a failure here, because each text is meant
        // to be compared.
        ASSERT_NE(tree->get_root(), nullptr);
        const std::string module = generate(tree->get_root());
        const COMPARISON c = compare_with_evaluator(*tree, module, 120, random);
        ASSERT_EQ(c.simulated, as_text(c.evaluated)) << module;

        // The compiler has nothing to say about it.
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("top_level_1.v"));
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(module.c_str());
        // Closing flushes the text to disk; the compiler is a separate process and would otherwise
        // find an empty or partial file.
        f.close();
        QString messages;
        EXPECT_TRUE(hdl_sim::compile_only(file, &messages));
        EXPECT_TRUE(messages.trimmed().isEmpty()) << messages.toStdString() << module;
    }
}

TEST_F(HdlTest, AnInputReachesTheConditionAfterTheLatency)
{
    // A single pulse on a at cycle 10 of the module: the condition follows `latency` cycles
    // later (the value shown after clock edge t is the one of cycle t + 1).
    const char* const texts[] = {"'a'", "('a'@3)", "(and('a',!'b'))#2", "(mbpm('R',('a'@1)))#1"};
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        auto tree = parse(text);
        const std::string module = generate(tree->get_root());
        // Forty cycles leave room after the pulse, so a second, unwanted 1 would show too.
        std::vector<int> a(40, 0);
        a[10] = 1;
        const std::string out = hdl_sim::simulate(module, {{"a", a}}, 40);
        ASSERT_EQ(out.size(), 40u);
        // For ('a'@3) the latency is 4 and the first 1 is expected at index 10 + 4 - 1 = 13; for a
        // bare wire it is index 10. If no 1 appears, find() gives npos, which becomes -1 as an int
        // and fails as well.
        EXPECT_EQ(int(out.find('1')), 10 + tree->get_root()->get_pipeline_latency() - 1) << out;
        // First and last 1 at the same place means the pulse came out exactly one cycle long.
        EXPECT_EQ(out.find('1'), out.rfind('1')) << out;
    }
}

}  // namespace
