// The host's evaluation of a parsed condition cycle by cycle over node values.

#include "host_fixture.h"
#include "sci_advanced_trigger.h"

#include <map>
#include <string>

namespace {

// Node values as texts of bits, one character per cycle from cycle 0; 0 elsewhere.
using LOG = std::map<std::string, std::string>;

// Returns a function that owns its copy of the log, so a caller may pass a temporary such as
// source_of({}) and let the evaluator read from it afterwards.
SCI_ADVANCED_TRIGGER_EVALUATOR::SOURCE source_of(const LOG& log)
{
    return [log](const std::string& name, std::int64_t cycle) {
        const auto it = log.find(name);
        // Unknown names and cycles outside the text read as 0 instead of failing. Negative cycles
        // have to be answered too: a delay or an edge at cycle 0 looks at the cycle before it, so
        // ('a'@1) over "0110" gives 0 at cycle 0 and "0011" in all.
        if (it == log.end() || cycle < 0 || cycle >= std::int64_t(it->second.size()))
            return 0;
        return it->second[std::size_t(cycle)] == '1' ? 1 : 0;
    };
}

std::string holds(const char* text, const LOG& log, std::int64_t from, std::int64_t limit)
{
    SCI_ADVANCED_TRIGGER_FACTORY factory;
    // EXPECT and not ASSERT, because ASSERT returns without a value and this function returns a
    // string. After a failed parse the evaluation still runs, and the case reports both failures.
    EXPECT_TRUE(factory.parse(text)) << factory.get_error();
    SCI_ADVANCED_TRIGGER_EVALUATOR evaluator(factory, source_of(log));
    std::string out;
    for (bool b : evaluator.evaluate(from, limit))
        out += b ? '1' : '0';
    return out;
}

class SciEvaluatorTest : public HostFixture {};

TEST_F(SciEvaluatorTest, EachConstructOverALog)
{
    // In a bus the first name is the high bit: {'a','b'} with a=1 and b=0 is 2 unsigned and -2
    // signed, which is why "<,1" gives "1000" with uc and "1011" with sc. Shifts keep the width of
    // the bus, so rotating three bits left by 4 equals rotating by 1. For ec with a threshold of
    // 2, C counts the 1s of "10110" and holds from cycle 2, S wants them in consecutive cycles and
    // holds from cycle 3, and E with hold 0 gives single cycles, at 3 and 7.
    const struct {
        const char* text;
        LOG log;
        const char* expected;  // cycles 0..n-1
    } cases[] = {
        {"'a'", {{"a", "0011"}}, "0011"},
        {"('a'@1)", {{"a", "0110"}}, "0011"},
        {"('a')#2", {{"a", "1000"}}, "0010"},
        {"(('a'@1))#1", {{"a", "1000"}}, "0010"},
        {"and('a',!'b')", {{"a", "1111"}, {"b", "0101"}}, "1010"},
        {"or('a','b')", {{"a", "1100"}, {"b", "1010"}}, "1110"},
        {"xor('a','b','c')", {{"a", "11110000"}, {"b", "11001100"}, {"c", "10101010"}}, "10010110"},
        {"mbpm('R',{'a'})", {{"a", "0110"}}, "0100"},
        {"mbpm('f',{'a'})", {{"a", "0110"}}, "0001"},
        {"mbpm('E',{'a'})", {{"a", "0110"}}, "0101"},
        {"mbpm('1F',{'a','b'})", {{"a", "1111"}, {"b", "1010"}}, "0101"},
        {"mbpm('hX',{'a','b'})", {{"a", "0101"}, {"b", "0011"}}, "0101"},
        {"mbpm('',{'a'})", {{"a", "01"}}, "11"},
        {"imbpm('1R',{'a','b'})", {{"a", "1111"}, {"b", "0101"}}, "0101"},
        {"imbpm()", {}, "11"},
        {"compare({'a','b'},==,2,cc,uc)", {{"a", "0011"}, {"b", "0101"}}, "0010"},
        {"compare(-1,==,{'a','b'},cc,sc)", {{"a", "0011"}, {"b", "0101"}}, "0001"},
        {"compare({'a','b'},<,1,cc,sc)", {{"a", "0011"}, {"b", "0101"}}, "1011"},
        {"compare({'a','b'},<,1,cc,uc)", {{"a", "0011"}, {"b", "0101"}}, "1000"},
        {"compare({'a','b'},>=,{'c','d'},vc,uc)", {{"a", "0101"}, {"b", "0011"}, {"c", "0011"}, {"d", "0101"}}, "1101"},
        {"compare('a',TRUE,'b',vc,uc)", {}, "11"},
        {"compare('a',FALSE,'b',vc,uc)", {}, "00"},
        {"(&{'a','b'})", {{"a", "0011"}, {"b", "0101"}}, "0001"},
        {"(|{'a','b'})", {{"a", "0011"}, {"b", "0101"}}, "0111"},
        {"(^{'a','b'})", {{"a", "0011"}, {"b", "0101"}}, "0110"},
        {"compare(shift(Logical,Left,1,{'a','b'}),==,2,cc,uc)", {{"a", "0011"}, {"b", "0101"}}, "0101"},
        {"compare(shift(Logical,Right,5,{'a','b'}),==,0,cc,uc)", {{"a", "0011"}, {"b", "0101"}}, "1111"},
        {"compare(shift(Rotate,Right,1,{'a','b','c'}),==,4,cc,uc)", {{"a", "00"}, {"b", "00"}, {"c", "01"}}, "01"},
        {"compare(shift(Rotate,Left,4,{'a','b','c'}),==,1,cc,uc)", {{"a", "01"}, {"b", "00"}, {"c", "00"}}, "01"},
        {"compare(shift(Arithmetic,Right,1,{'a','b'}),==,3,cc,uc)", {{"a", "0011"}, {"b", "0101"}}, "0011"},
        {"compare(({'a','b'}&{'c','d'}),!=,0,cc,uc)", {{"a", "0011"}, {"b", "0101"}, {"c", "0110"}, {"d", "0110"}}, "0110"},
        {"compare(~{'a','b'},==,3,cc,uc)", {{"a", "0011"}, {"b", "0101"}}, "1000"},
        {"ec(4,2,C,1,'a')", {{"a", "10110"}}, "00111"},
        {"ec(4,2,E,0,'a')", {{"a", "01010101"}}, "00010001"},
        {"ec(4,2,S,1,'a')", {{"a", "10110"}}, "00011"},
        {"ec(1,3,C,1,'a')", {{"a", "1111"}}, "0000"},  // 3 is beyond a one-bit count
        {"variable(1)", {}, "11"},
        {"0", {}, "00"},
        {"(compare('a',==,1,cc,uc))#1", {{"a", "1000"}}, "0100"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // The length of the expected text sets the end of the range, so a longer expectation
        // evaluates more cycles without any other change.
        EXPECT_EQ(holds(c.text, c.log, 0, std::int64_t(std::string(c.expected).size())), c.expected);
    }
}

TEST_F(SciEvaluatorTest, CountersCountFromTheFirstCycleSearched)
{
    const LOG log{{"a", "11111111"}, {"b", "01010101"}};
    SCI_ADVANCED_TRIGGER_FACTORY factory;
    ASSERT_TRUE(factory.parse("ec(4,2,C,1,'a')"));
    SCI_ADVANCED_TRIGGER_EVALUATOR evaluator(factory, source_of(log));
    // The count of two starts at the cycle the search starts from: from 0 it is complete at 1,
    // from 3 at 4. From 7 it would need cycle 8, which the exclusive limit leaves out, hence -1.
    EXPECT_EQ(evaluator.find_first(0, 8), 1);
    EXPECT_EQ(evaluator.find_first(3, 8), 4);
    EXPECT_EQ(evaluator.find_first(7, 8), -1);
    // An edge at the first cycle searched is seen against the cycle before it.
    ASSERT_TRUE(factory.parse("ec(4,1,E,1,'b')"));
    SCI_ADVANCED_TRIGGER_EVALUATOR edges(factory, source_of(log));
    EXPECT_EQ(edges.find_first(3, 8), 3);
    // Cycle 2 is a change from 1 to 0 and is passed over, so only the rise at cycle 3 counts.
    EXPECT_EQ(edges.find_first(2, 8), 3);
}

TEST_F(SciEvaluatorTest, NothingHoldsWithoutATree)
{
    SCI_ADVANCED_TRIGGER_FACTORY factory;
    EXPECT_FALSE(factory.parse("and("));
    SCI_ADVANCED_TRIGGER_EVALUATOR evaluator(factory, source_of({}));
    EXPECT_EQ(evaluator.find_first(0, 100), -1);
    // Delays too long to search through (drawn: the parser refuses them) hold nowhere either.
    ASSERT_TRUE(factory.parse("(('a'@2))#2"));
    // The parser puts both delays on the wire itself, so the output's first input is the node to
    // change.
    SCI_ADVANCED_TRIGGER_BASE* wire = factory.get_root()->get_input_connection_at(0);
    ASSERT_NE(wire, nullptr);
    // Set on the tree after parsing, which goes round the parser's own limit and leaves the
    // evaluator to cope with the length.
    wire->set_delay(2000000000);
    SCI_ADVANCED_TRIGGER_EVALUATOR delayed(factory, source_of({}));
    EXPECT_EQ(delayed.find_first(0, 100), -1);
}

}  // namespace
