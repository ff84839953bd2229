// The manager's flow operations: each edit one undo step with its hint, the names the flow
// may use, the host's check mapped onto states, the values where a capture stopped, and the
// flow kept through save and open.

#include "flow_fixture.h"
#include "status_pane.h"

#include <functional>
#include <memory>

namespace {

// The hint that ends the list of each accepted edit in these tests. Changes of an initial value or
// a width send it alone, and so does check().
constexpr unsigned RECHECK = 0x4000010;

// Drives the manager's slots and reads back what each one left behind: the flow itself, hints,
// undo steps and the window's mark. take_hints() also empties the list, so a test drops the hints
// of its own preparation before it looks at those of the call under test.
class FlowManagerTest : public FlowFixture {
protected:
    void SetUp() override
    {
        FlowFixture::SetUp();
        // The flow's text and resources are what the compile builds: Undo takes their steps
        // back only when every change is allowed.
        manager()->set_lock_mode(RURU_LOCK_MODE_ALLOW_ALL, false);
    }
    // Everything the flow slots change, as one text.
    std::string flow_state() const
    {
        // A text read back from the host has lost its "\r".
        std::string out = unified_text().remove(QLatin1Char('\r')).toStdString() + "|count="
                          + std::to_string(object()->m_state_count);
        // Names and values are read from the trigger, not through the manager whose slots are
        // being tested. A flag adds a part such as "|f1=0".
        for (int i = 0; i < trigger()->get_flow_control_flag_count(); ++i) {
            int initial = 0;
            const std::string name = trigger()->get_flow_control_flag_at(i, &initial);
            out += "|" + name + "=" + std::to_string(initial);
        }
        // Width and initial value both go in, so a change of either shows: 12 bits starting at
        // 4095 reads "|c1:12=4095".
        for (int i = 0; i < trigger()->get_flow_control_counter_count(); ++i) {
            int width = 0;
            unsigned initial = 0;
            const std::string name = trigger()->get_flow_control_counter_at(i, &width, &initial);
            out += "|" + name + ":" + std::to_string(width) + "=" + std::to_string(initial);
        }
        // The runtime options are single bits, so these four values cover each option once.
        for (int option : {1, 2, 4, 8})
            out += trigger()->is_flow_control_feature_configurable(option) ? "|on" : "|off";
        return out;
    }
    // Fills the result with values the check would not produce. A field that still reads "unset"
    // or -7 afterwards was not written, which is how the test of a valid flow sees that only the
    // error flag changed.
    RURU_STATE_MACHINE_ERROR check()
    {
        RURU_STATE_MACHINE_ERROR error;
        error.m_message = QStringLiteral("unset");
        error.m_line = error.m_state = error.m_state_line = -7;
        // -1 stands for the current instance, here and in the other calls that take an instance.
        manager()->check_state_machine(&error, -1);
        return error;
    }
};

// One edit and what it must leave behind. The call is a std::function, so slots with different
// signatures and fixed arguments fit in one table; the hints are compared in order.
struct SLOT_ROW {
    const char* name;
    std::function<void(RURU_TX_MANAGER*)> call;
    std::vector<unsigned> hints;
    bool modified;  // the window's mark
};

// Each row goes through the same sequence: blocked, done, done again with the same value, undone,
// redone. The redo leaves the edit in place, so every row starts from the flow the rows before it
// built, and their order matters.
TEST_F(FlowManagerTest, EachSlotIsOneUndoStepWithItsHintAndAnEqualValueMakesNeither)
{
    // The rows need flag index 1 to exist, and two counters so that a counter count of 1 is a
    // change.
    ASSERT_NO_FATAL_FAILURE(set_resources(1, 2, {8, 8}));
    using M = RURU_TX_MANAGER;
    // Shared by both text slots and by the flag and counter counts.
    const std::vector<unsigned> text_hints = {0x20000001, RECHECK};
    // Some rows rest on earlier ones. The unified text leaves the single state A, so the state
    // count of 3 is a change and adds ST2 and ST3. The width of 12 comes before the initial value
    // of 4095, the largest number 12 bits can hold.
    const SLOT_ROW rows[] = {
        {"set_state_text", [](M* m) { m->set_state_text(0, QStringLiteral("  goto ST1;\n")); }, text_hints, false},
        {"set_unified_state_text", [](M* m) { m->set_unified_state_text(QStringLiteral("state A:\n  goto A;")); },
         text_hints, false},
        {"set_state_count", [](M* m) { m->set_state_count(3); }, {0x10000001, RECHECK}, true},
        {"set_flag_count", [](M* m) { m->set_flag_count(3); }, text_hints, true},
        {"set_counter_count", [](M* m) { m->set_counter_count(1); }, text_hints, true},
        {"set_configurable", [](M* m) { m->set_configurable(SCI_FLOW_CONTROL_RUNTIME_CONFIG_COMPARISON_VALUE, true); },
         {0x1, RECHECK}, true},
        {"set_flag_initial_value", [](M* m) { m->set_flag_initial_value(1, 1); }, {RECHECK}, true},
        {"set_counter_width", [](M* m) { m->set_counter_width(0, 12); }, {RECHECK}, true},
        {"set_counter_initial_value", [](M* m) { m->set_counter_initial_value(0, 4095u); }, {RECHECK}, true},
    };
    for (const SLOT_ROW& row : rows) {
        SCOPED_TRACE(row.name);
        // Cleared for each row, or the mark set by one row would still be there for the next.
        m_frame->setWindowModified(false);
        const std::string before = flow_state();
        const int steps = undo_steps();
        {
            // The guard lives only within these braces. While it exists the slot must do nothing;
            // the same call after the closing brace must work, which also shows that the guard
            // lets go.
            RURU_BLOCK block;
            row.call(manager());
        }
        EXPECT_EQ(flow_state(), before) << "blocked";
        EXPECT_TRUE(take_hints().empty());

        // The first call that counts: one undo step, the hints in their order, and the mark only
        // where the row says so.
        row.call(manager());
        const std::string after = flow_state();
        EXPECT_NE(after, before);
        EXPECT_EQ(take_hints(), row.hints);
        EXPECT_EQ(undo_steps(), steps + 1);
        EXPECT_EQ(m_frame->isWindowModified(), row.modified);

        // The value is now the current one, so the slot must notice that nothing changes and leave
        // hints and undo steps alone.
        row.call(manager());
        EXPECT_EQ(flow_state(), after);
        EXPECT_TRUE(take_hints().empty()) << "equal value";
        EXPECT_EQ(undo_steps(), steps + 1);

        // Compared as the whole flow, so an undo that restored the edited value but disturbed a
        // name, count or option would fail too.
        manager()->on_edit_undo();
        EXPECT_EQ(flow_state(), before);
        manager()->on_edit_redo();
        EXPECT_EQ(flow_state(), after);
        // Drops whatever undo and redo have sent. Left in the list, it would turn up in the next
        // row's check that a blocked call sends nothing.
        take_hints();
    }
    // The texts in the end: the second state's name came through the unified text.
    EXPECT_EQ(manager()->get_state_names(-1), (QStringList{"A", "ST2", "ST3"}));
    // Raising the count from 2 to 3 gave the new flag the next default name.
    EXPECT_EQ(manager()->get_flag_names(-1), (QStringList{"f1", "f2", "f3"}));
    EXPECT_EQ(manager()->get_counter_names(-1), QStringList{"c1"});
    EXPECT_TRUE(manager()->is_configurable(SCI_FLOW_CONTROL_RUNTIME_CONFIG_COMPARISON_VALUE, -1));
    EXPECT_FALSE(manager()->is_configurable(SCI_FLOW_CONTROL_RUNTIME_CONFIG_GOTO_STATE, -1));
}

// Setting the mode sends its hints even when it is already set, but makes an undo step only if the
// flow's text changes. That happens on the switch to one window per state, which keeps nothing but
// names and bodies.
TEST_F(FlowManagerTest, TheDisplayModeRebuildsThePanesEvenWhenUnchangedAndDropsTheTextAsTyped)
{
    manager()->set_unified_state_text(QStringLiteral("preamble\nstate A: x;"));
    take_hints();
    // Taken after the text edit, so that edit's own step is not counted below.
    const int steps = undo_steps();
    // The same value twice: the second call changes nothing and must still send both hints.
    for (bool unified : {true, true}) {
        manager()->set_state_display_mode(unified);
        EXPECT_TRUE(manager()->get_state_display_mode());
        EXPECT_EQ(take_hints(), (std::vector<unsigned>{0x10000001, RECHECK}));
    }
    EXPECT_EQ(undo_steps(), steps);
    // One window per state: the text is built again from names and bodies, without what
    // stood before the first header, and that change is a step of its own.
    manager()->set_state_display_mode(false);
    EXPECT_FALSE(manager()->get_state_display_mode());
    EXPECT_EQ(take_hints(), (std::vector<unsigned>{0x10000001, RECHECK}));
    // The line "state A: x;" is laid out anew, with the header on a line of its own and the body
    // below, and "preamble" is gone.
    EXPECT_EQ(unified_text(), "state A:\r\nx;");
    EXPECT_EQ(undo_steps(), steps + 1);
    // The text already has the rebuilt form, so a second switch adds no step.
    manager()->set_state_display_mode(false);
    EXPECT_EQ(undo_steps(), steps + 1);
    // One undo brings back the text exactly as typed, preamble included.
    manager()->on_edit_undo();
    EXPECT_EQ(unified_text(), "preamble\nstate A: x;");
}

// Each call passes a value the host turns down, and none may leave a trace: the flow, hints, undo
// steps and mark are all compared with the state before the call.
TEST_F(FlowManagerTest, ValuesTheHostRefusesMakeNoStepNoHintAndNoMark)
{
    // Two flags and two counters, so that index 1 exists in the rows below and it is the value
    // that is refused, not the index.
    ASSERT_NO_FATAL_FAILURE(set_resources(1, 2, {8, 8}));
    using M = RURU_TX_MANAGER;
    // Values just outside what is taken: a flag starts at 0 or 1, a counter is at least 1 and at
    // most 32 bits wide, and option 3 would be two option bits at once.
    const std::pair<const char*, std::function<void(M*)>> rows[] = {
        {"flag count 65", [](M* m) { m->set_flag_count(65); }},
        {"flag count -1", [](M* m) { m->set_flag_count(-1); }},
        {"counter count 65", [](M* m) { m->set_counter_count(65); }},
        {"option 3", [](M* m) { m->set_configurable(SCI_FLOW_CONTROL_RUNTIME_CONFIG_OPTION(3), true); }},
        {"flag initial value 2", [](M* m) { m->set_flag_initial_value(1, 2); }},
        {"counter width 33", [](M* m) { m->set_counter_width(0, 33); }},
        {"counter width 0", [](M* m) { m->set_counter_width(1, 0); }},
    };
    // Counted before the loop, so the last line covers all rows together: seven refused calls and
    // one accepted one add up to a single step.
    const int first_steps = undo_steps();
    for (const auto& row : rows) {
        SCOPED_TRACE(row.first);
        m_frame->setWindowModified(false);
        const std::string before = flow_state();
        const int steps = undo_steps();
        row.second(manager());
        EXPECT_EQ(flow_state(), before);
        EXPECT_TRUE(take_hints().empty());
        EXPECT_EQ(undo_steps(), steps);
        EXPECT_FALSE(m_frame->isWindowModified());
        // Says more than the equal step count: there is nothing to undo at all, so preparing the
        // resources left no step either.
        EXPECT_FALSE(manager()->on_update_edit_undo());
    }
    // The guard is free again: the next value is taken as one step.
    manager()->set_counter_width(0, 12);
    EXPECT_EQ(take_hints(), std::vector<unsigned>{RECHECK});
    EXPECT_EQ(undo_steps(), first_steps + 1);
}

// A header begins with the word "state", and these names contain that word at the start, at the
// end, in the middle, capitalised, or joined by "-", "." or "_". If it were taken for a header
// inside a name, the switch would cut the flow in the wrong place.
TEST_F(FlowManagerTest, NamesHoldingTheWordStateSurviveTheSwitchToOneWindowPerState)
{
    ASSERT_NO_FATAL_FAILURE(set_resources(1, 1, {8}));
    // Each round types its text in unified mode, so the loop also returns to it at the end.
    manager()->set_state_display_mode(true);
    for (const char* name : {"my-state", "my.state", "state.x", "-state-", "State", "wait_state"}) {
        SCOPED_TRACE(name);
        const QString n = QString::fromUtf8(name);
        // The name is used after goto as well, so it occurs in both bodies and not just in a
        // header.
        const QString body = "if (f1) goto " + n + "; else goto ST2;";
        manager()->set_unified_state_text("state " + n + ":\n  " + body + "\n\nstate ST2:\n  goto " + n + ";");
        EXPECT_FALSE(check().m_is_error);
        // The switch builds the text again from the separate names and bodies, so a wrong split
        // would become visible here.
        manager()->set_state_display_mode(false);
        EXPECT_EQ(manager()->get_state_names(-1), (QStringList{n, "ST2"}));
        QString text;
        manager()->get_state_text(0, &text, -1);
        // The two blanks typed before the body are not part of it: bodies are kept trimmed.
        EXPECT_EQ(text, body);
        // The rebuilt form: header, line break, body, and one blank line between states, all with
        // "\r\n".
        EXPECT_EQ(unified_text(), "state " + n + ":\r\n" + body + "\r\n\r\nstate ST2:\r\ngoto " + n + ";");
        // The first check saw the typed text, this one sees the rebuilt text; both must be valid.
        const RURU_STATE_MACHINE_ERROR error = check();
        EXPECT_FALSE(error.m_is_error) << error.m_message.toStdString();
        manager()->set_state_display_mode(true);
    }
}

TEST_F(FlowManagerTest, TextsAndNamesAreReadFromTheFlowObject)
{
    manager()->set_unified_state_text(QStringLiteral("state A:\n  x;\n\nstate B:\n"));
    // Filled beforehand to show that reading a text replaces the old content and does not append
    // to it.
    QString text = QStringLiteral("kept");
    manager()->get_state_text(0, &text, -1);
    EXPECT_EQ(text, "x;");
    // There are two states, so index 7 has no body. The result is an empty text, not the "x;" left
    // from the call before.
    manager()->get_state_text(7, &text, -1);
    EXPECT_EQ(text, "");
    manager()->get_unified_state_text(&text, -1);
    EXPECT_EQ(text, "state A:\n  x;\n\nstate B:\n");
    EXPECT_EQ(manager()->get_state_count(-1), 2);
    // An index past the stored names keeps the text passed in, then takes the default name.
    QString name;
    // With an empty string passed in, the default name is built from the index plus one: index 5
    // gives ST6.
    manager()->get_state_name(5, &name, -1);
    EXPECT_EQ(name, "ST6");
    name = QStringLiteral("given");
    manager()->get_state_name(5, &name, -1);
    EXPECT_EQ(name, "given");
    EXPECT_TRUE(manager()->is_state_name(QStringLiteral("B"), -1));
    // State names are case-sensitive.
    EXPECT_FALSE(manager()->is_state_name(QStringLiteral("b"), -1));

    ASSERT_NO_FATAL_FAILURE(set_resources(3, 1, {8}));
    EXPECT_EQ(manager()->get_condition_names(-1), (QStringList{"condition1", "condition2", "condition3"}));
    EXPECT_EQ(manager()->get_flag_names(-1), QStringList{"f1"});
    EXPECT_EQ(manager()->get_counter_names(-1), QStringList{"c1"});
}

TEST_F(FlowManagerTest, ATextEditNeedsAStateBasedTrigger)
{
    // Without state-based flow control both text setters return quietly: no hint, and still a
    // single state.
    trigger()->set_state_machine_flow_control(false);
    manager()->set_state_text(0, QStringLiteral("goto ST1;"));
    manager()->set_unified_state_text(QStringLiteral("state A: x;"));
    EXPECT_TRUE(take_hints().empty());
    EXPECT_EQ(manager()->get_state_count(-1), 1);
    trigger()->set_state_machine_flow_control(true);
    // The starting text shows that neither edit was stored to appear once the trigger is
    // state-based again.
    EXPECT_EQ(unified_text(), "state ST1:\r\ntrigger;");
}

// After closing there is no trigger to work on. The getters fall back to one state and no
// resources, and the text setters return without a report, while the resource setters, the check
// and the option query each report the missing trigger.
TEST_F(FlowManagerTest, WithoutASetupTheFlowOperationsReportTheMissingTriggerAndStop)
{
    manager()->close_document();
    ASSERT_TRUE(manager()->is_empty());
    // Closing the document may have sent hints of its own; the loop below must see only those of
    // the setters.
    take_hints();
    EXPECT_EQ(manager()->get_state_count(-1), 1);
    EXPECT_EQ(manager()->get_counter_count(-1), 0);
    EXPECT_EQ(manager()->get_flag_count(-1), 0);
    EXPECT_TRUE(manager()->get_condition_names(-1).isEmpty());
    manager()->set_state_text(0, QStringLiteral("x;"));
    manager()->set_unified_state_text(QStringLiteral("state A: x;"));

    const std::vector<std::function<void()>> setters = {
        [&] { manager()->set_flag_count(2); },
        [&] { manager()->set_counter_count(2); },
        [&] { manager()->set_configurable(SCI_FLOW_CONTROL_RUNTIME_CONFIG_GOTO_STATE, true); },
        [&] { manager()->set_flag_initial_value(0, 1); },
        [&] { manager()->set_counter_width(0, 4); },
        [&] { manager()->set_counter_initial_value(0, 3u); },
    };
    for (const auto& setter : setters) {
        // Registered anew for every setter, since each of them must raise the report itself.
        host_test::expect_internal_error("this->m_tx_trigger != NULL");
        setter();
        EXPECT_TRUE(take_hints().empty());
    }

    host_test::expect_internal_error("tx_trigger != NULL");
    RURU_STATE_MACHINE_ERROR error;
    // Preset as if an earlier check had failed. Without a trigger the check stops before it
    // touches the result, so the old error must survive.
    error.m_is_error = true;
    error.m_message = QStringLiteral("earlier");
    manager()->check_state_machine(&error, -1);
    EXPECT_TRUE(error.m_is_error);
    EXPECT_EQ(error.m_message, "earlier");
    EXPECT_TRUE(take_hints().empty());
    host_test::expect_internal_error("tx_trigger != NULL");
    // The query reports the same condition and answers false.
    EXPECT_FALSE(manager()->is_configurable(SCI_FLOW_CONTROL_RUNTIME_CONFIG_GOTO_STATE, -1));
}

TEST_F(FlowManagerTest, AValidFlowClearsOnlyTheErrorFlag)
{
    // A counter of 4 bits holds 0 to 15, so the comparison with 3 below is within range.
    ASSERT_NO_FATAL_FAILURE(set_resources(2, 1, {4}));
    // Uses much of the language in one valid flow: a block, a counter action, a nested "if", both
    // logical operators, a negated flag and an "else".
    manager()->set_unified_state_text(QStringLiteral(
        "state ST1:\n  begin\n    increment c1;\n    if (condition1 && c1 > 3) goto ST2;\n  end\n\n"
        "state ST2:\n  if (!f1 || condition2) trigger; else set f1;"));
    take_hints();
    const RURU_STATE_MACHINE_ERROR error = check();
    EXPECT_FALSE(error.m_is_error);
    EXPECT_EQ(error.m_message, "unset");
    EXPECT_EQ(error.m_line, -7);
    EXPECT_EQ(take_hints(), std::vector<unsigned>{RECHECK});
}

TEST_F(FlowManagerTest, TheHostsLineFallsOnTheStateOfTheTextItChecked)
{
    // 3 bits hold 0 to 7, so the 9 used in the third row is out of range.
    ASSERT_NO_FATAL_FAILURE(set_resources(1, 0, {3}));
    struct CASE {
        const char* name;
        std::function<void(RURU_TX_MANAGER*)> edit;
        int line;
        int state;
        int state_line;
        const char* message;
    };
    // Columns also depend on how the text is kept. The second row's body is trimmed, so ST9 is at
    // column 6 and not 8. In the third row the body stays on the header's line: "state ST3: if (c1
    // > " takes 20 characters and the 9 is at column 21. A line before the first header counts for
    // state 0, and a missing "end" is noticed only at the next header.
    const CASE cases[] = {
        {"a repeated header after a 3-line first body",
         [](RURU_TX_MANAGER* m) {
             m->set_state_count(2);
             m->set_state_name(1, QStringLiteral("ST1"));
             m->set_state_text(0, QStringLiteral("begin\ntrigger;\nend"));
         },
         6, 1, 0, "Error at column 7: expected a state name not used before, found 'ST1' again"},
        {"blank lines around a body",
         [](RURU_TX_MANAGER* m) {
             m->set_state_count(2);
             m->set_state_text(0, QStringLiteral("\n\n  begin\n  trigger;\n  end\n\n"));
             m->set_state_text(1, QStringLiteral("\n  goto ST9;"));
         },
         7, 1, 1, "Error at column 6: expected a state name, found 'ST9'"},
        {"bodies edited in the text as typed, two of them emptied",
         [](RURU_TX_MANAGER* m) {
             m->set_state_text(0, QString());
             m->set_state_text(1, QString());
             m->set_state_text(2, QStringLiteral("if (c1 > 9) trigger;"));
         },
         3, 2, 0, "Error at column 21: expected a value from 0 to 7 for counter 'c1', found '9'"},
        {"a text kept as typed, with a preamble",
         [](RURU_TX_MANAGER* m) { m->set_unified_state_text(QStringLiteral("note\nstate A: trigger;")); }, 1, 0, 0,
         "Syntax error at column 1: expected 'state', found 'note'"},
        {"an unbalanced block at the end",
         [](RURU_TX_MANAGER* m) {
             m->set_unified_state_text(QStringLiteral("state A:\n  begin\n    trigger;\n\nstate B:\n  trigger;"));
         },
         5, 1, 0, "Syntax error at column 1: expected an action, 'if' or 'end', found 'state'"},
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.name);
        // Three valid states with their default names to start from.
        manager()->set_unified_state_text(QStringLiteral("state ST1: trigger;\nstate ST2: trigger;\nstate ST3: trigger;"));
        // Edits go through the same slots as in use, so each slot's own way of laying out the text
        // is part of what is checked.
        c.edit(manager());
        // Drops the hints of the edit, so that the last line sees those of the check alone.
        take_hints();
        const RURU_STATE_MACHINE_ERROR error = check();
        EXPECT_TRUE(error.m_is_error);
        EXPECT_EQ(error.m_message, QString::fromUtf8(c.message));
        EXPECT_EQ(error.m_line, c.line);
        EXPECT_EQ(error.m_state, c.state);
        EXPECT_EQ(error.m_state_line, c.state_line);
        EXPECT_EQ(take_hints(), std::vector<unsigned>{RECHECK});
    }
}

TEST_F(FlowManagerTest, TheFlowComesBackFromTheFileAsTypedWithItsNonAsciiNames)
{
    // 16 bits reach 65535, enough for the initial value of 40000 below.
    ASSERT_NO_FATAL_FAILURE(set_resources(1, 1, {16}));
    manager()->set_configurable(SCI_FLOW_CONTROL_RUNTIME_CONFIG_LOGICAL_OPERATOR, true);
    manager()->set_counter_initial_value(0, 40000u);
    manager()->set_flag_initial_value(0, 1);
    // Mixed on purpose: a preamble, indentation, both kinds of line break, trailing blanks and
    // names outside ASCII.
    const QString typed = QString::fromUtf8("  note\nstate Zustand_\u00e4:\r\n  goto \u00fcbrig;\r\n\nstate \u00fcbrig:\n  trigger;  \n");
    manager()->set_unified_state_text(typed);
    const QString file = path("flow.lmx");
    ASSERT_TRUE(manager()->save_document(file.toUtf8().constData()));
    ASSERT_TRUE(manager()->open_document(file.toUtf8().constData()));
    // Opening a file may replace the flow object, so it is fetched again and checked before its
    // texts are read.
    ASSERT_NE(object(), nullptr);
    // Only the "\r" are lost; preamble, indentation and trailing blanks come back as typed.
    EXPECT_EQ(unified_text(), QString(typed).remove(QLatin1Char('\r')));
    EXPECT_EQ(manager()->get_state_names(-1), (QStringList{QString::fromUtf8("Zustand_\u00e4"), QString::fromUtf8("\u00fcbrig")}));
    // The stored bodies are trimmed, unlike the unified text.
    EXPECT_EQ(object()->m_state_texts, (QStringList{QString::fromUtf8("goto \u00fcbrig;"), "trigger;"}));
    EXPECT_TRUE(manager()->is_configurable(SCI_FLOW_CONTROL_RUNTIME_CONFIG_LOGICAL_OPERATOR, -1));
    int width = 0;
    unsigned initial = 0;
    EXPECT_STREQ(manager()->get_counter_name(0, -1, &width, &initial), "c1");
    EXPECT_EQ(width, 16);
    EXPECT_EQ(initial, 40000u);
    int flag = 0;
    EXPECT_STREQ(manager()->get_flag_name(0, -1, &flag), "f1");
    EXPECT_EQ(flag, 1);
    // The preamble is the host's to reject; the states check out.
    manager()->set_unified_state_text(QString(typed).remove(0, 7));
    EXPECT_FALSE(check().m_is_error);
}

// A capture of the state-based flow keeps the state, flags and counters where it stopped.
class FlowCurrentValuesTest : public FlowManagerTest {
protected:
    // Adds what a capture needs to the base set-up: a loaded design, a clock and a trigger node
    // from it, logging, and a sink for the run's events. The second counter is 32 bits wide so
    // that a value with the top bit set can be tested.
    void SetUp() override
    {
        FlowManagerTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(load_design_stepped(RURU_DEMO_DESIGN));
        manager()->get_signal_nodes(-1)->set_clock_name("clk", false);
        manager()->get_trigger_nodes(-1)->insert("count[0]", SDR_STYPE_REGISTER, SDR_TAP_PRE_SYNTHESIS, false);
        ASSERT_NO_FATAL_FAILURE(set_resources(1, 2, {8, 32}));
        manager()->set_logging(true);
        m_sink.reset(new STATUS_PANE(manager()));
    }
    // Takes things down in the reverse order: the sink was made on the manager, so it goes first,
    // and the base comes last.
    void TearDown() override
    {
        m_sink.reset();
        host_test::unload_design();
        FlowManagerTest::TearDown();
    }
    // Programs the device for the current session, starts a run with the sink as its receiver and
    // waits until nothing is running, so the caller can read the results at once.
    void capture()
    {
        host_test::acq().program(manager()->get_tx_session());
        CHI_CONTROL::ACQ_PARAMETER_VECTOR params(1);
        params[0].receiver = m_sink->make_receiver(0);
        manager()->run(&params);
        host_test::acq().run_until_idle();
        ASSERT_EQ(host_test::acq().running(), 0);
    }
    std::unique_ptr<STATUS_PANE> m_sink;
};

TEST_F(FlowCurrentValuesTest, AreReadFromTheInstancesLog)
{
    // A value no flag or counter is given here, so an untouched output can be recognised.
    int value = -5;
    // Before the first capture there is nothing to read: the calls return false and leave the
    // output alone.
    EXPECT_FALSE(manager()->get_flag_current_value(0, -1, &value));
    EXPECT_FALSE(manager()->get_counter_current_value(0, -1, &value));
    EXPECT_EQ(value, -5);

    // Sets where the next capture stops: state 2, the flag values and the counter values. The 7
    // given for the second flag is read back as 1.
    host_test::acq().set_flow_stop(manager()->get_tx_instance(), 2, {0, 7}, {255, 0xFFFFFFF0u});
    ASSERT_NO_FATAL_FAILURE(capture());
    EXPECT_EQ(manager()->get_state_current_value(-1), 2);
    // The current instance is instance 0, so both ways of naming it must agree.
    EXPECT_EQ(manager()->get_state_current_value(0), 2);
    ASSERT_TRUE(manager()->get_flag_current_value(0, -1, &value));
    EXPECT_EQ(value, 0);
    ASSERT_TRUE(manager()->get_flag_current_value(1, 0, &value));
    EXPECT_EQ(value, 1);
    ASSERT_TRUE(manager()->get_counter_current_value(0, -1, &value));
    EXPECT_EQ(value, 255);
    ASSERT_TRUE(manager()->get_counter_current_value(1, -1, &value));
    // The value comes through an int, where 0xFFFFFFF0 is negative. The cast restores the unsigned
    // number.
    EXPECT_EQ(unsigned(value), 0xFFFFFFF0u);
    // The variable holds the last counter value by now, so it is preset again for the two failing
    // calls.
    value = -5;
    // Two flags exist, so index 2 is just past the end; the next line tries an index before the
    // start.
    EXPECT_FALSE(manager()->get_flag_current_value(2, -1, &value));
    EXPECT_FALSE(manager()->get_counter_current_value(-1, -1, &value));
    EXPECT_EQ(value, -5);
    // The run reported the state it stopped in.
    bool reported = false;
    for (const STATUS_PANE::EVENT& e : m_sink->m_events)
        reported = reported || e.code == -3;
    EXPECT_TRUE(reported);
}

TEST_F(FlowCurrentValuesTest, WithoutAScriptACaptureStopsInTheFirstStateWithTheInitialValues)
{
    // Both initial values differ from 0, so a result that was merely left at zero would not pass.
    manager()->set_flag_initial_value(1, 1);
    manager()->set_counter_initial_value(0, 9u);
    ASSERT_NO_FATAL_FAILURE(capture());
    int value = -1;
    EXPECT_EQ(manager()->get_state_current_value(-1), 0);
    ASSERT_TRUE(manager()->get_flag_current_value(1, -1, &value));
    EXPECT_EQ(value, 1);
    ASSERT_TRUE(manager()->get_counter_current_value(0, -1, &value));
    EXPECT_EQ(value, 9);
}

}  // namespace
