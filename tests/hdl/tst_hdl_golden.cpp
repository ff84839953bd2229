// Generated modules for a few conditions, word for word, and what they give in simulation.

#include "hdl_sim.h"
#include "host_fixture.h"

#include "sci_advanced_trigger.h"

#include <map>
#include <string>
#include <vector>

namespace {

// Any character other than '1' counts as 0, so "0110" becomes {0, 1, 1, 0}.
std::vector<int> bits_of(const std::string& text)
{
    std::vector<int> bits;
    for (char c : text)
        bits.push_back(c == '1');
    return bits;
}

struct GOLDEN {
    const char* condition;
    const char* module;
    std::map<std::string, std::string> inputs;  // per node, one character per cycle
    const char* condition_after_each_edge;
};

// Simulates the text just generated, not the golden one. A mismatch in the text is an EXPECT, so
// the simulation still runs and shows whether the behaviour changed along with the wording.
void check(const GOLDEN& golden)
{
    SCI_ADVANCED_TRIGGER_FACTORY tree;
    ASSERT_TRUE(tree.parse(golden.condition)) << tree.get_error();
    std::string text, error;
    ASSERT_TRUE(SCI_ADVANCED_TRIGGER_UTILITY::generate_advanced_trigger_hdl(tree.get_root(), "top_level_1", &text, &error))
        << error;
    EXPECT_EQ(text, golden.module);
    std::map<std::string, std::vector<int>> bits;
    int cycles = 0;
    for (const auto& [name, values] : golden.inputs) {
        bits[name] = bits_of(values);
        // Each input overwrites the count, so the strings of one case need the same length.
        cycles = int(values.size());
    }
    EXPECT_EQ(hdl_sim::simulate(text, bits, cycles), golden.condition_after_each_edge);
}

class HdlGoldenTest : public HostFixture {};

// d[1] comes first in the braces and is the high bit, so d >= 2 holds just when d[1] is 1. It is
// high in cycles 1, 2 and 5, the condition in characters 3, 4 and 7. Three registers show as a
// shift of two, because each character is read after its own cycle's edge.
TEST_F(HdlGoldenTest, ComparisonWithAPipeline)
{
    // A two-bit bus d at least 2, through a pipeline of two: the condition is d[1] three cycles later.
    check({"(compare({'d[1]','d[0]'}, >=, 2, cc, uc))#2", R"(// Advanced trigger condition top_level_1.
// Pipeline latency: 3 cycles from the inputs to condition.
module top_level_1 (
    input clk,
    input \d[0] ,
    input \d[1] ,
    output condition
);
    // Cycles from power-up until every delay holds samples; counters count from then.
    localparam FILL = 6;
    wire [0:0] t_0_v = \d[0] ;
    wire [0:0] t_1_v = \d[1] ;
    wire [1:0] t_2_v = {t_1_v, t_0_v};
    wire [1:0] t_3_v = 2'h2;
    wire [0:0] t_4_v = (t_2_v >= t_3_v);
    reg [1:0] t_4_s = 2'h0;
    wire [0:0] t_4_o = t_4_s[1:1];
    wire [0:0] t_5_v = (|t_4_o);
    reg t_out = 1'h0;
    always @(posedge clk) begin
        t_4_s <= {t_4_s[0:0], t_4_v};
        t_out <= |t_5_v;
    end
    assign condition = t_out;
endmodule
)",
           {{"d[1]", "0110010000"}, {"d[0]", "1011101011"}},
           "0001100100"});
}

// b is high in cycles 1, 3, 6 and 7, so its delayed copy is high in 3, 5, 8 and 9. The rise in 5
// is lost because a is low, and 9 is no rise because t_3_q still holds the 1 of cycle 8.
// Characters 3 and 8 remain.
TEST_F(HdlGoldenTest, DetectorWithADataDelay)
{
    // a high while b, read two cycles late, rises.
    check({"mbpm('1R', {'a', ('b'@2)})", R"(// Advanced trigger condition top_level_1.
// Pipeline latency: 3 cycles from the inputs to condition.
module top_level_1 (
    input clk,
    input a,
    input b,
    output condition
);
    // Cycles from power-up until every delay holds samples; counters count from then.
    localparam FILL = 6;
    wire [0:0] t_0_v = b;
    reg [1:0] t_0_s = 2'h0;
    wire [0:0] t_0_o = t_0_s[1:1];
    wire [0:0] t_1_v = a;
    wire [1:0] t_2_v = {t_1_v, t_0_o};
    wire [1:0] t_3_j = {t_2_v};
    reg [1:0] t_3_q = 2'h0;
    wire [0:0] t_3_v = (t_3_j[1] & (~t_3_q[0] & t_3_j[0]));
    wire [0:0] t_4_v = (|t_3_v);
    reg t_out = 1'h0;
    always @(posedge clk) begin
        t_0_s <= {t_0_s[0:0], t_0_v};
        t_3_q <= t_3_j;
        t_out <= |t_4_v;
    end
    assign condition = t_out;
endmodule
)",
           {{"a", "1111101111"}, {"b", "0101001100"}},
           "0001000010"});
}

// t_fill reaches 3 in cycle 3, so the counted edges are those in 4, 6, 8, 10, 12, 14 and 16. The
// third, in 8, raises the condition and puts t_1_n back to 0; the sixth, in 14, does so again.
TEST_F(HdlGoldenTest, EventCounter)
{
    // Every third rising edge of a, counted once the three fill cycles after power-up are over
    // (the edge in cycle 1 is not counted).
    check({"ec(3,3,E,0,'a')", R"(// Advanced trigger condition top_level_1.
// Pipeline latency: 1 cycle from the inputs to condition.
module top_level_1 (
    input clk,
    input a,
    output condition
);
    // Cycles from power-up until every delay holds samples; counters count from then.
    localparam FILL = 3;
    reg [1:0] t_fill = 2'h0;
    wire t_armed = (t_fill == FILL);
    wire [0:0] t_0_v = a;
    reg [0:0] t_0_p = 1'h0;
    reg [2:0] t_1_n = 3'h0;
    reg [0:0] t_1_h = 1'h0;
    wire [2:0] t_1_m = ((|t_0_v) & ~(|t_0_p)) ? (t_1_n == 3'h7 ? t_1_n : t_1_n + 3'h1) : t_1_n;
    wire [0:0] t_1_t = (t_1_m >= 3);
    wire [0:0] t_1_v = (t_armed & (t_1_h | t_1_t));
    wire [0:0] t_2_v = (|t_1_v);
    reg t_out = 1'h0;
    always @(posedge clk) begin
        t_0_p <= t_0_v;
        if (t_armed) begin
            t_1_n <= t_1_t ? 3'h0 : t_1_m;
        end
        if (!t_armed) t_fill <= t_fill + 1'h1;
        t_out <= |t_2_v;
    end
    assign condition = t_out;
endmodule
)",
           {{"a", "010010101010101010"}},
           "000000001000001000"});
}

// The input is that of EventCounter, with 1 for 0 as the fourth argument: the condition rises in
// the same cycle 8 but then stays high to the end.
TEST_F(HdlGoldenTest, HeldCounterStaysHigh)
{
    SCI_ADVANCED_TRIGGER_FACTORY tree;
    ASSERT_TRUE(tree.parse("ec(3,3,E,1,'a')"));
    std::string text;
    ASSERT_TRUE(SCI_ADVANCED_TRIGGER_UTILITY::generate_advanced_trigger_hdl(tree.get_root(), "top_level_1", &text));
    EXPECT_EQ(hdl_sim::simulate(text, {{"a", bits_of("010010101010101010")}}, 18), "000000001111111111");
}

}  // namespace
