/*
 * Checks the values a loaded design gives its nodes at a cycle, by routes that must agree:
 * look-ups by name, a snapshot queried by index, and a reader that fills words of 64 cycles for
 * many nodes. Expected numbers for the look-ups come from a table or a plain LFSR. The reader is
 * then compared bit by bit with the look-ups, so an error common to both shows up in the table
 * test, not in the comparison. A snapshot must stay usable when its design is replaced.
 */
#include "design_fixture.h"

#include "design_state.h"
#include "design_values.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace {

class DesignValuesTest : public DesignFixture {};

// The value of a node of at most 64 bits, or -1 when unknown.
long long value_of(const std::string& name, std::int64_t t)
{
    // Bit 0 of the vector is the lowest bit of the number. As -1 stands for unknown, a 64-bit node
    // with all bits set could not be told from it.
    std::vector<bool> bits;
    if (!host_design::node_value(name, t, &bits))
        return -1;
    unsigned long long v = 0;
    for (std::size_t i = 0; i < bits.size() && i < 64; ++i) {
        if (bits[i])
            v |= 1ull << i;
    }
    return static_cast<long long>(v);
}

// st runs A for cycles 0 and 1, B at 2 and C at 3 to 5, then starts again at 6; read as a whole it
// gives the state's position, 0, 1 or 2. enc shows that position on enc~0 and enc~1: R is 2, so
// enc~1 is set at cycles 2 and 3.
const char* const DRIVERS =
    "input clk clock\n"
    "input slow clock period=6\n"
    "input k[3:0] const 0x5\n"
    "reg count[7:0] counter from=250 step=3\n"
    "reg up[7:0] counter\n"
    "wire pat[3:0] pattern 0x1 0x3 0x7 0xF\n"
    "wire late[3:0] copy pat delay=2\n"
    "wire bit2 copy up[2]\n"
    "fsm st A:2 B:1 C:3\n"
    "fsm enc P:1 Q:1 R:2 encoding=binary\n"
    "mem m[1:0][3:0] const 0xA5\n"
    "reg asc[0:3] const 0x2\n"
    "reg wide[63:0] counter from=0xFFFFFFFF step=1\n"
    "wire row[3:0] copy m[1] delay=1\n";

struct VALUE_CASE {
    const char* node;
    std::int64_t t;
    long long value;
};
// count goes 250, 253 and wraps from 256 to 0. slow is low for cycles 0 to 2 and high for 3 to 5,
// half its period each. late at 4 is pat at 2, which is 0x7, and it reads 0 before cycle 2. asc[1]
// is bit 1 of 0x2 despite the rising range. wide carries out of its low 32 bits at cycle 1. Cycles
// below 0 read 0, whereas a missing name or index gives -1.
constexpr VALUE_CASE VALUES[] = {
    {"clk", 0, 0}, {"clk", 1, 1}, {"clk", 2, 0}, {"clk", 7, 1},
    {"slow", 0, 0}, {"slow", 2, 0}, {"slow", 3, 1}, {"slow", 5, 1}, {"slow", 6, 0},
    {"k", 0, 5}, {"k", 1000000, 5}, {"k[2]", 9, 1}, {"k[1]", 9, 0},
    {"count", 0, 250}, {"count", 1, 253}, {"count", 2, 0}, {"count", 3, 3},
    {"up[1]", 1, 0}, {"up[1]", 2, 1}, {"up[1]", 3, 1}, {"up[1]", 4, 0}, {"up", 300, 300 % 256},
    {"pat", 0, 0x1}, {"pat", 5, 0x3}, {"pat", 7, 0xF}, {"pat[2]", 2, 1}, {"pat[2]", 1, 0},
    {"late", 0, 0}, {"late", 1, 0}, {"late", 2, 0x1}, {"late", 4, 0x7}, {"late", 5, 0xF},
    {"bit2", 3, 0}, {"bit2", 4, 1},
    {"st.A", 0, 1}, {"st.A", 1, 1}, {"st.A", 2, 0}, {"st.B", 2, 1}, {"st.C", 3, 1}, {"st.C", 5, 1},
    {"st.A", 6, 1}, {"st.B", 6, 0}, {"st", 0, 0}, {"st", 2, 1}, {"st", 4, 2},
    {"enc~0", 0, 0}, {"enc~0", 1, 1}, {"enc~1", 1, 0}, {"enc~0", 2, 0}, {"enc~1", 3, 1}, {"enc~1", 4, 0},
    {"enc.Q", 1, 1}, {"enc.R", 3, 1},
    {"m", 0, 0xA5}, {"m[1]", 0, 0xA}, {"m[0]", 0, 0x5}, {"m[1][3]", 0, 1}, {"m[1][2]", 0, 0}, {"m[0][1]", 0, 0},
    {"row", 0, 0}, {"row", 1, 0xA},
    {"asc[1]", 0, 1}, {"asc[2]", 0, 0}, {"asc", 0, 2},
    {"wide", 1, 0x100000000ll},
    {"top|count", 1, 253},
    {"count", -1, 0}, {"clk", -5, 0},
    {"nothing", 0, -1}, {"count[8]", 0, -1},
};

TEST_F(DesignValuesTest, EachDriverGivesItsValueAtACycle)
{
    load(DRIVERS);
    for (const VALUE_CASE& c : VALUES) {
        SCOPED_TRACE(std::string(c.node) + " at " + std::to_string(c.t));
        EXPECT_EQ(value_of(c.node, c.t), c.value);
    }
}

TEST_F(DesignValuesTest, BitsAndWidths)
{
    load(DRIVERS);
    EXPECT_EQ(host_design::node_width("count"), 8);
    EXPECT_EQ(host_design::node_width("m"), 8);
    EXPECT_EQ(host_design::node_width("m[0]"), 4);
    // As wide as the state's position needs: three states take two bits.
    EXPECT_EQ(host_design::node_width("st"), 2);
    EXPECT_EQ(host_design::node_width("nothing"), -1);
    EXPECT_EQ(host_design::node_bit("clk", 1), 1);
    EXPECT_EQ(host_design::node_bit("count[0]", 1), 1);
    EXPECT_EQ(host_design::node_bit("count", 1), -1);  // a bus is no single bit
    EXPECT_EQ(host_design::node_bit("nothing", 1), -1);
}

// An independent Galois LFSR (taps 32, 22, 2, 1), stepped one cycle at a time.
std::uint32_t naive_lfsr(std::uint32_t s, int steps)
{
    // The bit shifted out decides whether the mask is applied: 7 becomes 3, and as a 1 fell out,
    // the result is 3 ^ 0x80200003 = 0x80200000.
    for (int i = 0; i < steps; ++i)
        s = (s >> 1) ^ ((s & 1u) ? 0x80200003u : 0u);
    return s;
}

TEST_F(DesignValuesTest, RandomIsTheLfsrSteppedTTimes)
{
    // Narrower nodes show the low bits of the same 32-bit register, hence the masks 1 and 0xFF
    // below.
    load("reg noise[31:0] random seed=7\nreg bit random seed=0xACE1\nreg narrow[7:0] random seed=0x12345\n");
    for (int t : {0, 1, 2, 31, 32, 1000, 65537}) {
        SCOPED_TRACE(t);
        EXPECT_EQ(value_of("noise", t), static_cast<long long>(naive_lfsr(7, t)));
        EXPECT_EQ(host_design::node_bit("bit", t), int(naive_lfsr(0xACE1, t) & 1u));
        EXPECT_EQ(value_of("narrow", t), static_cast<long long>(naive_lfsr(0x12345, t) & 0xFFu));
    }
    EXPECT_EQ(host_design::lfsr_step(7, 0), 7u);
    // Far cycles need no walk: the value at 2^40 is reached by jumps, and one more step
    // from it is the naive step.
    const std::uint32_t far = host_design::lfsr_step(7, 1ull << 40);
    EXPECT_EQ(host_design::lfsr_step(7, (1ull << 40) + 1), naive_lfsr(far, 1));
}

TEST_F(DesignValuesTest, PostFittingNamesLeadToTheNodeTheyRename)
{
    // The old name keeps answering after a rename, and a renamed bus takes its bits along, so
    // c_q[1] is bit 1 of the counter.
    load("fsm st A:1 B:1\nreg c[1:0] counter\npostfit rename st.A st.A~q\npostfit rename c c_q\n", " compiled=yes");
    EXPECT_EQ(value_of("st.A~q", 0), 1);
    EXPECT_EQ(value_of("st.A~q", 1), 0);
    EXPECT_EQ(value_of("st.A", 0), 1);
    EXPECT_EQ(value_of("c_q[1]", 2), 1);
    EXPECT_EQ(value_of("top|c_q", 3), 3);
}

// The simulated target reads many cycles of many nodes at once, each declaration's values
// stepped from cycle to cycle; every bit agrees with the value of its cycle, on runs that start
// anywhere (also before cycle 0), end anywhere in a word and pass a pattern's or a state's
// wrap. A bus, an unknown name and a node wider than a bit read 0.
TEST_F(DesignValuesTest, RunsOfCyclesAgreeWithEachCycle)
{
    // With this step the counter exceeds 2^64 at cycle 3, so bits 64 and up are right only if the
    // carry leaves the first word.
    load(std::string(DRIVERS) + "reg huge[99:0] counter step=0x7FFFFFFFFFFFFFFF\n");
    std::vector<std::string> names = {"clk", "slow", "bit2", "st.A", "st.B", "st.C", "enc~0", "enc~1",
                                      "enc.R", "count", "nothing", "st"};
    for (int i = 0; i < 4; ++i)
        for (const char* bus : {"k", "pat", "late", "asc", "row", "m[0]", "m[1]"})
            names.push_back(std::string(bus) + "[" + std::to_string(i) + "]");
    for (int i = 0; i < 8; ++i)
        names.push_back("count[" + std::to_string(i) + "]");
    for (int i : {0, 5, 31, 32, 63})
        names.push_back("wide[" + std::to_string(i) + "]");
    for (int i : {0, 1, 63, 64, 70, 99})
        names.push_back("huge[" + std::to_string(i) + "]");
    const host_design::NODE_VALUES values = host_design::NODE_VALUES::current();
    std::vector<int> nodes;
    for (const std::string& name : names)
        nodes.push_back(values.find(name));
    // Unknown names stay in the list as -1, so that row i still belongs to names[i].
    host_design::NODE_WORDS reader(values, nodes);
    struct RUN {
        std::int64_t from;
        std::size_t count;
    };
    // 200 cycles from -5 need four words, 130 need three, and the last run reaches cycle 2^32
    // after seven steps.
    constexpr RUN RUNS[] = {{-5, 200}, {0, 64}, {3, 1}, {997, 130}, {(std::int64_t(1) << 32) - 7, 70}};
    for (const RUN& run : RUNS) {
        SCOPED_TRACE("from " + std::to_string(run.from));
        // Rounded up to whole words and filled with ones, so a zero is seen only where the reader
        // wrote it.
        std::vector<std::vector<std::uint64_t>> words(nodes.size(), std::vector<std::uint64_t>((run.count + 63) / 64, ~0ull));
        std::vector<std::uint64_t*> rows;
        for (auto& w : words)
            rows.push_back(w.data());
        reader.read(run.from, run.count, rows);
        for (std::size_t i = 0; i < nodes.size(); ++i) {
            for (std::size_t k = 0; k < run.count; ++k) {
                const std::int64_t t = run.from + std::int64_t(k);
                // node_bit gives -1 for a bus or an unknown name; max turns that into the 0 the
                // reader must give.
                const int expected = t < 0 ? 0 : std::max(0, host_design::node_bit(names[i], t));
                // Cycle k of the run is bit k % 64 of word k / 64: k = 70 is bit 6 of word 1. Bits
                // past the run's end go unchecked.
                ASSERT_EQ(int((words[i][k / 64] >> (k % 64)) & 1u), expected) << names[i] << " at " << t;
            }
        }
    }
}

// What the target took of a design stays readable when the design goes (it may be reading it
// beside the GUI thread); a reader taken without a design knows nothing.
TEST_F(DesignValuesTest, ValuesOutliveTheDesignTheyWereTakenFrom)
{
    EXPECT_EQ(host_design::NODE_VALUES::current().find("clk"), -1);
    load(DRIVERS);
    const host_design::NODE_VALUES values = host_design::NODE_VALUES::current();
    // The index belongs to this snapshot; the design loaded further down has no up at all.
    const int up = values.find("up[1]");
    ASSERT_GE(up, 0);
    host_test::unload_design();
    load("input other clock\n");
    EXPECT_EQ(values.width(up), 1);
    EXPECT_EQ(values.bit(up, 2), 1);
    EXPECT_EQ(values.bit(up, 4), 0);
    EXPECT_EQ(values.find("other"), -1);
    EXPECT_EQ(values.bit(values.find("count"), 1), -1);
}

TEST_F(DesignValuesTest, NothingIsKnownWithoutADesign)
{
    EXPECT_EQ(host_design::node_width("clk"), -1);
    EXPECT_EQ(host_design::node_bit("clk", 0), -1);
    std::vector<bool> bits;
    EXPECT_FALSE(host_design::node_value("clk", 0, &bits));
}

}  // namespace
