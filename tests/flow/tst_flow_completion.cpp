// The next-token completion engine and its front, on a flow with the states ST1 to ST3, three
// conditions, the counters c1 and c2 and no flags unless a test says otherwise.

#include "flow_fixture.h"

namespace {

// The order counts: the tables compare whole lists, so moving an entry here fails the cases built
// on it. A trailing blank marks a word that still takes an operand, a ";" one that is already a
// whole statement.
const QStringList ACTIONS = {"goto ",      "start_store;", "stop_store;", "trigger;", "segment_trigger;",
                             "increment ", "decrement ",   "clear ",      "set ",     "reset "};
// After "else" the engine offers "if (" before "begin", so those rows spell out their start and do
// not reuse this list.
const QStringList STATEMENTS = QStringList{"begin", "if ("} + ACTIONS;
// What may follow a finished operand: a flag, a condition, a comparison with its value, or an
// inner pair of parentheses.
const QStringList CONDITION_LIST = {"&&", "||", ")"};
// "!=" is not proposed, but the engine knows it once typed: the row "if ( c1 !=" still expects
// "value".
const QStringList OPERATORS = {"<", "<=", "==", ">=", ">"};

// The list is taken by value, so the shared constants stay whole. Entries must match exactly,
// blank and ";" included: leaving out "goto" instead of "goto " would remove nothing.
QStringList without(QStringList list, const QStringList& left_out)
{
    for (const QString& entry : left_out)
        list.removeAll(entry);
    return list;
}

// Two ways into the same proposals. next() hands the engine tokens that are already split and sees
// its plain answer; front() hands over raw text, which has to be split and whose last word may be
// unfinished. Both take the names from the manager at the time of the call, so a test can change
// the resources between two calls.
class FlowCompletionTest : public FlowFixture {
protected:
    void SetUp() override
    {
        FlowFixture::SetUp();
        // Conditions, flags, then one width per counter: two widths of 8 bits make c1 and c2.
        ASSERT_NO_FATAL_FAILURE(set_resources(3, 0, {8, 8}));
        // Written straight into the flow object, without names. The states then go by their
        // default names, which is why "goto" offers ST1 to ST3.
        object()->m_state_count = 3;
    }
    // Tokens are separated by blanks, punctuation too: "goto ST2 ;" is three tokens. Names are
    // collapsed unless the test asks otherwise, so three conditions come as the one word
    // "condition".
    QStringList next(const char* tokens, RURU_DISPLAY_TYPE display = RURU_DISPLAY_TYPE_ALL_STATES,
                     RURU_RESOURCE_TYPE resource = RURU_RESOURCE_TYPE_COLLAPSED)
    {
        QStringList proposals;
        ruru_get_tooltip(&proposals, words(tokens), manager(), -1, display, resource);
        return proposals;
    }
    // The front with the cursor at the end of the document.
    QStringList front(const char* text, RURU_TOOLTIPS_TYPE type = RURU_TOOLTIPS_TYPE_COMPLETE_WORD,
                      RURU_DISPLAY_TYPE display = RURU_DISPLAY_TYPE_ALL_STATES)
    {
        // The front takes the text up to the cursor and the whole text. Passing the same string
        // for both puts the cursor at the end.
        const QString all = QString::fromUtf8(text);
        return ruru_get_tooltip(all, all, manager(), -1, display, type);
    }
};

// Each row is a token sequence cut off at some point, with all that may come next in the order it
// is offered. The display type decides whether headers belong to the text: with all states shown
// an empty text needs "state " first, with one window per state it starts with a statement and
// nothing follows "goto ST2 ;".
TEST_F(FlowCompletionTest, TheEngineProposesWhatMayFollowTheTokens)
{
    struct CASE {
        const char* tokens;
        RURU_DISPLAY_TYPE display;
        QStringList expected;
    };
    const RURU_DISPLAY_TYPE ALL = RURU_DISPLAY_TYPE_ALL_STATES;
    const RURU_DISPLAY_TYPE ONE = RURU_DISPLAY_TYPE_ONE_WINDOW_PER_STATE;
    // Inside a block, some actions are used up and others are not. After "begin trigger ; goto ST2
    // ;" both "trigger;" and "goto " are gone, while "increment " is still offered after
    // "increment c1 ;". "start_store;" and "stop_store;" exclude each other, so either one removes
    // both. "end" appears once the block holds a statement, not right after "begin".
    const CASE cases[] = {
        {"", ALL, {"state "}},
        {"", ONE, STATEMENTS},
        {"state", ALL, {}},
        {"state ST1", ALL, {":"}},
        {"state ST1 :", ALL, STATEMENTS},
        {"state ST1 : goto ST2 ;", ALL, {"state "}},
        {"goto ST2 ;", ONE, {}},
        {"state ST1 : if ( c1 > 5 ) goto ST2 ;", ALL, {"else", "else if (", "state "}},
        {"if ( c1 > 5 ) goto ST2 ;", ONE, {"else", "else if ("}},
        {"state ST1 : begin", ALL, QStringList{"if ("} + ACTIONS},
        {"begin", ONE, QStringList{"if ("} + ACTIONS},
        {"state ST1 : if ( c1 > 5 ) begin", ALL, ACTIONS},
        {"state ST1 : begin increment c1 ;", ALL, QStringList{"if ("} + ACTIONS + QStringList{"end"}},
        {"state ST1 : begin trigger ; goto ST2 ;", ALL,
         {"if (", "start_store;", "stop_store;", "segment_trigger;", "increment ", "decrement ", "clear ", "set ",
          "reset ", "end"}},
        {"state ST1 : begin stop_store ;", ALL,
         QStringList{"if ("} + without(ACTIONS, {"start_store;", "stop_store;"}) + QStringList{"end"}},
        {"state ST1 : begin start_store ;", ALL,
         QStringList{"if ("} + without(ACTIONS, {"start_store;", "stop_store;"}) + QStringList{"end"}},
        {"state ST1 : begin segment_trigger ;", ALL,
         QStringList{"if ("} + without(ACTIONS, {"segment_trigger;"}) + QStringList{"end"}},
        // Inside the "if" block: no "else" yet, and its own goto is used.
        {"state ST1 : if ( c1 > 5 ) begin goto ST2 ;", ALL, without(ACTIONS, {"goto "}) + QStringList{"end"}},
        {"state ST1 : if ( c1 > 5 ) begin goto ST2 ; end", ALL, {"else", "else if (", "state "}},
        // After an "if" inside a block: its "else", then what the block has left.
        {"state ST1 : begin if ( c1 > 5 ) goto ST2 ;", ALL,
         QStringList{"else if (", "else"} + without(ACTIONS, {"goto "}) + QStringList{"end"}},
        {"if ( ( c1 > 5 )", ONE, CONDITION_LIST},
        {"state ST1 : if ( c1 > 5 )", ALL, QStringList{"begin"} + ACTIONS},
        // The goto of the "if" branch does not count for the "else" branch.
        {"state ST1 : if ( c1 > 5 ) goto ST2 ; else", ALL, QStringList{"if (", "begin"} + ACTIONS},
        {"state ST1 : if ( c1 > 5 ) goto ST2 ; else trigger ; else", ALL, QStringList{"if (", "begin"} + ACTIONS},
        // An earlier state's goto is no concern of this state's branch.
        {"state ST1 : goto ST2 ; state ST2 : if ( c1 > 5 )", ALL, QStringList{"begin"} + ACTIONS},
        {"state ST1 : begin goto ST2 ; end state ST2 : begin if ( c1 > 5 ) begin", ALL, ACTIONS},
        {"if (", ONE, {"!", "(", "condition", "counter"}},
        {"if ( !", ONE, {"(", "condition", "counter"}},
        {"if ( f1 &&", ONE, {"!", "(", "condition", "counter"}},
        {"increment", ONE, {"c1;", "c2;"}},
        {"clear", ONE, {"c1;", "c2;"}},
        {"goto", ONE, {"ST1;", "ST2;", "ST3;"}},
        {"set", ONE, {}},
        {"if", ONE, {"("}},
        {"if ( c1", ONE, OPERATORS},
        {"increment c1", ONE, {";"}},
        {"if ( f1", ONE, CONDITION_LIST},
        {"set f1", ONE, {";"}},
        {"if ( condition2", ONE, CONDITION_LIST},
        {"if ( c1 >", ONE, {"value"}},
        {"if ( c1 !=", ONE, {"value"}},
        {"if ( c1 > 5", ONE, CONDITION_LIST},
        {"goto ST2", ONE, {";"}},
        {"trigger", ONE, {";"}},
        {"stop_store", ONE, {";"}},
        // An operator written without blanks stays inside one token, which matches no rule.
        {"if ( c1>=5", ONE, {}},
        {"whatever", ONE, {}},
    };
    // All rows share this one expectation, so the message has to name the tokens and the display
    // type to tell which row failed.
    for (const CASE& c : cases)
        EXPECT_EQ(next(c.tokens, c.display), c.expected) << "[" << c.tokens << "] display " << c.display;
}

TEST_F(FlowCompletionTest, NamesComeAllOrCollapsedByKind)
{
    // The same tokens give "condition" and "counter" when collapsed; here each name is listed.
    EXPECT_EQ(next("if (", RURU_DISPLAY_TYPE_ALL_STATES, RURU_RESOURCE_TYPE_ALL),
              (QStringList{"!", "(", "condition1", "condition2", "condition3", "c1", "c2"}));
    // Collapsing starts at two names of a kind: the single condition and counter keep their names,
    // the two flags become "flag".
    ASSERT_NO_FATAL_FAILURE(set_resources(1, 2, {8}));
    EXPECT_EQ(next("if ("), (QStringList{"!", "(", "condition1", "c1", "flag"}));
    // Kinds come in a fixed order: conditions, counters, flags.
    EXPECT_EQ(next("if (", RURU_DISPLAY_TYPE_ALL_STATES, RURU_RESOURCE_TYPE_ALL),
              (QStringList{"!", "(", "condition1", "c1", "f1", "f2"}));
    // next() asks for collapsed names, yet the operand of an action is listed name by name, each
    // with the ";" that ends the statement.
    EXPECT_EQ(next("reset"), (QStringList{"f1;", "f2;"}));
    // No widths, so no counters: that kind drops out of the list altogether. The one flag keeps
    // its name beside the two collapsed conditions.
    ASSERT_NO_FATAL_FAILURE(set_resources(2, 1, {}));
    EXPECT_EQ(next("if ( ("), (QStringList{"!", "(", "condition", "f1"}));

    // Proposals are appended, never cleared.
    QStringList proposals{"kept"};
    // Called directly because next() starts each time with an empty list and could not show what
    // happens to earlier entries.
    ruru_get_tooltip(&proposals, words("if"), manager(), -1, RURU_DISPLAY_TYPE_ALL_STATES, RURU_RESOURCE_TYPE_ALL);
    EXPECT_EQ(proposals, (QStringList{"kept", "("}));
}

// Each expectation is registered before the call that raises the report and holds the text of the
// failed condition. The call must still return a full answer.
TEST_F(FlowCompletionTest, UnknownArgumentsAreReportedAndHandledAsTheDefault)
{
    host_test::expect_internal_error("display_type == RURU_DISPLAY_TYPE_ONE_WINDOW_PER_STATE");
    // 3 is handled as one window per state. Taken as all states, the empty text would have given
    // "state " instead.
    EXPECT_EQ(next("", RURU_DISPLAY_TYPE(3)), STATEMENTS);
    host_test::expect_internal_error("resource_type == RURU_RESOURCE_TYPE_COLLAPSED");
    EXPECT_EQ(next("if (", RURU_DISPLAY_TYPE_ALL_STATES, RURU_RESOURCE_TYPE(5)),
              (QStringList{"!", "(", "condition", "counter"}));
    for (const auto& e : host_test::internal_errors())
        EXPECT_EQ(e.source, "rid/evur/ruru_state_text_edit");
}

// The two predicates are independent, and the rows contain all four combinations. Begins and ends
// are balanced: "begin begin end" leaves one block open. The look back stops at the nearest
// header, so the open "begin" of state A no longer counts once "state B" has started.
TEST_F(FlowCompletionTest, TheBlockPredicatesLookBackToTheStatesHeader)
{
    struct CASE {
        const char* tokens;
        bool in_block;
        bool in_logic;
    };
    const CASE cases[] = {
        {"", false, false},
        {"state A : begin", true, false},
        {"state A : begin trigger ; end", false, false},
        {"begin begin end", true, false},
        {"state A : begin state B : trigger ;", false, false},
        {"state A : if ( f1 )", false, true},
        {"state A : if ( f1 ) goto A ; else", false, true},
        {"state A : if ( f1 ) begin goto A ;", true, true},
        {"state A : if ( f1 ) begin goto A ; end", false, false},
        // The last ")" decides, so an "else" block after a branch does not count.
        {"state A : if ( f1 ) goto A ; else begin trigger ;", true, false},
        {"state A : else begin trigger ;", true, true},
    };
    for (const CASE& c : cases) {
        EXPECT_EQ(ruru_is_in_begin_end_block(words(c.tokens)), c.in_block) << c.tokens;
        EXPECT_EQ(ruru_is_in_logic_block(words(c.tokens)), c.in_logic) << c.tokens;
    }
    // The whole open block is searched, not just its last statement: "trigger" is found although a
    // goto follows it.
    EXPECT_TRUE(ruru_is_keyword_already_in_begin_end_block(words("state A : begin trigger ; goto A ;"), "trigger"));
    // The goto stands before the header of state B, so it belongs to another state.
    EXPECT_FALSE(ruru_is_keyword_already_in_begin_end_block(words("goto A ; state B : begin trigger ;"), "goto"));
    // An "if" branch without "begin" may be asked about too: unlike the next call, this one
    // expects no report.
    EXPECT_FALSE(ruru_is_keyword_already_in_begin_end_block(words("goto A ; state B : if ( f1 )"), "goto"));
    // Outside any block the check is reported and still answers.
    host_test::expect_internal_error("::ruru_is_in_begin_end_block(tokens)");
    // The search still runs after the report and finds the goto of state A itself, hence true.
    EXPECT_TRUE(ruru_is_keyword_already_in_begin_end_block(words("state A : goto B ;"), "goto"));
}

// Here the text is raw, as typed. Completing a word filters what may follow the tokens before it:
// after "state ST1 :" an "s" leaves the four statements that begin with it, in the engine's order.
// Names are spelled out for this, so "c" brings condition1 to condition3 and not "condition".
TEST_F(FlowCompletionTest, TheFrontCompletesTheWordAndProposesTheNextToken)
{
    struct CASE {
        const char* text;
        RURU_TOOLTIPS_TYPE type;
        QStringList expected;
    };
    const CASE cases[] = {
        {"state ST1 : go", RURU_TOOLTIPS_TYPE_COMPLETE_WORD, {"goto "}},
        // A blank follows the completed word: nothing left to complete.
        {"state ST1 : goto", RURU_TOOLTIPS_TYPE_COMPLETE_WORD, {}},
        {"if ( c1 > 5 |", RURU_TOOLTIPS_TYPE_COMPLETE_WORD, {"||"}},
        {"state ST1 : goto ST2; ", RURU_TOOLTIPS_TYPE_COMPLETE_WORD, {}},
        {"state ST1 : go", RURU_TOOLTIPS_TYPE_ALL, {"goto "}},
        {"state ST1 : s", RURU_TOOLTIPS_TYPE_COMPLETE_WORD, {"start_store;", "stop_store;", "segment_trigger;", "set "}},
        {"state ST1 : goto S", RURU_TOOLTIPS_TYPE_COMPLETE_WORD, {"ST1;", "ST2;", "ST3;"}},
        {"state ST1 : if ( c", RURU_TOOLTIPS_TYPE_COMPLETE_WORD, {"condition1", "condition2", "condition3", "c1", "c2"}},
        // Type 17 adds the next tokens after a finished word: none after "co".
        {"state ST1 : if ( co", RURU_TOOLTIPS_TYPE_ALL, {"condition1", "condition2", "condition3"}},
        {"state ST1 : if ( c1", RURU_TOOLTIPS_TYPE_ALL, OPERATORS},
        {"state ST1 :", RURU_TOOLTIPS_TYPE_NEXT_TOKEN, STATEMENTS},
        {"state ST1 :\n", RURU_TOOLTIPS_TYPE_ALL, STATEMENTS},
        {"", RURU_TOOLTIPS_TYPE_ALL, {"state "}},
        // The word is matched as written: pattern characters in it are plain characters.
        {"state ST1 : .", RURU_TOOLTIPS_TYPE_COMPLETE_WORD, {}},
        {"state ST1 : .o", RURU_TOOLTIPS_TYPE_COMPLETE_WORD, {}},
        {"state ST1 : if (", RURU_TOOLTIPS_TYPE_COMPLETE_WORD, {}},
        {"state ST1 : if ( c1 > 5 &", RURU_TOOLTIPS_TYPE_COMPLETE_WORD, {"&&"}},
    };
    for (const CASE& c : cases)
        EXPECT_EQ(front(c.text, c.type), c.expected) << "[" << c.text << "] type " << c.type;

    // The cursor inside a word completes the whole word it stands in.
    EXPECT_EQ(ruru_get_tooltip("state ST1 : st", "state ST1 : stop", manager(), -1, RURU_DISPLAY_TYPE_ALL_STATES,
                               RURU_TOOLTIPS_TYPE_COMPLETE_WORD),
              (QStringList{"stop_store;"}));
    // A line break held as the cursor's paragraph separator.
    EXPECT_EQ(ruru_get_tooltip(QString::fromUtf8("state ST1 :\u2029go"), "state ST1 :\ngo", manager(), -1,
                               RURU_DISPLAY_TYPE_ALL_STATES, RURU_TOOLTIPS_TYPE_COMPLETE_WORD),
              QStringList{"goto "});
}

TEST_F(FlowCompletionTest, NamesWithPatternCharactersAreCompletedLiterally)
{
    // Names that would mean something else in a regular expression. As a pattern, "a." would match
    // "a+b" as well, but the first check expects "a.b;" alone.
    object()->m_state_names = QStringList{"a.b", "a+b", "(x)"};
    EXPECT_EQ(front("state a.b : goto a.", RURU_TOOLTIPS_TYPE_COMPLETE_WORD), QStringList{"a.b;"});
    EXPECT_EQ(front("state a.b : goto a+", RURU_TOOLTIPS_TYPE_COMPLETE_WORD), QStringList{"a+b;"});
    // A plain "a" fits two names, which come in stored order; "(x)" does not begin with it.
    EXPECT_EQ(front("state a.b : goto a", RURU_TOOLTIPS_TYPE_COMPLETE_WORD), (QStringList{"a.b;", "a+b;"}));
}

}  // namespace
