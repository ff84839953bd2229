// Enable, inversion and trigger-condition commands of the view over its selection: what each
// writes, their enablers, the condition menu with its mnemonic entries, Insert Value, and
// that nothing edits under the lock or during an acquisition.

#include "view_fixture.h"

#include "host_fixture.h"
#include "host_test.h"
#include "ruru_node.h"
#include "ruru_trigger_value_dlg.h"
#include "ruru_tx_manager.h"
#include "sdr_data.h"
#include "sdr_session.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTimer>

#include <memory>

namespace {

// Writes a group row and then its member rows, highest index first: group("g", 2) gives g, g[1]
// and g[0]. A group of n members thus takes n + 1 row numbers, which the tests rely on when they
// select by number. The last member has kind 4 and those before it kind 3.
std::string group(const std::string& name, int members, const std::string& attrs = "",
                  const std::string& member_attrs = "")
{
    // An attribute may appear once in an XML element, so the default gtype is left out when the
    // caller's attributes bring their own.
    const std::string gtype = attrs.find("gtype") == std::string::npos ? "gtype=\"4\" " : "";
    std::string rows = "<row name=\"" + name + "\" kind=\"1\" " + gtype + attrs + "/>";
    for (int m = members - 1; m >= 0; --m)
        rows += "<row name=\"" + name + "[" + std::to_string(m) + "]\" kind=\"" + (m == 0 ? "4" : "3")
                + "\" type=\"16\" " + member_attrs + "/>";
    return rows;
}

// A single node takes one row number. The tests often add one as z, to see that a command leaves
// rows outside the selection alone.
std::string node(const std::string& name, const std::string& attrs = "")
{
    return "<row name=\"" + name + "\" type=\"16\" " + attrs + "/>";
}

struct FLAGS {
    bool data;
    bool trigger;
};

// The tests go the way a user does: open_rows(), select(), perhaps open_condition_menu(), then the
// command. The outcome is read back from the nodes, from the undo depth, from the hints sent and
// from the session's whole text. Rows are numbered from 0 in the order of the XML.
class ViewCommandsTest : public ViewFixture {
protected:
    // Writes a setup file and opens it, so a test that calls this in a loop gives each case a
    // fresh session. It ends on the Setup tab with all changes allowed; tests of the Data tab
    // switch afterwards.
    void open_rows(const std::string& rows, const std::string& trigger_attrs = "levels=\"3\" sq=\"3\" flow=\"0\"",
                   const std::string& trigger_body = "", const std::string& session_values = "")
    {
        SETUP_INSTANCE instance;
        instance.rows = rows;
        instance.trigger_attrs = trigger_attrs;
        instance.trigger_body = trigger_body;
        open(write_setup("commands.lmx", {instance}, session_values));
        show_tab(1);
        manager()->set_lock_mode(RURU_LOCK_MODE_ALLOW_ALL, false);
    }
    // The old selection is cleared first, so an empty list means that nothing is selected. The
    // rows are added in the order given, which some tests depend on.
    void select(std::initializer_list<int> rows)
    {
        view()->select_all_items(false);
        for (int row : rows)
            view()->select_item(row, true);
    }
    int undo_depth() const { return host_test::undo_depth(manager()->get_tx_instance()); }
    RURU_NODE row(int i) const { return RURU_NODE(manager(), i, -1); }
    // Levels count from 0, so level 2 is the third one. It is the level that column 14 stands for.
    SDR_DATA_TRIGGER_CONDITION condition(int i, int level) const { return row(i).get_trigger_pattern(level); }
    // The session as one text. Equal texts before and after a command show that it changed
    // nothing, without asking each node.
    std::string text() const { return host_test::canonical_text(manager()->get_tx_session()); }
    bool has_hint(const std::vector<unsigned>& hints, unsigned hint) const
    {
        return std::find(hints.begin(), hints.end(), hint) != hints.end();
    }
    // Opens the condition menu of the column as the context menu does.
    QMenu* open_condition_menu(int column)
    {
        // The columns from 9 to 21 share one menu, so the menu cannot tell which level was meant;
        // the view has to be told first. Column 12 is level 0, column 14 is level 2 and column 9
        // is -3, a storage level.
        view()->set_context_level(column - 12);
        QMenu* menu = view()->get_column_menu(column);
        EXPECT_NE(menu, nullptr);
        // Sending the signal by hand brings the entries up to date, as showing the menu would, but
        // without a popup that waits for the user.
        emit menu->aboutToShow();
        return menu;
    }
    QAction* condition_action(int condition)
    {
        // The conditions are found by the number kept in the action's data and not by text or
        // position. The result is null if none has it.
        for (QAction* action : manager()->get_action(320)->actionGroup()->actions())
            if (action->data().toInt() == condition)
                return action;
        return nullptr;
    }
    // Answers the value dialog that opens next: its value field gets the value (an empty one
    // keeps what it shows) and its mnemonic field the symbol; *shown receives the value
    // field's opening text.
    static void answer_value_dialog(const QString& value, const QString& symbol, QString* shown, bool accept = true)
    {
        // Call this before the command that opens the dialog. The dialog blocks its caller, and
        // the timer fires inside the dialog's own event loop. The pointer shown is copied into the
        // lambda, so its string must live until the timer has fired; if no such dialog is open by
        // then, the string stays as it was.
        QTimer::singleShot(0, [=] {
            auto* dialog = qobject_cast<RURU_TRIGGER_VALUE_DLG*>(QApplication::activeModalWidget());
            if (dialog == nullptr)
                return;
            *shown = dialog->get_value_edit()->text();
            if (!value.isEmpty())
                dialog->get_value_edit()->setText(value);
            // Unlike the value, the symbol is set even when empty, so an empty one clears the
            // field.
            dialog->get_mnemonic_edit()->setText(symbol);
            if (accept)
                dialog->get_ok_button()->click();
            else
                dialog->reject();
        });
    }
};

// ---- Enables ----

TEST_F(ViewCommandsTest, EnablingDataOnAGroupRowSetsEveryMemberInOneStep)
{
    // The rows are g at 0, its members at 1 to 3 and z at 4. With capture="2" they take triggers
    // but no data, so there is something to enable in each.
    open_rows(group("g", 3, "", "capture=\"2\"") + node("z", "capture=\"2\""));
    select({0});
    ASSERT_TRUE(view()->on_update_data_enable());
    EXPECT_FALSE(view()->on_update_data_disable());
    const int depth = undo_depth();
    view()->on_data_enable();
    // Set to the wrong answer first, so the check below passes only if the call really clears it.
    bool partial = true;
    EXPECT_TRUE(row(0).is_data_enabled(&partial));
    EXPECT_FALSE(partial);
    EXPECT_FALSE(row(4).is_data_enabled());
    // Three members change, yet one undo takes them all back.
    EXPECT_EQ(undo_depth(), depth + 1);
    const std::vector<unsigned> hints = take_hints();
    EXPECT_TRUE(has_hint(hints, 0x20000001u));
    EXPECT_TRUE(has_hint(hints, 0x4000010u));  // the compile status is checked again
}

TEST_F(ViewCommandsTest, DisablingTriggerOnAMemberOfAnUnselectedGroupChangesThatMemberOnly)
{
    open_rows(group("g", 3) + node("z"));
    // Row 2 is g[1], the middle member. Its group at row 0 is not selected, so the command must
    // not spread to the others.
    select({2});
    ASSERT_TRUE(view()->on_update_trigger_disable());
    view()->on_trigger_disable();
    EXPECT_TRUE(row(1).is_trigger_enabled(nullptr, -4));
    EXPECT_FALSE(row(2).is_trigger_enabled(nullptr, -4));
    EXPECT_TRUE(row(3).is_trigger_enabled(nullptr, -4));
    // One member is off and two are on: the group still counts as enabled and is marked as partly
    // so.
    bool partial = false;
    EXPECT_TRUE(row(0).is_trigger_enabled(&partial, -4));
    EXPECT_TRUE(partial);
}

TEST_F(ViewCommandsTest, AMemberInsideASelectedGroupIsCoveredByItsGroup)
{
    open_rows(group("g", 2, "", "capture=\"2\"") + node("z", "capture=\"2\""));
    // Row 1 is chosen both by itself and through its group, and must end up enabled all the same.
    // Row 2 is reached through the group alone, and row 3 is z.
    select({0, 1, 3});
    view()->on_data_enable();
    for (int i : {1, 2, 3})
        EXPECT_TRUE(row(i).is_data_enabled()) << i;
}

TEST_F(ViewCommandsTest, EnablersAnswerForPartlyEnabledGroups)
{
    // g fully trigger-enabled, h partly, z not at all.
    open_rows(group("g", 2) + "<row name=\"h\" kind=\"1\" gtype=\"4\"/>"
              + "<row name=\"h[1]\" kind=\"3\" type=\"16\" capture=\"1\"/><row name=\"h[0]\" kind=\"4\" type=\"16\"/>"
              + node("z", "capture=\"1\""));
    // The rows are g at 0 to 2, h at 3 to 5 and z at 6. Enable is offered when something selected
    // is off, and Disable when something is on. Group h, with h[1] off and h[0] on, gets both; row
    // 4 is h[1] alone and gets Enable only.
    struct CASE {
        std::initializer_list<int> rows;
        bool enable;
        bool disable;
    };
    const CASE cases[] = {
        {{0}, false, true}, {{0, 3}, true, true}, {{3}, true, true}, {{6}, true, false}, {{}, false, false},
        {{4}, true, false},
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(testing::Message() << "rows starting " << (c.rows.size() ? *c.rows.begin() : -1));
        select(c.rows);
        EXPECT_EQ(view()->on_update_trigger_enable(), c.enable);
        EXPECT_EQ(view()->on_update_trigger_disable(), c.disable);
    }
}

TEST_F(ViewCommandsTest, StorageAndTransitionActionsNeedTheirColumns)
{
    // The value of sq picks the storage mode, and two flags tell which of the two columns that
    // mode shows.
    struct CASE {
        const char* sq;
        bool storage;
        bool transition;
    };
    // Continuous shows neither column, Conditional the storage enable, Transitional both.
    const CASE cases[] = {{"0", false, false}, {"1", true, false}, {"3", true, true}};
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.sq);
        // Storage is off for a and on for b, so with the column shown both the enabling and the
        // disabling command have a row to change.
        open_rows(node("a") + node("b", "sq_input=\"1\""), std::string("levels=\"1\" sq=\"") + c.sq + "\" flow=\"0\"");
        select({0, 1});
        EXPECT_EQ(view()->on_update_storage_enable(), c.storage);
        EXPECT_EQ(view()->on_update_storage_disable(), c.storage);
        EXPECT_EQ(view()->on_update_transition_enable(), c.transition);
        // The actions keep their old state until the updaters run, so these come before the checks
        // of isEnabled().
        view()->on_update_storage_menu();
        view()->on_update_transition_menu();
        EXPECT_EQ(manager()->get_action(317)->isEnabled(), c.storage);
        EXPECT_EQ(manager()->get_action(316)->isEnabled(), c.storage);
        EXPECT_EQ(manager()->get_action(319)->isEnabled(), c.transition);
        // No row has its transition on, so there is nothing to disable in any of the three modes.
        EXPECT_FALSE(manager()->get_action(318)->isEnabled());
        const std::string before = text();
        // The command is called even where its enabler said no. Without the column it must leave
        // the session's text alone.
        view()->on_storage_enable();
        EXPECT_EQ(row(0).is_storage_enabled(), c.storage);
        if (!c.storage)
            EXPECT_EQ(text(), before);
    }
}

TEST_F(ViewCommandsTest, TransitionOnAGroupSetsEveryMember)
{
    open_rows(group("g", 2, "", "sq_input=\"1\"") + node("z", "sq_input=\"1\""));
    // Row 0 is the group; z at row 3 is left out and must stay off.
    select({0});
    view()->on_transition_enable();
    bool partial = true;
    EXPECT_TRUE(row(0).is_transition_enabled(&partial));
    EXPECT_FALSE(partial);
    EXPECT_FALSE(row(3).is_transition_enabled());
    // Now z is selected too. It is off already, which must not keep the group's members from being
    // switched off.
    select({0, 3});
    view()->on_update_trigger_menu();
    view()->on_transition_disable();
    EXPECT_FALSE(row(1).is_transition_enabled());
    EXPECT_FALSE(row(2).is_transition_enabled());
}

// Under "Allow trigger condition changes only" and during an acquisition no enable changes,
// whether the command comes from the menu or from a shortcut that reaches it anyway.
TEST_F(ViewCommandsTest, EnablesChangeNothingUnderTheLockOrDuringAnAcquisition)
{
    // The two parts are opposites: g has data off but trigger, storage and transition on, and z
    // has data on and the rest off. Selected together, they give each of the eight commands
    // something to change, so a command that does nothing below was held back by the lock or the
    // acquisition.
    open_rows(group("g", 2, "", "capture=\"2\" sq_input=\"1\" transitional=\"1\"") + node("z", "capture=\"1\""));
    struct CASE {
        const char* what;
        RURU_LOCK_MODE lock;
        bool acquiring;
    };
    const CASE cases[] = {
        {"trigger conditions only", RURU_LOCK_MODE_ALLOW_TRIGGER, false},
        {"acquiring", RURU_LOCK_MODE_ALLOW_ALL, true},
    };
    using SLOT_FN = void (RURU_VIEW::*)();
    using ENABLER_FN = bool (RURU_VIEW::*)();
    // Each pair holds a command and the enabler that belongs to it, so one loop can go through
    // them all.
    const std::pair<SLOT_FN, ENABLER_FN> commands[] = {
        {&RURU_VIEW::on_data_enable, &RURU_VIEW::on_update_data_enable},
        {&RURU_VIEW::on_data_disable, &RURU_VIEW::on_update_data_disable},
        {&RURU_VIEW::on_trigger_enable, &RURU_VIEW::on_update_trigger_enable},
        {&RURU_VIEW::on_trigger_disable, &RURU_VIEW::on_update_trigger_disable},
        {&RURU_VIEW::on_storage_enable, &RURU_VIEW::on_update_storage_enable},
        {&RURU_VIEW::on_storage_disable, &RURU_VIEW::on_update_storage_disable},
        {&RURU_VIEW::on_transition_enable, &RURU_VIEW::on_update_transition_enable},
        {&RURU_VIEW::on_transition_disable, &RURU_VIEW::on_update_transition_disable},
    };
    select({0, 3});
    // Every command would change something without the lock.
    for (const auto& command : commands)
        ASSERT_TRUE((view()->*command.second)());

    const std::string before = text();
    const int depth = undo_depth();
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.what);
        manager()->set_lock_mode(c.lock, false);
        manager()->set_instance_acq_state(-1, c.acquiring ? 0x2000 : 0);
        // Changing the lock or the acquisition state may send hints of its own. They are thrown
        // away here, so the list must be empty after the commands.
        take_hints();
        // The enabler has to say no, and the command is then called all the same, as a shortcut
        // would.
        for (const auto& command : commands) {
            EXPECT_FALSE((view()->*command.second)());
            (view()->*command.first)();
        }
        view()->on_update_trigger_menu();
        view()->on_update_storage_menu();
        view()->on_update_transition_menu();
        for (AFCQ_ACTION_ENUM id : {328, 327, 317, 316, 319, 318})
            EXPECT_FALSE(manager()->get_action(id)->isEnabled()) << id;
        EXPECT_EQ(text(), before);
        EXPECT_EQ(undo_depth(), depth);
        EXPECT_TRUE(take_hints().empty());
        // Both settings go back to normal before the next case, so that each case tests one reason
        // alone.
        manager()->set_instance_acq_state(-1, 0);
        manager()->set_lock_mode(RURU_LOCK_MODE_ALLOW_ALL, false);
    }
}

// ---- Inversion ----

TEST_F(ViewCommandsTest, InvertTable)
{
    // a inverted, b not, g a group with one inverted member of two, h a group all inverted.
    const std::string rows = node("a", "inverted=\"1\"") + node("b") + "<row name=\"g\" kind=\"1\" gtype=\"4\"/>"
                             + "<row name=\"g[1]\" kind=\"3\" type=\"16\" inverted=\"1\"/>"
                             + "<row name=\"g[0]\" kind=\"4\" type=\"16\"/>"
                             + group("h", 2, "", "inverted=\"1\"");
    // The rows are a at 0, b at 1, g at 2 with members 3 and 4, and h at 5 with members 6 and 7.
    struct CASE {
        const char* what;
        std::initializer_list<int> rows;
        std::vector<int> changed;  // rows whose inversion is then on, among 0, 1, 3, 4, 6, 7
        bool on;
    };
    // If any selected node is not inverted, all become inverted; they are restored only if all
    // were inverted. So a and b together end up inverted in either order, and g, with one member
    // of two inverted, gets both.
    const CASE cases[] = {
        {"inverted then not: all inverted", {0, 1}, {0, 1}, true},
        {"not then inverted: all inverted", {1, 0}, {0, 1}, true},
        {"a partly inverted group: every node inverted", {2}, {3, 4}, true},
        {"everything inverted: restored", {0, 5}, {0, 6, 7}, false},
        {"nothing inverted: inverted", {1}, {1}, true},
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.what);
        open_rows(rows);
        // The command works on the Data tab, and open_rows() leaves the Setup tab showing.
        show_tab(0);
        ASSERT_TRUE(manager()->is_data_mode(-1));
        select(c.rows);
        ASSERT_TRUE(view()->on_update_invert_signal());
        const int depth = undo_depth();
        view()->on_invert_signal();
        for (int i : c.changed)
            EXPECT_EQ(row(i).is_signal_inverted(), c.on) << i;
        // However many nodes the case changes, undoing takes one step.
        EXPECT_EQ(undo_depth(), depth + 1);
        // An inversion does not ask for the compile status to be checked, unlike an enable.
        EXPECT_FALSE(has_hint(take_hints(), 0x4000010u));
    }
}

TEST_F(ViewCommandsTest, InvertNeedsTheDataTabAndASelection)
{
    open_rows(node("a", "inverted=\"1\"") + node("b"));
    select({0});
    EXPECT_FALSE(view()->on_update_invert_signal());  // Setup tab
    std::string before = text();
    view()->on_invert_signal();
    EXPECT_EQ(text(), before);
    show_tab(0);
    // The text is taken again after the change of tab, so the comparison below covers the command
    // alone.
    before = text();
    select({});
    EXPECT_FALSE(view()->on_update_invert_signal());
    view()->on_invert_signal();
    EXPECT_EQ(text(), before);
}

// ---- Trigger conditions ----

TEST_F(ViewCommandsTest, RisingEdgeFromTheMenuOfColumn14WritesLevel2ForEverySelectedRow)
{
    // The rows are a at 0, g at 1 with members 2 and 3, and z at 4. The default of three levels is
    // needed, because column 14 is the third.
    open_rows(node("a") + group("g", 2) + node("z"));
    select({0, 1, 4});
    QMenu* menu = open_condition_menu(14);
    ASSERT_TRUE(condition_action(5)->isEnabled());
    take_hints();
    const int depth = undo_depth();
    // The action carries the condition only. The level comes from the column given to
    // open_condition_menu(), 14 - 12 = 2.
    view()->on_trigger_condition(condition_action(5));
    // Rows 2 and 3 were not selected themselves; they get the condition through their group at row
    // 1.
    for (int i : {0, 2, 3, 4})
        EXPECT_EQ(condition(i, 2), SDR_COND_RISING_EDGE) << i;
    // The level next to it stays as it was.
    EXPECT_NE(condition(0, 1), SDR_COND_RISING_EDGE);
    EXPECT_EQ(undo_depth(), depth + 1);
    const std::vector<unsigned> hints = take_hints();
    EXPECT_TRUE(has_hint(hints, 0x20000001u));
    EXPECT_FALSE(has_hint(hints, 0x4000010u));  // no power-up trigger: no compile check
    (void)menu;

    // The one step covers all rows, so row 0 loses its rising edge with it.
    manager()->on_edit_undo();
    EXPECT_NE(condition(0, 2), SDR_COND_RISING_EDGE);
}

TEST_F(ViewCommandsTest, AConditionInAPowerUpTriggerChecksTheCompileStatus)
{
    open_rows(node("a") + node("z"), "levels=\"1\" sq=\"0\" flow=\"0\"");
    // The session is changed directly here, so the change is wrapped in begin_action() and
    // end_action() as the view's own commands would need.
    manager()->begin_action(0);
    ASSERT_TRUE(manager()->get_tx_session()->set_power_up_trigger_mode(0, true));
    manager()->end_action(RURU_NO_CHECK, 0);
    manager()->set_instance(1);  // the power-up view of instance 0
    ASSERT_TRUE(manager()->is_powerup_trigger(-1));
    relayout();
    select({1});
    // Enables stay as they are in a power-up trigger; conditions may change.
    EXPECT_FALSE(view()->on_update_trigger_disable());
    // Column 12 is level 0, the one level this setup has.
    open_condition_menu(12);
    ASSERT_TRUE(condition_action(4)->isEnabled());
    take_hints();
    view()->on_trigger_condition(condition_action(4));
    EXPECT_EQ(condition(1, 0), SDR_COND_LOW);
    const std::vector<unsigned> hints = take_hints();
    // The same command in an ordinary trigger does not ask for this check, as the test above
    // shows.
    EXPECT_TRUE(has_hint(hints, 0x4000010u));
    EXPECT_TRUE(has_hint(hints, 0x20000001u));
}

TEST_F(ViewCommandsTest, ConditionMenuEntriesAndTheirOrder)
{
    open_rows(node("a"));
    QMenu* menu = view()->get_column_menu(12);
    ASSERT_NE(menu, nullptr);
    const QList<QAction*> actions = menu->actions();
    // Six conditions, a separator and Insert Value. These eight are the fixed part of the menu;
    // mnemonic entries are added behind them.
    ASSERT_EQ(actions.size(), 8);
    // The numbers are those kept in the actions' data, in the order in which the menu shows them.
    const int conditions[] = {8, 4, 6, 5, 3, 7};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(actions[i]->data().toInt(), conditions[i]) << i;
        EXPECT_FALSE(actions[i]->isCheckable() && actions[i]->isChecked()) << i;
    }
    EXPECT_TRUE(actions[6]->isSeparator());
    EXPECT_EQ(actions[7], manager()->get_action(324));
    // One menu object serves all these columns, so what it shows and does depends on the level set
    // before it opens.
    for (int column = 9; column <= 21; ++column)
        EXPECT_EQ(view()->get_column_menu(column), menu) << column;
}

TEST_F(ViewCommandsTest, ConditionMenuEnabling)
{
    // Level 1 is advanced; z has storage enabled, a has not.
    const std::string rows = node("a", "capture=\"1\"") + node("t") + node("z", "sq_input=\"1\"");
    // Each case names the selected rows, the column whose menu is opened, the lock and the
    // acquisition state, and whether the conditions are then offered.
    struct CASE {
        const char* what;
        std::initializer_list<int> rows;
        int column;
        RURU_LOCK_MODE lock;
        bool acquiring;
        bool enabled;
    };
    const CASE cases[] = {
        {"a trigger-enabled row", {1}, 12, RURU_LOCK_MODE_ALLOW_ALL, false, true},
        {"nothing selected", {}, 12, RURU_LOCK_MODE_ALLOW_ALL, false, false},
        {"no selected row takes triggers", {0}, 12, RURU_LOCK_MODE_ALLOW_ALL, false, false},
        {"one of two rows takes triggers", {0, 1}, 12, RURU_LOCK_MODE_ALLOW_ALL, false, true},
        {"an advanced level", {1}, 13, RURU_LOCK_MODE_ALLOW_ALL, false, false},
        {"trigger conditions may change under the lock", {1}, 12, RURU_LOCK_MODE_ALLOW_TRIGGER, false, true},
        {"acquiring", {1}, 12, RURU_LOCK_MODE_ALLOW_ALL, true, false},
        {"storage level without storage enabled", {1}, 9, RURU_LOCK_MODE_ALLOW_ALL, false, false},
        {"storage level with storage enabled", {2}, 9, RURU_LOCK_MODE_ALLOW_ALL, false, true},
    };
    // The rows are a at 0, which takes no triggers, t at 1 and z at 2. The level with index 1 is
    // not basic, so column 13 offers no conditions.
    open_rows(rows, "levels=\"2\" sq=\"1\" flow=\"0\"", "<level index=\"1\" basic=\"0\"/>");
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.what);
        manager()->set_lock_mode(c.lock, false);
        manager()->set_instance_acq_state(-1, c.acquiring ? 0x2000 : 0);
        select(c.rows);
        open_condition_menu(c.column);
        // The conditions are switched on and off together: one selected row that can take the
        // condition is enough for all of them.
        for (QAction* action : manager()->get_action(320)->actionGroup()->actions())
            EXPECT_EQ(action->isEnabled(), c.enabled) << action->data().toInt();
        EXPECT_FALSE(manager()->get_action(324)->isEnabled());  // no group selected
        const std::string before = text();
        // The condition is also applied where the menu refuses it, and must then change nothing.
        // Where it is allowed, it is looked for in the first selected row; with rows 0 and 1 it is
        // looked for in row 1, since row 0 takes no triggers.
        view()->on_trigger_condition(condition_action(6));
        if (!c.enabled)
            EXPECT_EQ(text(), before);
        else
            EXPECT_EQ(condition(*c.rows.begin() == 0 ? 1 : *c.rows.begin(), c.column - 12), SDR_COND_FALLING_EDGE);
        manager()->set_instance_acq_state(-1, 0);
        manager()->set_lock_mode(RURU_LOCK_MODE_ALLOW_ALL, false);
    }
}

TEST_F(ViewCommandsTest, MnemonicEntriesOfASharedTableFollowASeparator)
{
    // Two tables of the same width, so the groups that use them differ by table and not by size.
    const std::string tables = "<mnemonics><table name=\"ops\" width=\"2\">"
                               "<entry symbol=\"IDLE\" pattern=\"00\"/><entry symbol=\"RUN\" pattern=\"01\"/>"
                               "<entry symbol=\"HALT\" pattern=\"11\"/></table>"
                               "<table name=\"other\" width=\"2\"><entry symbol=\"X\" pattern=\"10\"/></table>"
                               "</mnemonics>";
    // Each group takes three rows: g starts at 0, h at 3 and k at 6, and z is row 9. Here g and h
    // share a table and k has another.
    const std::string rows = group("g", 2, "table=\"ops\" gtype=\"0\"") + group("h", 2, "table=\"ops\" gtype=\"0\"")
                             + group("k", 2, "table=\"other\" gtype=\"0\"") + node("z");
    open_rows(rows, "levels=\"1\" sq=\"0\" flow=\"0\"", "", tables);
    QMenu* menu = view()->get_column_menu(12);

    select({0, 3});
    open_condition_menu(12);
    QList<QAction*> actions = menu->actions();
    // The eight fixed entries, one more separator and the three symbols of the table.
    ASSERT_EQ(actions.size(), 8 + 1 + 3);
    EXPECT_TRUE(actions[8]->isSeparator());
    EXPECT_EQ(actions[9]->text(), QStringLiteral("00 : IDLE"));
    EXPECT_EQ(actions[10]->text(), QStringLiteral("01 : RUN"));
    EXPECT_EQ(actions[11]->text(), QStringLiteral("11 : HALT"));
    // The entry's data is the pattern itself, as text, where the fixed conditions keep a number.
    EXPECT_EQ(actions[10]->data().toString(), QStringLiteral("01"));
    EXPECT_FALSE(actions[9]->isChecked());

    // Opening again replaces the entries; a single node or another table removes them.
    open_condition_menu(12);
    // Still twelve: the entries of the first opening were taken out before the new ones were
    // added.
    EXPECT_EQ(menu->actions().size(), 12);
    // A group with a single node, two groups with different tables, and a member without its
    // group. None of them has one table for the whole selection, so the extra separator goes too.
    for (std::initializer_list<int> rows : {std::initializer_list<int>{0, 9}, {0, 6}, {1}}) {
        select(rows);
        open_condition_menu(12);
        EXPECT_EQ(menu->actions().size(), 8);
    }
    select({6});
    open_condition_menu(12);
    // Eight fixed entries, the separator and the one symbol of the other table.
    ASSERT_EQ(menu->actions().size(), 10);
    EXPECT_EQ(menu->actions()[9]->text(), QStringLiteral("10 : X"));
}

// ---- Insert Value ----

TEST_F(ViewCommandsTest, InsertValueNeedsSelectedGroupsOfOneWidth)
{
    const std::string rows = group("a", 8) + group("b", 16) + group("c", 8) + node("z");
    open_rows(rows, "levels=\"1\" sq=\"0\" flow=\"0\"");
    // Rows selected and whether Insert Value is then offered.
    struct CASE {
        std::initializer_list<int> rows;
        bool enabled;
    };
    // a at 0, b at 9, c at 26, z at 35.
    const CASE cases[] = {
        {{0, 9}, false}, {{0, 26}, true}, {{9}, true}, {{35}, false}, {{0, 35}, true}, {{1}, false}, {{}, false},
    };
    // Groups of 8 and 16 bits together are refused, since one value cannot fit both. The two
    // groups of 8 are accepted, and z beside a group does not count. A member alone or a node
    // alone is not enough.
    for (const CASE& c : cases) {
        select(c.rows);
        EXPECT_EQ(view()->on_update_insert_trigger_value(), c.enabled) << (c.rows.size() ? *c.rows.begin() : -1);
        open_condition_menu(12);
        EXPECT_EQ(manager()->get_action(324)->isEnabled(), c.enabled && c.rows.size() != 0 && *c.rows.begin() != 1);
    }
}

TEST_F(ViewCommandsTest, InsertValueWritesWidths8And16InOneStep)
{
    const std::string rows = group("a", 8) + group("b", 16) + group("c", 8) + node("z");
    // The reference is the selected group whose present value the dialog shows. With rows 0 and 26
    // selected it is 26, the later one.
    struct CASE {
        std::initializer_list<int> rows;
        int reference;
        const char* value;
        const char* pattern;  // first member first
    };
    // 171 is 128 + 32 + 8 + 2 + 1, so 10101011 in eight bits. 4660 is 1234 in hexadecimal, and its
    // four digits give 0001 0010 0011 0100.
    const CASE cases[] = {
        {{0, 26}, 26, "171", "10101011"},
        {{9}, 9, "4660", "0001001000110100"},
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.value);
        open_rows(rows, "levels=\"2\" sq=\"0\" flow=\"0\"");
        // The reference row's members at level 1 make the value the dialog opens with.
        const int width = manager()->get_child_item_count(c.reference, -1);
        manager()->begin_action(-1);
        // The last member alone is High. It is the least significant bit here, so the group's
        // value is 1, whatever its width.
        for (int m = 0; m < width; ++m)
            manager()->set_trigger(c.reference + 1 + m, 1, m == width - 1 ? SDR_COND_HIGH : SDR_COND_LOW, -1);
        manager()->end_action(RURU_NO_CHECK, -1);
        // The selection is made after the reference is set up, and the undo depth is read later
        // still, so the preparation is not counted as part of the command.
        select(c.rows);
        open_condition_menu(13);
        take_hints();
        const int depth = undo_depth();
        QString shown;
        answer_value_dialog(QString::fromLatin1(c.value), QString(), &shown);
        view()->on_insert_trigger_value();
        EXPECT_EQ(shown, QStringLiteral("1"));
        // Both groups get the pattern, though the dialog showed the value of one.
        for (int r : c.rows) {
            QString pattern;
            bool numeric = false;
            view()->get_trigger_string(r, 1, &pattern, &numeric);
            EXPECT_EQ(pattern, QString::fromLatin1(c.pattern)) << r;
            // Starts as binary, so that the check can pass only if the call fills in the real
            // type.
            SDR_DATA_GROUP_DISPLAY_TYPE type = SDR_GTYPE_BINARY;
            manager()->get_node_group_display_type(r, &type, -1);
            EXPECT_EQ(type, SDR_GTYPE_UNSIGNED) << r;  // back to the reference's radix
        }
        EXPECT_EQ(undo_depth(), depth + 1);
        EXPECT_TRUE(has_hint(take_hints(), 0x20000001u));
        // One undo is enough to take the pattern away again. The first selected group stands for
        // the rest.
        manager()->on_edit_undo();
        QString pattern;
        bool numeric = false;
        view()->get_trigger_string(*c.rows.begin(), 1, &pattern, &numeric);
        EXPECT_NE(pattern, QString::fromLatin1(c.pattern));
    }
}

TEST_F(ViewCommandsTest, InsertValueOpensOnTheValueInTheGroupsBitOrder)
{
    // Members in row order: High, Low, Low, Low; the first row is the most or the least
    // significant bit.
    for (const bool lsb_first : {false, true}) {
        SCOPED_TRACE(lsb_first);
        // With lsb="1" the first row is the least significant bit; without it, the most
        // significant.
        open_rows(group("g", 4, lsb_first ? "lsb=\"1\"" : "") + node("z"), "levels=\"1\" sq=\"0\" flow=\"0\"");
        manager()->begin_action(-1);
        // Level 0 becomes High, Low, Low, Low from the first row down. That reads as 1000, or 8,
        // with the most significant bit first, and as 1 with the least significant first.
        for (int m = 0; m < 4; ++m)
            manager()->set_trigger(1 + m, 0, m == 0 ? SDR_COND_HIGH : SDR_COND_LOW, -1);
        manager()->end_action(RURU_NO_CHECK, -1);
        select({0});
        open_condition_menu(12);
        QString shown;
        answer_value_dialog(QString(), QString(), &shown);  // OK on the value as shown
        view()->on_insert_trigger_value();
        EXPECT_EQ(shown, lsb_first ? QStringLiteral("1") : QStringLiteral("8"));
        // Pressing OK on an unchanged value must give back the same conditions row by row. If
        // reading and writing used different bit orders, the High would move to the last row.
        for (int m = 0; m < 4; ++m)
            EXPECT_EQ(condition(1 + m, 0), m == 0 ? SDR_COND_HIGH : SDR_COND_LOW) << m;
    }
}

TEST_F(ViewCommandsTest, InsertValueCancelledOrLockedChangesNothing)
{
    open_rows(group("a", 8) + node("z"), "levels=\"1\" sq=\"0\" flow=\"0\"");
    select({0});
    open_condition_menu(12);
    const std::string before = text();
    const int depth = undo_depth();
    QString shown;
    // The value is typed in but the dialog is then rejected, so 5 must not reach the conditions.
    answer_value_dialog(QStringLiteral("5"), QString(), &shown, false);
    view()->on_insert_trigger_value();
    EXPECT_EQ(text(), before);
    EXPECT_EQ(undo_depth(), depth);

    // During an acquisition the shortcut opens no dialog and writes nothing.
    manager()->set_instance_acq_state(-1, 0x2000);
    // A text no dialog would show: if it is still there at the end, the answer found no dialog to
    // fill in.
    shown = QStringLiteral("untouched");
    answer_value_dialog(QStringLiteral("5"), QString(), &shown);
    view()->on_insert_trigger_value();
    // With no dialog there is no event loop to run the timer, so it is run here. This also has to
    // happen before shown goes out of scope, because the timer holds a pointer to it.
    QCoreApplication::processEvents();
    EXPECT_EQ(shown, QStringLiteral("untouched"));
    EXPECT_EQ(text(), before);
    manager()->set_instance_acq_state(-1, 0);
}

TEST_F(ViewCommandsTest, InsertValueWithAMnemonicAddsTheSymbolWithTheValue)
{
    // The table's width matches the four members of g, and the symbol FIVE is not in it yet.
    const std::string tables = "<mnemonics><table name=\"ops\" width=\"4\">"
                               "<entry symbol=\"IDLE\" pattern=\"0000\"/></table></mnemonics>";
    open_rows(group("g", 4, "table=\"ops\" gtype=\"0\"") + node("z"), "levels=\"1\" sq=\"0\" flow=\"0\"", "",
              tables);
    select({0});
    open_condition_menu(12);
    const int depth = undo_depth();
    QString shown;
    answer_value_dialog(QStringLiteral("5"), QStringLiteral("FIVE"), &shown);
    view()->on_insert_trigger_value();
    SDR_DATA_MNEMONICS_TABLE* table =
        manager()->get_tx_session()->get_data_session()->get_mnemonics()->find_table("ops");
    // The next checks use the table, so the test stops here if it is not found.
    ASSERT_NE(table, nullptr);
    ASSERT_NE(table->get_value("FIVE"), nullptr);
    // The symbol is stored with the value as a pattern of the group's width: 5 in four bits is
    // 0101.
    EXPECT_STREQ(table->get_value("FIVE"), "0101");
    QString table_name;
    manager()->get_node_mnemonics_table_name(0, &table_name);
    EXPECT_EQ(table_name, QStringLiteral("ops"));
    // The new symbol and the new conditions belong to one step, so undoing cannot take back one
    // and leave the other.
    EXPECT_EQ(undo_depth(), depth + 1);
}

// The embedded editor's view has no frame window: the menu updaters say so and go on.
class WizardViewCommandsTest : public HostFixture {};

TEST_F(WizardViewCommandsTest, MenuUpdatersReportTheMissingFrameAndGoOn)
{
    RURU_TX_MANAGER manager(nullptr);
    // The view is a child of this widget and is deleted with it. The widget is declared after the
    // manager and so goes first, which keeps the manager alive as long as the view that uses it.
    auto parent = std::make_unique<QWidget>();
    auto* view = new RURU_VIEW(parent.get(), &manager);
    using UPDATER = void (RURU_VIEW::*)();
    // One action of each menu is enough to show that its updater went on to the end.
    const std::pair<UPDATER, AFCQ_ACTION_ENUM> updaters[] = {
        {&RURU_VIEW::on_update_trigger_menu, 328},
        {&RURU_VIEW::on_update_storage_menu, 317},
        {&RURU_VIEW::on_update_transition_menu, 319},
    };
    for (const auto& u : updaters) {
        // The action is switched on first, so finding it off afterwards shows that the updater did
        // its work after reporting the missing window.
        manager.get_action(u.second)->setEnabled(true);
        // The report is announced before each call, since each updater makes it once.
        host_test::expect_internal_error("this->m_frame_wnd != NULL");
        (view->*u.first)();
        EXPECT_FALSE(manager.get_action(u.second)->isEnabled()) << u.second;
    }
}

}  // namespace
