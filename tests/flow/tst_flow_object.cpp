// The flow object: the unified text built from names and bodies, split back into them, and
// the lines of the stored text mapped onto states.

#include "host_fixture.h"
#include "ruru_object.h"

namespace {

class FlowObjectTest : public HostFixture {
protected:
    QString built()
    {
        m_object.m_unified_text.clear();
        QString text;
        m_object.get_unified_state_text(&text);
        return text;
    }
    RURU_STATE_MACHINE_OBJECT m_object;
};

TEST_F(FlowObjectTest, ANewFlowIsOneDefaultStateThatTriggers)
{
    EXPECT_EQ(m_object.m_state_count, 1);
    EXPECT_TRUE(m_object.m_state_names.isEmpty());
    EXPECT_TRUE(m_object.m_state_texts.isEmpty());
    EXPECT_TRUE(m_object.m_unified_text.isEmpty());
    EXPECT_TRUE(m_object.m_state_types.isEmpty());
    EXPECT_EQ(built(), "state ST1:\r\ntrigger;");
}

TEST_F(FlowObjectTest, TheUnifiedTextHasOneHeaderPerStateTrimmedBodiesAndAnEmptyLineBetween)
{
    struct CASE {
        int count;
        QStringList names;
        QStringList bodies;
        const char* text;
    };
    const CASE cases[] = {
        {2, {}, {"goto ST2;"}, "state ST1:\r\ngoto ST2;\r\n\r\nstate ST2:\r\ntrigger;"},
        {2, {"", "B"}, {"\n\n  begin\n  trigger;\nend \n\n", "  "}, "state ST1:\r\nbegin\n  trigger;\nend\r\n\r\nstate B:\r\ntrigger;"},
        // Names and bodies beyond the count stay stored but are not written.
        {1, {"A", "B"}, {"x;", "y;"}, "state A:\r\nx;"},
        {3, {"A"}, {}, "state A:\r\ntrigger;\r\n\r\nstate ST2:\r\ntrigger;\r\n\r\nstate ST3:\r\ntrigger;"},
        {0, {"A"}, {"x;"}, ""},
    };
    for (const CASE& c : cases) {
        m_object.m_state_count = c.count;
        m_object.m_state_names = c.names;
        m_object.m_state_texts = c.bodies;
        EXPECT_EQ(built(), QString::fromUtf8(c.text)) << c.text;
    }
    // Once built the text is the cache, returned as it is.
    m_object.m_state_texts = QStringList{"changed;"};
    QString text;
    m_object.get_unified_state_text(&text);
    EXPECT_EQ(text, "");
}

TEST_F(FlowObjectTest, SplittingFindsHeadersAsWholeWordsInAnyCaseAndKeepsTheTextAsGiven)
{
    struct CASE {
        const char* text;
        int count;
        QStringList names;   // as stored after the split (earlier names may stay)
        QStringList bodies;
    };
    const CASE cases[] = {
        {"state A:\r\nx;\r\n\r\nstate B:\r\n", 2, {"A", "B"}, {"x;", ""}},
        {"no header at all", 1, {}, {}},
        {"", 1, {}, {}},
        {"preamble;\nState A: x;\nSTATE B :y;", 2, {"A", "B"}, {"x;", "y;"}},
        // A header without its colon ends the program there.
        {"state A: x; state B", 1, {"A"}, {"x;"}},
        // "state" inside a word is no header.
        {"state A:\n  goto wait_state;\n\nstate wait_state:\n  goto A;", 2, {"A", "wait_state"},
         {"goto wait_state;", "goto A;"}},
        {"state ST1: if (f1) goto state_2; else goto mystate;\nstate state_2: trigger;\nstate mystate: trigger;", 3,
         {"ST1", "state_2", "mystate"}, {"if (f1) goto state_2; else goto mystate;", "trigger;", "trigger;"}},
        {"state st\u00e4te\u00e4: set f1;", 1, {"st\u00e4te\u00e4"}, {"set f1;"}},
        // The name runs to the next colon, across another "state".
        {"state A state B: x;", 1, {"A state B"}, {"x;"}},
        {"state:x;", 1, {""}, {"x;"}},
    };
    for (const CASE& c : cases) {
        RURU_STATE_MACHINE_OBJECT object;
        const QString text = QString::fromUtf8(c.text);
        object.set_unified_state_text(text);
        EXPECT_EQ(object.m_state_count, c.count) << c.text;
        EXPECT_EQ(object.m_state_names, c.names) << c.text;
        EXPECT_EQ(object.m_state_texts, c.bodies) << c.text;
        EXPECT_EQ(object.m_unified_text, text) << c.text;
    }
}

// The characters besides letters and digits that the host's lexer reads as part of a name:
// every printable one but the blank and "();:!<>=&|".
const char* const NAME_PUNCTUATION = "\"#$%'*+,-./?@[\\]^_`{}~";

TEST_F(FlowObjectTest, TheWordStateInsideANameTheHostReadsIsNoHeader)
{
    for (const char* p = NAME_PUNCTUATION; *p != '\0'; ++p) {
        const QString c = QString(QLatin1Char(*p));
        for (const QString& name : {"my" + c + "state", "state" + c + "x", c + "state", "state" + c,
                                    "a" + c + "state" + c + "b", "STATE" + c + "State"}) {
            SCOPED_TRACE(name.toStdString());
            const QString first = "goto " + name + ";";
            const QString second = "if (f1) goto " + name + "; else goto ST2;";
            const QString text = "state " + name + ":\n  " + first + "\n\nstate ST2:\n  " + second;
            std::string message;
            int line = 0;
            ASSERT_TRUE(host_test::check_flow(text.toStdString(), {}, {"f1"}, {}, &message, &line)) << message;

            RURU_STATE_MACHINE_OBJECT object;
            object.set_unified_state_text(text);
            EXPECT_EQ(object.m_state_count, 2);
            EXPECT_EQ(object.m_state_names, (QStringList{name, "ST2"}));
            EXPECT_EQ(object.m_state_texts, (QStringList{first, second}));
            // The text built again from names and bodies (as one window per state shows it)
            // is the same program.
            object.m_unified_text.clear();
            QString built;
            object.get_unified_state_text(&built);
            EXPECT_EQ(built, "state " + name + ":\r\n" + first + "\r\n\r\nstate ST2:\r\n" + second);
            EXPECT_TRUE(host_test::check_flow(built.toStdString(), {}, {"f1"}, {}, &message, &line)) << message;
            // Its lines fall on the state that holds them.
            int state = -1;
            int state_line = -1;
            object.get_state_at_line(5, &state, &state_line);
            EXPECT_EQ(state, 1);
            EXPECT_EQ(state_line, 1);
        }
    }
}

TEST_F(FlowObjectTest, AStateNamedStateInAnotherLetterCaseKeepsItsBody)
{
    // The host's keyword is "state" as written; "State" is a name to it. A header in another
    // letter case is still found where a header stands: before a name.
    struct CASE {
        const char* text;
        QStringList names;
        QStringList bodies;
    };
    const CASE cases[] = {
        {"state State:\n  goto State;\n\nstate STATE:\n  if (f1) goto STATE; else goto State;", {"State", "STATE"},
         {"goto State;", "if (f1) goto STATE; else goto State;"}},
        {"state A: goto State ;\nSTATE State: goto A;", {"A", "State"}, {"goto State ;", "goto A;"}},
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.text);
        RURU_STATE_MACHINE_OBJECT object;
        object.set_unified_state_text(QString::fromUtf8(c.text));
        EXPECT_EQ(object.m_state_names, c.names);
        EXPECT_EQ(object.m_state_texts, c.bodies);
    }
}

TEST_F(FlowObjectTest, ABuiltTextSplitsBackToItsNamesAndTrimmedBodies)
{
    m_object.m_state_count = 2;
    m_object.m_state_texts = QStringList{"  x;\n", ""};
    m_object.set_unified_state_text(built());
    EXPECT_EQ(m_object.m_state_count, 2);
    EXPECT_EQ(m_object.m_state_names, (QStringList{"ST1", "ST2"}));
    EXPECT_EQ(m_object.m_state_texts, (QStringList{"x;", "trigger;"}));

    // The empty text leaves nothing cached: the next read builds the default state.
    m_object.set_unified_state_text(QString());
    EXPECT_EQ(m_object.m_state_count, 1);
    EXPECT_EQ(built(), "state ST1:\r\ntrigger;");
}

// One state's body typed in its own window takes the place of that body only: the rest of
// the text stays as it was (a preamble, indentation, line breaks); where the states would not
// stay where they were, the text is built anew from names and bodies.
TEST_F(FlowObjectTest, AStatesOwnEditChangesOnlyItsBodyInTheText)
{
    struct CASE {
        const char* name;
        const char* text;
        int state;
        const char* body;
        const char* result;  // "" when built anew
    };
    const CASE cases[] = {
        {"second body", "state A:\r\n  x;\r\n\r\nstate B:\r\n  y;\r\n", 1, "  z;\n  w;\n", "state A:\r\n  x;\r\n\r\nstate B:\r\n  z;\n  w;\r\n"},
        {"emptied", "state A:\n  x;\n\nstate B:\n  y;", 0, " \n", "state A:\n  trigger;\n\nstate B:\n  y;"},
        {"was blank", "state A:\n\nstate B: y;", 0, "x;", "state A:\nx;\n\nstate B: y;"},
        {"at the end, was blank", "state A: x;\nstate B:", 1, "y;", "state A: x;\nstate B:\ny;"},
        {"preamble and a colon-less header kept", "note\nstate A: x; state B", 0, "z;", "note\nstate A: z; state B"},
        {"a header typed in the body", "state A: x;\nstate B: y;", 0, "x;\nstate C: w;", ""},
        {"nothing cached", "", 0, "x;", ""},
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.name);
        RURU_STATE_MACHINE_OBJECT object;
        object.set_unified_state_text(QString::fromUtf8(c.text));
        object.set_state_text(c.state, QString::fromUtf8(c.body));
        EXPECT_EQ(object.m_state_texts.value(c.state), QString::fromUtf8(c.body));
        EXPECT_EQ(object.m_unified_text, QString::fromUtf8(c.result));
    }
}

TEST_F(FlowObjectTest, NamesBeyondTheCountComeBackWhenItGrows)
{
    m_object.set_unified_state_text("state A: a;\nstate B: b;\nstate C: c;");
    m_object.set_unified_state_text("state X: x;\nstate Y: y;");
    EXPECT_EQ(m_object.m_state_count, 2);
    EXPECT_EQ(m_object.m_state_names, (QStringList{"X", "Y", "C"}));
    m_object.m_state_count = 3;
    EXPECT_EQ(built(), "state X:\r\nx;\r\n\r\nstate Y:\r\ny;\r\n\r\nstate C:\r\ntrigger;");
}

TEST_F(FlowObjectTest, LinesOfTheStoredTextFallOnTheStateThatHoldsThem)
{
    struct CASE {
        const char* text;  // the stored text; empty: built from the bodies below
        QStringList bodies;
        int line;
        int state;
        int state_line;
    };
    const CASE cases[] = {
        // Header of the second state after a 3-line first body.
        {"", {"begin\ntrigger;\nend", "x;"}, 6, 1, 0},
        {"", {"begin\ntrigger;\nend", "x;"}, 2, 0, 1},
        {"", {"begin\ntrigger;\nend", "x;"}, 5, 0, 4},   // the empty line between states
        {"", {"begin\ntrigger;\nend", "x;"}, 7, 1, 1},
        // Blank lines typed around a body are not stored: the host counts the trimmed body.
        {"", {"\n\n  begin\ntrigger;\nend\n\n", "x;"}, 6, 1, 0},
        // An empty body is stored as "trigger;", one line.
        {"", {"", "", "x;"}, 7, 2, 0},
        {"", {"", "", "x;"}, 4, 1, 0},
        // Past the end: the last state.
        {"", {"x;", "y;"}, 40, 1, 36},
        {"", {"x;", "y;"}, 0, 0, 0},
        {"", {"x;", "y;"}, -3, 0, 0},
        // A text kept as typed: a preamble belongs to no state, lines count as written.
        {"junk\n\nstate A:\n\n\n  x;\nstate B: y;", {}, 1, 0, 0},
        {"junk\n\nstate A:\n\n\n  x;\nstate B: y;", {}, 6, 0, 3},
        {"junk\n\nstate A:\n\n\n  x;\nstate B: y;", {}, 7, 1, 0},
        {"state A: goto wait_state;\nstate wait_state:\n  x;", {}, 3, 1, 1},
        {"nothing here\nat all", {}, 2, 0, 1},
    };
    for (const CASE& c : cases) {
        RURU_STATE_MACHINE_OBJECT object;
        if (*c.text != '\0') {
            object.set_unified_state_text(QString::fromUtf8(c.text));
        } else {
            object.m_state_count = int(c.bodies.size());
            object.m_state_texts = c.bodies;
        }
        int state = -1;
        int state_line = -1;
        object.get_state_at_line(c.line, &state, &state_line);
        EXPECT_EQ(state, c.state) << c.text << " " << c.bodies.join("|").toStdString() << " line " << c.line;
        EXPECT_EQ(state_line, c.state_line) << c.text << " " << c.bodies.join("|").toStdString() << " line " << c.line;
    }
}

TEST_F(FlowObjectTest, OperationsOfOtherTreeObjectsAreInternalErrors)
{
    for (const char* condition :
         {"get_child_object() should not be called on a RURU_STATE_MACHINE_OBJECT",
          "get_child_count() should not be called on a RURU_STATE_MACHINE_OBJECT",
          "create_child_object() should not be called on a RURU_STATE_MACHINE_OBJECT",
          "delete_child_object() should not be called on a RURU_STATE_MACHINE_OBJECT",
          "get_equation() should only be called on a RURU_TRIGGER_OBJECT",
          "duplicate_trigger() should only be called on a RURU_TRIGGER_OBJECT",
          "generate_tree() should not be called on a RURU_STATE_MACHINE_OBJECT"})
        host_test::expect_internal_error(condition);
    std::string equation = "kept";
    EXPECT_EQ(m_object.get_child_object(0), nullptr);
    EXPECT_EQ(m_object.get_child_count(), 0);
    EXPECT_EQ(m_object.create_child_object(SDR_TX_TREE_OBJECT::CHILD_TRIGGER_CONDITION), nullptr);
    EXPECT_FALSE(m_object.delete_child_object(&m_object));
    EXPECT_FALSE(m_object.get_equation(&equation, nullptr, nullptr, 1, false));
    EXPECT_FALSE(m_object.duplicate_trigger(true));
    m_object.generate_tree(nullptr);
    EXPECT_EQ(equation, "kept");
    for (const auto& e : host_test::internal_errors())
        EXPECT_EQ(e.source, "rid/evur/ruru_object");
}

TEST_F(FlowObjectTest, OnlyTheFlowAttributeIsRead)
{
    m_object.set_attribute("state_machine_flow_expressions", "state A: x;");
    m_object.set_attribute("other", "state A: x;");
    EXPECT_TRUE(m_object.m_unified_text.isEmpty());
    m_object.set_attribute("state_machine_flow_expression", "state \xc3\xa4: x;");
    EXPECT_EQ(m_object.m_state_names, QStringList{QString::fromUtf8("\u00e4")});
    m_object.set_attribute("state_machine_flow_expression", nullptr);
    EXPECT_TRUE(m_object.m_unified_text.isEmpty());
}

}  // namespace
