// The host's check of a state-based flow: valid programs pass, every rule fails with the line
// of the offending token and a message naming its column, what was expected and what was found.

#include "sdr_test_support.h"

namespace {

// The position of a name is its index. A row of conditions given to a run has one character for
// each name here, in this order, so a third condition would also need a third character in those
// rows.
const std::vector<std::string> CONDITIONS = {"condition1", "condition2"};
const std::vector<std::string> FLAGS = {"f1", "f2"};
// Each counter is a name and its width in bits, which sets the largest number it may be compared
// with: 3 bits take 0 to 7 and 32 bits take 0 to 4294967295. The messages and the wrap-around
// expected further down depend on these two widths.
const std::vector<std::pair<std::string, int>> COUNTERS = {{"c1", 3}, {"c2", 32}};

// Fixes the names that a flow may use, so that the cases of the first two tests differ in their
// text alone. The verdict, message and line are the checker's own, passed through unchanged.
bool check(const std::string& text, std::string* message, int* line)
{
    return host_test::check_flow(text, CONDITIONS, FLAGS, COUNTERS, message, line);
}

// Collects forms that are easy to break by making the checker stricter: a state named by a digit,
// a name with a UTF-8 letter, an empty block, repeated '!' and nested parentheses, and a number
// whose leading zeros must not count against the 32-bit limit, since 4294967295 is the largest
// value c2 takes.
TEST(SdrFlow, ValidProgramsPass)
{
    const char* const programs[] = {
        "state ST1:\n  trigger;",
        "state ST1: goto ST2;\n\nstate ST2:\n  if (condition1) goto ST1;\n  else if (!f1 && c1 >= 7) trigger;\n"
        "  else begin set f1; increment c2; end",
        "state A:\n begin\n  start_store;\n  if (c2 != 4294967295 || (condition2)) goto B; else goto A;\n"
        "  increment c1;\n  decrement c2;\n end\n\nstate B: begin stop_store; segment_trigger; trigger; goto A; end",
        // Operators typed without blanks, as completion inserts them.
        "state A: if(c1>=5&&!(f2||condition1))goto A;",
        "state A: if (c1<1 || c1<=1 || c1==1 || c1!=1 || c1>1 || c1>=0) trigger;",
        // A goto may name a state whose header comes later.
        "state A: goto Z;\nstate Z: goto A;",
        "state A: if (f1) begin if (f2) trigger; else goto A; clear c1; end",
        "state zustand_\xc3\xa4: goto zustand_\xc3\xa4;",
        "state A: begin end",
        // One goto along each path: the branches are paths of their own.
        "state A: begin reset f2; if (f1) goto A; else if (f2) goto B; else trigger; end\nstate B: trigger;",
        "state A: if (f1) trigger; else trigger;",
        "state 1: goto 1;",
        "state A: if (c2 == 0000000000000000000004294967295) trigger;",
        "state A: if (!!!(((f1)))) trigger;",
    };
    for (const char* program : programs) {
        // Both outputs start with values that the checker would not produce, so a check that
        // passes and still writes a message or a line is caught.
        std::string message = "untouched";
        int line = -1;
        EXPECT_TRUE(check(program, &message, &line)) << program << "\n" << message;
        EXPECT_EQ(message, "untouched");
        EXPECT_EQ(line, -1);
    }
}

// The whole message is compared, not a part of it, so a change of wording in the checker has to be
// repeated here. Grammar faults start with "Syntax error"; unknown or repeated names, repeated
// actions, numbers out of range and too deep nesting start with "Error".
TEST(SdrFlow, EachRuleFailsWithItsLineAndColumn)
{
    // The parenthesis of the 'if' stands in column 13 and the 70 extra ones start in column 14.
    // The 65th extra one is therefore in column 13 + 65 = 78, where the last case expects the
    // refusal: 64 levels are accepted inside the condition and the next is not.
    const std::string deep = "state A: if (" + std::string(70, '(') + "f1" + std::string(70, ')') + ") trigger;";
    struct CASE {
        std::string text;
        int line;
        std::string message;
    };
    const CASE cases[] = {
        // Grammar.
        {"state A:\n  goto A\nstate B: trigger;", 3, "Syntax error at column 1: expected ';', found 'state'"},
        {"state A: trigger", 1, "Syntax error at column 17: expected ';', found end of text"},
        {"state A: begin trigger;", 1, "Syntax error at column 24: expected an action, 'if' or 'end', found end of text"},
        {"state A:\n  begin\n    trigger;\n\nstate B: trigger;", 5,
         "Syntax error at column 1: expected an action, 'if' or 'end', found 'state'"},
        {"state A: trigger; end", 1, "Syntax error at column 19: expected 'state', found 'end'"},
        {"state A: begin if (f1) trigger; if (f2) trigger; end", 1,
         "Syntax error at column 33: expected an action or 'end', found 'if'"},
        {"", 1, "Syntax error at column 1: expected 'state', found end of text"},
        {"\n\n   ", 1, "Syntax error at column 1: expected 'state', found end of text"},
        {"State A: trigger;", 1, "Syntax error at column 1: expected 'state', found 'State'"},
        {"state : trigger;", 1, "Syntax error at column 7: expected a state name, found ':'"},
        {"state begin: trigger;", 1, "Syntax error at column 7: expected a state name, found 'begin'"},
        {"state A trigger;", 1, "Syntax error at column 9: expected ':', found 'trigger'"},
        {"state A: wait;", 1, "Syntax error at column 10: expected 'begin', 'if' or an action, found 'wait'"},
        {"state A: if f1 trigger;", 1, "Syntax error at column 13: expected '(', found 'f1'"},
        {"state A: if (f1 & f2) trigger;", 1, "Syntax error at column 17: expected ')', found '&'"},
        {"state A: if (f1 ! f2) trigger;", 1, "Syntax error at column 17: expected ')', found '!'"},
        {"state A: if (c1) trigger;", 1, "Syntax error at column 16: expected a comparison operator, found ')'"},
        {"state A: if (c1 > x) trigger;", 1, "Syntax error at column 19: expected a number, found 'x'"},
        {"state A: if () trigger;", 1, "Syntax error at column 14: expected a condition, flag, counter, '!' or '(', found ')'"},
        {"state A: goto ;", 1, "Syntax error at column 15: expected a state name, found ';'"},
        // Names.
        {"state A:\n  goto B;", 2, "Error at column 8: expected a state name, found 'B'"},
        {"state A:\n  if (condition3) trigger;", 2, "Error at column 7: expected a condition, flag or counter, found 'condition3'"},
        {"state A: increment c3;", 1, "Error at column 20: expected a counter name, found 'c3'"},
        {"state A: set c1;", 1, "Error at column 14: expected a flag name, found 'c1'"},
        {"state \xc3\xa4: goto \xc3\xb6;", 1, "Error at column 15: expected a state name, found '\xc3\xb6'"},
        {"state A: trigger;\n\nstate A: trigger;", 3, "Error at column 7: expected a state name not used before, found 'A' again"},
        // Once per block.
        {"state A:\n  begin\n    goto A;\n    goto A;\n  end", 4,
         "Error at column 5: expected at most one 'goto' in a block, found another 'goto'"},
        {"state A: begin goto A; if (f1) goto A; end", 1,
         "Error at column 32: expected at most one 'goto' in a block, found another 'goto'"},
        {"state A: begin if (f1) goto A; goto A; end", 1,
         "Error at column 32: expected at most one 'goto' in a block, found another 'goto'"},
        {"state A: begin start_store; stop_store; end", 1,
         "Error at column 29: expected at most one 'start_store' or 'stop_store' in a block, found another 'stop_store'"},
        {"state A: begin trigger; if (f1) begin segment_trigger; trigger; end end", 1,
         "Error at column 56: expected at most one 'trigger' in a block, found another 'trigger'"},
        {"state A: if (f1) begin segment_trigger; segment_trigger; end", 1,
         "Error at column 41: expected at most one 'segment_trigger' in a block, found another 'segment_trigger'"},
        // Numbers fit their counter.
        {"state A: if (c1 > 9) trigger;", 1, "Error at column 19: expected a value from 0 to 7 for counter 'c1', found '9'"},
        {"state A: if (c1 > 8) trigger;", 1, "Error at column 19: expected a value from 0 to 7 for counter 'c1', found '8'"},
        {"state A: if (c2 == 4294967296) trigger;", 1,
         "Error at column 20: expected a value from 0 to 4294967295 for counter 'c2', found '4294967296'"},
        {"state A: if (c2 == 99999999999999999999999) trigger;", 1,
         "Error at column 20: expected a value from 0 to 4294967295 for counter 'c2', found '99999999999999999999999'"},
        // Nesting is bounded.
        {deep, 1, "Error at column 78: expected at most 64 nested levels, found '('"},
    };
    for (const CASE& c : cases) {
        std::string message;
        int line = 0;
        EXPECT_FALSE(check(c.text, &message, &line)) << c.text;
        EXPECT_EQ(line, c.line) << c.text;
        EXPECT_EQ(message, c.message) << c.text;
    }
}

// The trigger checks the text its state-machine object stores, with its own names.
class SdrFlowTriggerTest : public SdrFixture {};

// Starts with an empty flow, then stores one text and changes the trigger around it until each
// name and number in it is accepted. This shows that the names and limits are taken from the
// trigger at the time of each check, not from the time the text was stored.
TEST_F(SdrFlowTriggerTest, TheTriggerChecksItsStoredFlowWithItsOwnNames)
{
    TEST_SESSION t;
    ASSERT_TRUE(t.session.create_session(nullptr));
    SDR_TX_TRIGGER* trigger = t.session.get_trigger_at(0);
    ASSERT_NE(trigger, nullptr);
    // Flow control is turned on before its object is fetched, because the text to check is stored
    // as an attribute of that object.
    trigger->set_state_machine_flow_control(true);
    SDR_TX_TREE_OBJECT* flow = trigger->get_state_machine_flow_control();
    ASSERT_NE(flow, nullptr);
    std::string message;
    int line = 0;
    // Nothing has been stored yet, and an empty flow is an error, not a flow that does nothing.
    EXPECT_FALSE(trigger->evaluate_flow_control_description(&message, &line));
    EXPECT_EQ(message, "Syntax error at column 1: expected 'state', found end of text");

    // All three names are unknown to the trigger at this point. The message names condition2, the
    // first of them in the text, because the check stops at its first error.
    flow->set_attribute("state_machine_flow_expression", "state ST1:\n  if (condition2 || f1 || c1 == 200) trigger;");
    EXPECT_FALSE(trigger->evaluate_flow_control_description(&message, &line));
    EXPECT_EQ(message, "Error at column 7: expected a condition, flag or counter, found 'condition2'");
    EXPECT_EQ(line, 2);

    // The second level brings the name condition2, and the two counts bring f1 and c1, so the
    // names in the stored text all resolve in the next check.
    trigger->set_trigger_level(2);
    trigger->set_flow_control_flag_count(1);
    trigger->set_flow_control_counter_count(1);
    const int width = 7;
    // Name and initial value are passed as null and only the width is given. The counter still
    // goes by c1 afterwards, as the message below shows.
    trigger->set_flow_control_counter_at(0, nullptr, &width, nullptr);
    // With the names known, the check gets as far as the number: 7 bits hold 0 to 127, so 200 is
    // refused.
    EXPECT_FALSE(trigger->evaluate_flow_control_description(&message, &line));
    EXPECT_EQ(message, "Error at column 33: expected a value from 0 to 127 for counter 'c1', found '200'");
    // Now the name alone is given. The width of 7 bits has to survive this, since the next text
    // compares with 127, the largest value it allows.
    trigger->set_flow_control_counter_at(0, "level", nullptr, nullptr);
    flow->set_attribute("state_machine_flow_expression", "state ST1:\n  if (condition2 || f1 || level == 127) trigger;");
    EXPECT_TRUE(trigger->evaluate_flow_control_description(&message, &line));
}

}  // namespace

// ---- The flow as the simulated target runs it ----

struct RUN_CASE {
    const char* what;
    // The text runs from flags and counters that are all 0. The members below are parallel, with
    // one entry for each cycle, so they need as many entries as there are condition rows.
    std::string text;
    std::vector<std::string> conditions;  // one row per cycle: "1" where condition i holds
    // States are numbered from 0 in the order of their headers in the text, so a goto to the
    // second state gives 1.
    std::vector<int> states;              // after each cycle
    std::vector<unsigned> c1;             // c1 after each cycle
    std::string triggers;                 // per cycle: 't' trigger, 's' segment trigger, '-' none
    std::string stored;                   // per cycle: '1' stored
};

// Runs each flow on given condition values and compares state, c1, triggers and storing after each
// cycle. The cases fix the timing rules: a cycle decides on the values it started with, and its
// changes are seen from the next cycle on.
TEST(SdrFlow, TheTargetRunsTheFlowCycleByCycle)
{
    // In the first case c1 rises in cycles 1 and 3. Cycle 4 finds it at 2 and goes to ST2, but
    // does not trigger although condition2 already holds, because ST2 is first run in cycle 5. The
    // storing case has the same delay: start_store in cycle 1 stores from cycle 2, and stop_store
    // in cycle 3 still stores that cycle, which gives "00110".
    const RUN_CASE cases[] = {
        {"counts rises, then goes on and triggers",
         "state ST1:\n  if (c1 == 2) goto ST2;\n  else if (condition1) increment c1;\n\nstate ST2:\n"
         "  if (condition2) trigger;",
         {"00", "10", "00", "10", "01", "01"},
         {0, 0, 0, 0, 1, 1},
         {0, 1, 1, 2, 2, 2},
         "-----t",
         "111111"},
        {"conditions read the values of the cycle's start",
         "state A: begin increment c1; if (c1 == 0) goto B; end\nstate B: trigger;",
         {"00", "00", "00"},
         {1, 1, 1},
         {1, 1, 1},
         "-tt",
         "111"},
        {"a counter wraps at its width (3 bits)",
         "state A: decrement c1;",
         {"00", "00"},
         {0, 0},
         {7, 6},
         "--",
         "11"},
        {"&& binds closer than ||",
         "state A: if (condition1 || condition2 && f1) trigger; else clear c1;",
         {"01", "10"},
         {0, 0},
         {0, 0},
         "-t",
         "11"},
        {"a self-loop stays, a flag is set for the next cycle",
         "state A: begin if (f1) goto B; else goto A; set f1; end\nstate B: trigger;",
         {"00", "00", "00"},
         {0, 1, 1},
         {0, 0, 0},
         "--t",
         "111"},
        {"storing starts off with a start_store in the flow",
         "state A: if (condition1) begin start_store; goto B; end\nstate B: if (condition2) begin stop_store; trigger; end",
         {"00", "10", "00", "01", "00"},
         {0, 1, 1, 1, 1},
         {0, 0, 0, 0, 0},
         "---t-",
         "00110"},
        {"segment trigger", "state A: segment_trigger;", {"00"}, {0}, {0}, "s", "1"},
    };
    for (const RUN_CASE& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::vector<bool>> rows;
        // Both characters are read without a length check, so a row has to have one for each of
        // the two conditions.
        for (const std::string& row : c.conditions)
            rows.push_back({row[0] == '1', row[1] == '1'});
        const std::vector<host_test::FLOW_CYCLE> cycles =
            host_test::run_flow(c.text, CONDITIONS, FLAGS, COUNTERS, {0, 0}, {0, 0}, rows);
        // A flow that does not pass the check gives no cycles at all, so a typing error in a case
        // ends here, before the loop compares anything.
        ASSERT_EQ(cycles.size(), rows.size());
        for (std::size_t t = 0; t < cycles.size(); ++t) {
            SCOPED_TRACE(t);
            EXPECT_EQ(cycles[t].state, c.states[t]);
            EXPECT_EQ(cycles[t].counters.at(0), c.c1[t]);
            // The letters exclude each other: 't' also demands that there was no segment trigger,
            // 's' that there was no trigger, and '-' that there was neither.
            EXPECT_EQ(cycles[t].trigger, c.triggers[t] == 't');
            EXPECT_EQ(cycles[t].segment_trigger, c.triggers[t] == 's');
            EXPECT_EQ(cycles[t].stored, c.stored[t] == '1');
        }
    }
    // Initial values count from where they were set; a flow that is not valid does not run.
    const auto cycles = host_test::run_flow("state A: if (f2 && c2 == 9) begin reset f2; increment c2; end",
                                            CONDITIONS, FLAGS, COUNTERS, {0, 1}, {0, 9}, {{false, false}});
    ASSERT_EQ(cycles.size(), 1u);
    // The initial 1 of f2 and 9 of c2 make the condition true in the first cycle. The block then
    // clears f2 and counts c2 to 10, while f1 and c1 keep their 0.
    EXPECT_EQ(cycles[0].flags, std::vector<int>({0, 0}));
    EXPECT_EQ(cycles[0].counters, std::vector<std::uint64_t>({0, 10}));
    // The text lacks its closing ';', so the result is empty, which a caller can tell from a run
    // in which nothing happened.
    EXPECT_TRUE(host_test::run_flow("state A: trigger", CONDITIONS, FLAGS, COUNTERS, {}, {}, {{false, false}}).empty());
}
