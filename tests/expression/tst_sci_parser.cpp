// The host's parser of advanced-trigger expressions: the tree each construct gives, the
// widths of constants, and clear errors for text that does not parse.

#include "host_fixture.h"
#include "sci_advanced_trigger.h"

#include <string>

namespace {

// A compact picture of a tree: kind[/operation details](inputs in connection order), with
// "@delay" and ":name" where the node has them.
std::string dump(const SCI_ADVANCED_TRIGGER_BASE* node)
{
    // The node's own details come first, then name, delay and inputs in that order. The expected
    // texts are compared whole, so a change of format here means changing the table of trees as
    // well.
    std::string out;
    // The static casts below rely on the kind matching the class of the node; a kind paired with
    // another class would make them undefined behaviour.
    switch (node->get_kind()) {
    case SCI_KIND_OUTPUT: out = "out"; break;
    case SCI_KIND_INPUT_WIRE: out = std::string("w'") + node->get_name() + "'"; break;
    case SCI_KIND_INPUT_CONSTANT:
        // The value prints as a signed number: 18446744073709551615 in the text of a condition
        // comes out as "c-1".
        out = "c" + std::to_string(static_cast<const SCI_ADVANCED_TRIGGER_INPUT_CONSTANT*>(node)->get_value());
        break;
    case SCI_KIND_INPUT_VARIABLE:
        out = "v" + std::to_string(static_cast<const SCI_ADVANCED_TRIGGER_INPUT_CONSTANT*>(node)->get_value());
        break;
    case SCI_KIND_LOGICAL:
        out = "log" + std::to_string(static_cast<const SCI_ADVANCED_TRIGGER_LOGICAL*>(node)->get_operation());
        break;
    case SCI_KIND_BITWISE:
        out = "bit" + std::to_string(static_cast<const SCI_ADVANCED_TRIGGER_BITWISE*>(node)->get_operation());
        break;
    case SCI_KIND_UNARY:
        out = "red" + std::to_string(static_cast<const SCI_ADVANCED_TRIGGER_UNARY*>(node)->get_operation());
        break;
    case SCI_KIND_COMPARE: {
        auto* c = static_cast<const SCI_ADVANCED_TRIGGER_COMPARE_CONSTANT*>(node);
        // Both sorts of comparison report the same kind, so the dynamic cast tells them apart.
        // "cc0u" is a constant comparison with operation 0, unsigned; "vc3s" is a variable one
        // with operation 3, signed.
        out = std::string(dynamic_cast<const SCI_ADVANCED_TRIGGER_COMPARE_VARIABLE*>(node) ? "vc" : "cc")
              + std::to_string(c->get_operation()) + (c->get_signed_mode() ? "s" : "u");
        break;
    }
    case SCI_KIND_SHIFT: {
        auto* s = static_cast<const SCI_ADVANCED_TRIGGER_SHIFT*>(node);
        // Operation, direction and amount run together: "sh1R3" is an arithmetic shift right by 3,
        // and "sh0L0" shows what a shift gets when direction and amount are left empty.
        out = "sh" + std::to_string(s->get_operation()) + (s->get_shift_direction() ? "R" : "L")
              + std::to_string(s->get_shift_amount());
        break;
    }
    case SCI_KIND_CONCATENATE: out = "cat"; break;
    case SCI_KIND_MBPM:
        out = std::string("mbpm'") + static_cast<const SCI_ADVANCED_TRIGGER_MBPM*>(node)->get_pattern() + "'";
        break;
    case SCI_KIND_IMBPM: {
        auto* m = static_cast<const SCI_ADVANCED_TRIGGER_IMBPM*>(node);
        out = std::string("imbpm'") + m->get_pattern() + "'";
        // This node keeps its signals as a list of names and not as input nodes, so they are
        // appended with dots: "imbpm'1R'.a.b" has no parentheses.
        for (const auto& n : m->get_nodes())
            out += "." + n;
        break;
    }
    case SCI_KIND_EVENT_COUNTER: {
        auto* e = static_cast<const SCI_ADVANCED_TRIGGER_EVENT_COUNTER*>(node);
        // Width, threshold and mode, then "h" if the result is held. The case ec(8,,,,'a') gives
        // "ec8/1/1h", which pins the defaults of the three empty arguments.
        out = "ec" + std::to_string(e->get_counter_width()) + "/" + std::to_string(e->get_counter_value()) + "/"
              + std::to_string(e->get_mode()) + (e->get_hold_status() ? "h" : "");
        break;
    }
    default: out = "?"; break;
    }
    // A wire already shows its name in quotes, so it is left out here to keep it from appearing
    // twice.
    if (node->get_kind() != SCI_KIND_INPUT_WIRE && *node->get_name() != '\0')
        out += std::string(":") + node->get_name();
    if (node->get_delay() != 0)
        out += "@" + std::to_string(node->get_delay());
    if (node->get_input_count() > 0) {
        out += "(";
        for (int i = 0; i < node->get_input_count(); ++i) {
            const SCI_ADVANCED_TRIGGER_BASE* input = node->get_input_connection_at(i);
            // Checks the link back from each input while walking down, so every tree dumped also
            // has its connections verified in both directions. The dump itself would look the same
            // with a wrong back link.
            EXPECT_EQ(input->get_output_connection(), node);
            out += (i ? "," : "") + dump(input);
        }
        out += ")";
    }
    return out;
}

class SciParserTest : public HostFixture {};

TEST_F(SciParserTest, EveryConstructGivesItsNodes)
{
    // A bus connects its names in reverse, so {'b','c','d'} reads cat(w'd',w'c',w'b') with the low
    // bit as input 0. Parentheses leave no node behind: delays and pipeline lengths inside and
    // around them add up on the node they enclose, and ((('a'@1)))#2 becomes a single wire with
    // delay 3. A chain of one bitwise operator is one node with several inputs, while ~ binds to
    // its operand first.
    const struct {
        const char* text;
        const char* tree;
    } cases[] = {
        {"and('a',compare(5,>,{'b','c','d'},cc,uc))", "out(log0(w'a',cc0u(c5,cat(w'd',w'c',w'b'))))"},
        {"('a'@3)", "out(w'a'@3)"},
        {"('det':(mbpm('RX',{'a','b'})))#2", "out(mbpm'RX':det@2(cat(w'b',w'a')))"},
        {"mbpm('X','b':({'a'}))", "out(mbpm'X'(cat:b(w'a')))"},
        {"mbpm(,)", "out(mbpm'')"},
        {"or('y':(1),'z':(variable(0)))", "out(log2(c1:y,v0:z))"},
        {"xor()", "out(log4)"},
        {"!~'a'", "out(log6(bit6(w'a')))"},
        {"(~'a'&'b')", "out(bit0(bit6(w'a'),w'b'))"},
        {"'x':('a'^'b'^'c')", "out(bit4:x(w'a',w'b',w'c'))"},
        {"(|{'a','b'})", "out(red2(cat(w'b',w'a')))"},
        {"'r':(&'a')", "out(red0:r(w'a'))"},
        {"compare(variable(-3),<=,{'a','b'},vc,sc)", "out(vc3s(v-3,cat(w'b',w'a')))"},
        {"compare('a',TRUE,'b',vc,uc)", "out(vc7u(w'a',w'b'))"},
        {"compare('a',0,'b',cc,sc)", "out(cc6s(w'a',w'b'))"},
        {"compare(18446744073709551615,!=,'a',cc,uc)", "out(cc5u(c-1,w'a'))"},
        {"shift(Arithmetic,Right,3,{'a','b'})", "out(sh1R3(cat(w'b',w'a')))"},
        {"shift(Rotate,,,{'a'})", "out(sh0L0(cat(w'a')))"},
        {"ec(4,12,S,0,'a')", "out(ec4/12/2(w'a'))"},
        {"ec(8,,,,'a')", "out(ec8/1/1h(w'a'))"},
        {"imbpm()", "out(imbpm'')"},
        {"imbpm('1R',{'a','b'})", "out(imbpm'1R'.a.b)"},
        {"imbpm(,{})", "out(imbpm'')"},
        {"'it\\'s \\\\ \xC3\xA9'", "out(w'it's \\ \xC3\xA9')"},
        {"{}", "out(cat)"},
        {" and ( 'a' , 'b' ) ", "out(log0(w'a',w'b'))"},
        {"((('a'@1)))#2", "out(w'a'@3)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        SCI_ADVANCED_TRIGGER_FACTORY factory;
        ASSERT_TRUE(factory.parse(c.text)) << factory.get_error();
        // Success has to leave the error text empty as well, since the message is also used to
        // describe failures.
        EXPECT_EQ(factory.get_error(), "");
        ASSERT_NE(factory.get_root(), nullptr);
        EXPECT_EQ(dump(factory.get_root()), c.tree);
    }
}

TEST_F(SciParserTest, ConstantsTakeTheWidthOfTheirPlace)
{
    // A known width from the surroundings wins over what the value needs: ~5 beside a two-bit bus
    // is 2 wide although 5 takes three bits. Without such a neighbour the value decides, so 300
    // takes 9 bits, being between 256 and 511, and -1 takes the full 64.
    const struct {
        const char* text;
        int width;  // of the first constant met depth first
    } cases[] = {
        {"and('a',1)", 1},                               // a logical takes bits
        {"{'a',1}", 1},                                  // so does a concatenation
        {"ec(4,1,E,1,1)", 1},                            // and a counter
        {"1", 1},                                        // and the output
        {"compare(3,==,{'a','b','c'},cc,uc)", 3},         // the sibling's width
        {"compare((5&~6),==,{'a','b','c'},cc,uc)", 3},   // through a bitwise operator
        {"compare(~5,==,{'a','b'},cc,uc)", 2},
        {"compare(300,==,7,cc,uc)", 9},                  // nothing tells: what the value needs
        {"compare(-1,==,7,cc,sc)", 64},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        SCI_ADVANCED_TRIGGER_FACTORY factory;
        ASSERT_TRUE(factory.parse(c.text)) << factory.get_error();
        const SCI_ADVANCED_TRIGGER_BASE* node = factory.get_root();
        // Nodes are taken from the front and their inputs added at the back, so the tree is
        // searched level by level and the constant nearest the root is the one measured. In
        // compare(300,==,7,cc,uc) that is 300, the first of two on the same level.
        std::vector<const SCI_ADVANCED_TRIGGER_BASE*> todo{node};
        const SCI_ADVANCED_TRIGGER_BASE* constant = nullptr;
        while (!todo.empty() && constant == nullptr) {
            node = todo.front();
            todo.erase(todo.begin());
            if (node->is_value())
                constant = node;
            for (int i = 0; i < node->get_input_count(); ++i)
                todo.push_back(node->get_input_connection_at(i));
        }
        // Stops the case here if no constant was found, because the next line dereferences it.
        ASSERT_NE(constant, nullptr);
        EXPECT_EQ(constant->get_bit_width(), c.width);
    }
}

TEST_F(SciParserTest, TextThatDoesNotParseGivesNoTreeAndSaysWhere)
{
    // Columns count from 1 and point at the start of what was not accepted. The truncated text has
    // 24 characters, so its error stands at 25, one past the end; for a number with a sign the
    // column is that of the first digit, 11 in variable(-9223372036854775809). The nesting cases
    // expect 201, the first character that opens a level beyond 200, whichever of the three
    // constructs does the nesting.
    const struct {
        const char* name;
        std::string text;
        int column;
        const char* message;
    } cases[] = {
        {"empty", "", 1, "expected an expression, found the end of the text"},
        {"truncated", "and('a',compare(5,>,{'b'", 25, "expected \"}\", found the end of the text"},
        {"unbalanced", "and('a','b'))", 13, "expected the end of the text, found \")\""},
        {"unknown keyword", "and(nand('a'),'b')", 5, "expected an expression, found \"nand\""},
        {"bad escape", "'a\\nb'", 4, "expected \"'\" or \"\\\" after \"\\\", found \"nb\""},
        {"unterminated name", "'abc", 5, "expected \"'\", found the end of the text"},
        {"node without a name", "{'a','','b'}", 6, "expected a node name, found \"''\""},
        {"bad operator", "compare('a',=<,'b',cc,uc)", 13, "expected a comparison operator, found \"=\""},
        {"mixed bitwise operators", "('a'&'b'|'c')", 9, "expected \")\", found \"|\""},
        {"number too large", "compare(18446744073709551616,==,'a',cc,uc)", 9,
         "expected a number up to 18446744073709551615, found a larger number"},
        {"negative too large", "variable(-9223372036854775809)", 11,
         "expected a number up to 9223372036854775808, found a larger number"},
        {"delay without a number", "('a'@)", 6, "expected a data delay, found \")\""},
        {"shift type", "shift(Sideways,Left,1,'a')", 7,
         "expected \"Logical\", \"Rotate\" or \"Arithmetic\", found \"Sideways\""},
        {"deep nesting", std::string(10000, '(') + "'a'" + std::string(10000, ')'), 201,
         "expected at most 200 levels of nesting, found deeper nesting"},
        {"deep negation", std::string(5000, '!') + "'a'", 201,
         "expected at most 200 levels of nesting, found deeper nesting"},
        {"deep buses", std::string(300, '{') + std::string(300, '}'), 201,
         "expected at most 200 levels of nesting, found deeper nesting"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SCI_ADVANCED_TRIGGER_FACTORY factory;
        // A good parse first gives the factory a tree, so the null root checked below shows that a
        // failed parse drops the earlier result and does not merely leave an unused factory empty.
        ASSERT_TRUE(factory.parse("'ok'"));
        EXPECT_FALSE(factory.parse(c.text.c_str()));
        EXPECT_EQ(factory.get_root(), nullptr);
        EXPECT_EQ(factory.get_error_column(), c.column);
        EXPECT_EQ(factory.get_error(), "Syntax error at column " + std::to_string(c.column) + ": " + c.message);
    }
}

// Delays that need more cycles than the evaluator and the logic generation take are refused
// where the delay stands, naming the limit; up to it, the logic is built.
TEST_F(SciParserTest, DelaysBeyondWhatTheLogicHoldsAreRefusedNamingTheLimit)
{
    // The limit of 65536 cycles covers the delay plus one cycle for each node on the path: 65534 +
    // wire + output is exactly 65536, and with an and between them the delay may be only 65533. In
    // (('a'@40000))#30000 each number fits alone but the sum does not, so the error points at the
    // second. 2147483647 is the largest int, where adding even one cycle in an int would overflow.
    const struct {
        const char* text;
        int column;  // 0: parses
        const char* what;
    } cases[] = {
        // The wire's delay and cycle, and the output's cycle.
        {"('a'@65534)", 0, ""},
        {"('a'@65535)", 6, "a data delay"},
        {"('a')#65534", 0, ""},
        {"('a')#65535", 7, "a pipeline length"},
        {"(('a'@40000))#30000", 15, "a pipeline length"},
        {"('a'@2147483647)", 6, "a data delay"},
        // Each node above the delay takes a cycle too.
        {"and(('a'@65533),'b')", 0, ""},
        {"and(('a'@65534),'b')", 10, "a data delay"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        SCI_ADVANCED_TRIGGER_FACTORY factory;
        // The accepted cases go on to generate the logic, which ties the parser's limit to the
        // generator's: if either moved alone, a text at the limit would parse and then fail to
        // build.
        if (c.column == 0) {
            ASSERT_TRUE(factory.parse(c.text)) << factory.get_error();
            std::string text, error;
            EXPECT_TRUE(SCI_ADVANCED_TRIGGER_UTILITY::generate_advanced_trigger_hdl(factory.get_root(), "top", &text, &error))
                << error;
            continue;
        }
        EXPECT_FALSE(factory.parse(c.text));
        EXPECT_EQ(factory.get_root(), nullptr);
        EXPECT_EQ(factory.get_error(), "Syntax error at column " + std::to_string(c.column) + ": expected " + c.what
                                           + " that keeps the condition within 65536 cycles, found a larger number");
    }
}

// A text of 10 MB took seconds at each of the several readings of a setup's expression: a text
// past 1 MiB is refused at once, naming the limit.
TEST_F(SciParserTest, AnExpressionOfMoreThanOneMebibyteIsRefusedNamingTheLimit)
{
    const std::size_t limit = std::size_t(1) << 20;
    std::string text = "and(";
    // Each round adds 5 characters and the closing operand 4. A round starts with at least 9
    // characters left, so the text ends at most 4 short of the limit and the closing operand still
    // fits. That keeps the unsigned subtraction for the padding from wrapping; here 3 blanks are
    // added to reach exactly 1048576.
    while (text.size() + 8 < limit)
        text += "'a', ";
    text += "'a')";
    text += std::string(limit - text.size(), ' ');
    SCI_ADVANCED_TRIGGER_FACTORY factory;
    EXPECT_TRUE(factory.parse(text.c_str())) << factory.get_error();
    // One trailing blank changes nothing in the meaning of the expression, so the refusal can come
    // only from the length.
    text += " ";
    EXPECT_FALSE(factory.parse(text.c_str()));
    EXPECT_EQ(factory.get_root(), nullptr);
    EXPECT_EQ(factory.get_error_column(), 1);
    // The length message stands without the usual "Syntax error at column" prefix, though the
    // column is still set, to 1.
    EXPECT_EQ(factory.get_error(), "The expression has 1048577 characters: at most 1048576 are read");
}

TEST_F(SciParserTest, NestingJustBelowTheBoundParses)
{
    SCI_ADVANCED_TRIGGER_FACTORY factory;
    // Taken from the parser's constant so that it follows a changed bound. The deep cases of the
    // error table write 200 and 201 out and have to be edited by hand in that case.
    const int depth = SCI_MAX_NESTING - 1;
    EXPECT_TRUE(factory.parse((std::string(std::size_t(depth), '(') + "'a'" + std::string(std::size_t(depth), ')')).c_str()))
        << factory.get_error();
}

}  // namespace
