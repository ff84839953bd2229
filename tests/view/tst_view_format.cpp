// Bus display formats and the submenu that offers them, bus bit order, name alignment and a
// mnemonic entry applied as the trigger condition of a bus.

#include "view_fixture.h"

#include "host_test.h"
#include "ruru_frame_wnd.h"
#include "ruru_node.h"
#include "ruru_tx_manager.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>

namespace {

// The attributes are pasted in unescaped, so they must already be valid XML.
std::string node(const std::string& name, const std::string& attrs = "")
{
    return "<row name=\"" + name + "\" type=\"16\" " + attrs + "/>";
}

// Writes the group row followed by its members from the highest index down to [0], so a group of n
// members takes n + 1 rows. group("g", 2) gives g, g[1] with kind 3 and g[0] with kind 4, the last
// member being the one marked 4. Passing attrs replaces the default completely, so a caller that
// adds an attribute has to repeat gtype.
std::string group(const std::string& name, int members, const std::string& attrs = "gtype=\"5\"")
{
    std::string rows = "<row name=\"" + name + "\" kind=\"1\" " + attrs + "/>";
    for (int m = members - 1; m >= 0; --m)
        rows += "<row name=\"" + name + "[" + std::to_string(m) + "]\" kind=\"" + (m == 0 ? "4" : "3")
                + "\" type=\"16\"/>";
    return rows;
}

// The tests expect the generated menu entries in this order, ops before modes.
const std::string TABLES = "<mnemonics><table name=\"ops\" width=\"2\"><entry symbol=\"RUN\" pattern=\"01\"/></table>"
                           "<table name=\"modes\" width=\"2\"><entry symbol=\"A\" pattern=\"10\"/></table></mnemonics>";

// Opens a setup made of row XML, selects buses by row number and runs the view's commands
// directly, then reads the result back from the manager, the menu's actions, the undo depth and
// the hints. Row numbers follow from the XML: each group counts its own row plus one per member. A
// test selects rows first, then refreshes the menu or action state, and only then looks at it,
// because a selection is not assumed to update the actions by itself.
class ViewFormatTest : public ViewFixture {
protected:
    // With advanced, level 0 is an advanced condition: its tab (2) exists.
    void open_rows(const std::string& rows, bool advanced = false)
    {
        const std::string& session_values = TABLES;
        SETUP_INSTANCE instance;
        instance.rows = rows;
        if (advanced)
            instance.trigger_body = "<level index=\"0\" basic=\"0\"/>";
        // Two levels, so that a condition can be set on level 1 as well as level 0.
        instance.trigger_attrs = "levels=\"2\" sq=\"0\" flow=\"0\"";
        open(write_setup("format.lmx", {instance}, session_values));
        show_tab(1);
        // Everything is unlocked here; a test that needs a lock must set it after this call.
        manager()->set_lock_mode(RURU_LOCK_MODE_ALLOW_ALL, false);
    }
    void select(std::initializer_list<int> rows)
    {
        // Clearing first makes the given rows the whole selection rather than an addition to it.
        view()->select_all_items(false);
        for (int row : rows)
            view()->select_item(row, true);
    }
    QMenu* format_menu() { return m_frame->get_bus_display_format_menu(); }
    QMenu* open_format_menu()
    {
        // Emitting the signal by hand runs the connected update code without popping up a menu,
        // which would need a user to close it.
        emit format_menu()->aboutToShow();
        return format_menu();
    }
    // Texts of the generated entries after the fixed 13 (separators as "-").
    std::vector<std::string> generated() 
    {
        std::vector<std::string> texts;
        const QList<QAction*> actions = format_menu()->actions();
        // Index 13 is the separator, so the first table, ops, is at 14 and modes at 15.
        for (qsizetype i = 13; i < actions.size(); ++i)
            texts.push_back(actions[i]->isSeparator() ? "-" : actions[i]->text().toStdString());
        return texts;
    }
    // The checked entry's text ("" for none).
    std::string checked()
    {
        for (QAction* action : format_menu()->actions())
            if (action->isChecked())
                return action->text().toStdString();
        return "";
    }
    int display_type(int row) const
    {
        // Starts as invalid, so a call that leaves the variable alone cannot pass for a real
        // format.
        SDR_DATA_GROUP_DISPLAY_TYPE type = SDR_GTYPE_INVALID;
        manager()->get_node_group_display_type(row, &type);
        return int(type);
    }
    SDR_DATA_TRIGGER_CONDITION condition(int row, int level) const
    {
        // A new node object is made for every read, so the value reflects the manager's present
        // state.
        return RURU_NODE(manager(), row, -1).get_trigger_pattern(level);
    }
    int undo_depth() const { return host_test::undo_depth(manager()->get_tx_instance()); }
};

TEST_F(ViewFormatTest, TheSubmenuChecksTheFormatTheSelectedBusesShare)
{
    // Every group of two members takes three rows: hex starts at 0, bin at 3, hex2 at 6, t1 at 9,
    // t2 at 12 and t3 at 15, and the plain row z is 18.
    open_rows(group("hex", 2, "gtype=\"5\"") + group("bin", 2, "gtype=\"1\"") + group("hex2", 2, "gtype=\"5\"")
              + group("t1", 2, "gtype=\"0\" table=\"ops\"") + group("t2", 2, "gtype=\"0\" table=\"ops\"")
              + group("t3", 2, "gtype=\"0\" table=\"modes\"") + node("z"));
    // The label is taken from the action itself, so the test does not depend on its wording.
    const QString hex = manager()->get_action(290)->text();
    struct CASE {
        const char* name;
        std::vector<int> rows;
        std::string checked;
        bool enabled;
    };
    // Buses shown through a table all have gtype 0, so equal types are not enough: t1 and t3 share
    // the type but not the table, and nothing is checked. A mixed selection still leaves the
    // formats enabled, while a selection without a bus disables them.
    const CASE cases[] = {
        {"two hexadecimal buses", {0, 6}, hex.toStdString(), true},
        {"hexadecimal and binary", {0, 3}, "", true},
        {"two buses on one table", {9, 12}, "ops", true},
        {"buses on two tables", {9, 15}, "", true},
        {"no bus", {18}, "", false},
        {"nothing", {}, "", false},
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.name);
        // The rows are selected by hand because select() takes an initializer list and cannot
        // accept a vector.
        view()->select_all_items(false);
        for (int row : c.rows)
            view()->select_item(row, true);
        open_format_menu();
        EXPECT_EQ(checked(), c.checked);
        EXPECT_EQ(manager()->get_action(290)->isEnabled(), c.enabled);
        // The generated entries are listed either way, and only once.
        EXPECT_EQ(generated(), (std::vector<std::string>{"-", "ops", "modes"}));
        // Four actions stay disabled even when a bus is selected, because open_rows has shown tab
        // 1. The next test finds the same four enabled in tab 0.
        for (QAction* action : format_menu()->actions())
            if (!action->isSeparator())
                EXPECT_EQ(action->isEnabled(), c.enabled && manager()->get_action(288) != action
                                                   && manager()->get_action(291) != action
                                                   && manager()->get_action(294) != action
                                                   && manager()->get_action(295) != action)
                    << action->text().toStdString();
    }
}

TEST_F(ViewFormatTest, ChartsAreOfferedOnlyInTheDataTabAndNothingInAnAdvancedTab)
{
    open_rows(group("g", 4) + node("z"), true);
    select({0});
    open_format_menu();
    for (AFCQ_ACTION_ENUM id : {288, 291, 294, 295})
        EXPECT_FALSE(manager()->get_action(id)->isEnabled()) << id;
    show_tab(0);
    // The selection is made again after each change of tab, so the result never rests on it being
    // carried over.
    select({0});
    open_format_menu();
    for (AFCQ_ACTION_ENUM id : {288, 291, 294, 295})
        EXPECT_TRUE(manager()->get_action(id)->isEnabled()) << id;
    show_tab(2);
    select({0});
    // Confirms the mode first; otherwise disabled entries could have another cause.
    ASSERT_TRUE(manager()->is_advanced_mode(nullptr));
    open_format_menu();
    for (QAction* action : format_menu()->actions())
        if (!action->isSeparator())
            EXPECT_FALSE(action->isEnabled()) << action->text().toStdString();
    // The separator and both tables are still listed, although none of them can be chosen.
    EXPECT_EQ(generated().size(), 3u);
}

TEST_F(ViewFormatTest, ChoosingATableGivesTheSelectedBusesTheTableInOneStep)
{
    open_rows(group("g", 2) + group("h", 2) + node("z"));
    select({0, 3});
    open_format_menu();
    // Position 14 is the first entry after the generated separator; the text check below guards
    // against the fixed part changing its length.
    QAction* ops = format_menu()->actions().at(14);
    ASSERT_EQ(ops->text(), QStringLiteral("ops"));
    const int depth = undo_depth();
    // Discards the hints sent so far, so that the last one read below comes from the command.
    take_hints();
    view()->on_bus_display_format(ops);
    // Two buses change but the undo depth grows by one, so a single undo covers both.
    EXPECT_EQ(undo_depth(), depth + 1);
    EXPECT_EQ(take_hints().back(), 0x20000001u);
    for (int row : {0, 3}) {
        // Type 0 is the table format, the same value the setup writes as gtype="0" next to a table
        // name.
        EXPECT_EQ(display_type(row), 0);
        QString name;
        manager()->get_node_mnemonics_table_name(row, &name);
        EXPECT_EQ(name, QStringLiteral("ops"));
    }
    // The two buses are still selected, so a plain format replaces the table on both.
    view()->on_bus_display_format(manager()->get_action(289));
    EXPECT_EQ(display_type(0), 1);
    EXPECT_EQ(display_type(3), 1);
}

TEST_F(ViewFormatTest, FormatAndOrderCommandsDoNothingUnderTheLock)
{
    open_rows(group("g", 2) + node("z"));
    select({0});
    // Set after open_rows, which would otherwise lift the lock again.
    manager()->set_lock_mode(RURU_LOCK_MODE_ALLOW_TRIGGER, false);
    const int depth = undo_depth();
    view()->on_bus_display_format(manager()->get_action(289));
    view()->on_bus_order(manager()->get_action(309));
    // 5 is the gtype that group() writes by default, so the format is unchanged.
    EXPECT_EQ(display_type(0), 5);
    // Starts as true, so the check passes only if the call really stores false.
    bool lsb = true;
    manager()->get_node_lsb_to_msb(0, &lsb);
    EXPECT_FALSE(lsb);
    EXPECT_EQ(undo_depth(), depth);
}

TEST_F(ViewFormatTest, LsbFirstIsCheckedOnlyWhenEveryBusIsLsbFirst)
{
    // The groups start at rows 0, 3 and 6, and z is row 9. The gtype is repeated because the given
    // attributes replace the default.
    open_rows(group("m", 2, "gtype=\"5\"") + group("l", 2, "gtype=\"5\" lsb=\"1\"")
              + group("l2", 2, "gtype=\"5\" lsb=\"1\"") + node("z"));
    QAction* msb = manager()->get_action(311);
    QAction* lsb = manager()->get_action(309);
    struct CASE {
        const char* name;
        std::vector<int> rows;
        bool enabled;
        bool msb_checked;
        bool lsb_checked;
    };
    // The two actions are not simply opposites: with mixed orders both are enabled and neither is
    // checked.
    const CASE cases[] = {
        {"two LSB-first buses", {3, 6}, true, false, true},
        {"mixed orders", {0, 3}, true, false, false},
        {"one MSB-first bus", {0}, true, true, false},
        {"no bus", {9}, false, false, false},
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.name);
        view()->select_all_items(false);
        for (int row : c.rows)
            view()->select_item(row, true);
        // Each call refreshes one action, so both are needed before either state is read.
        view()->on_update_bus_order(311);
        view()->on_update_bus_order(309);
        EXPECT_EQ(msb->isEnabled(), c.enabled);
        EXPECT_EQ(lsb->isEnabled(), c.enabled);
        EXPECT_EQ(msb->isChecked(), c.msb_checked);
        EXPECT_EQ(lsb->isChecked(), c.lsb_checked);
    }
    // Row 3 is already LSB first and must stay so: the command sets the order and does not toggle
    // it.
    select({0, 3});
    view()->on_bus_order(lsb);
    for (int row : {0, 3}) {
        bool order = false;
        manager()->get_node_lsb_to_msb(row, &order);
        EXPECT_TRUE(order) << row;
    }
}

TEST_F(ViewFormatTest, AlignmentChangesNoSetupAndSendsNoHint)
{
    open_rows(group("g", 2) + node("z"));
    // The whole session is compared as text, so a change to any part of the setup that this text
    // covers would show, not just one to the rows.
    const std::string before = host_test::canonical_text(manager()->get_tx_session());
    take_hints();
    view()->on_view_align_left();
    // The check marks are refreshed by this separate call, so it follows each alignment command
    // before the actions are read.
    view()->on_update_alignment();
    EXPECT_TRUE(manager()->get_align_left());
    EXPECT_TRUE(manager()->get_action(285)->isChecked());
    view()->on_view_align_right();
    view()->on_update_alignment();
    EXPECT_FALSE(manager()->get_align_left());
    EXPECT_TRUE(manager()->get_action(286)->isChecked());
    EXPECT_FALSE(manager()->get_action(285)->isChecked());
    EXPECT_TRUE(take_hints().empty());
    EXPECT_EQ(host_test::canonical_text(manager()->get_tx_session()), before);
}

// ---- Mnemonic entry as trigger condition ----

QAction* entry(const QString& pattern, QObject* parent)
{
    auto* action = new QAction(pattern, parent);
    action->setData(pattern);
    return action;
}

TEST_F(ViewFormatTest, AnEntryPatternFillsTheBusFromItsLowEndInEitherOrder)
{
    // Rows of an 8-member bus: 0 the group, 1 the member [7] .. 8 the member [0].
    struct CASE {
        const char* name;
        const char* lsb;
        const char* pattern;
        std::vector<int> conditions;  // rows 1..8
    };
    // The pattern's last character goes to the bus's low end, which is row 8 when MSB first and
    // row 1 when LSB first. "1R0" therefore puts 3, 5, 4 in rows 6 to 8, or 4, 5, 3 in rows 1 to
    // 3, and the members not reached get 8, Don't Care. Of the ten characters in "HL1R0F1E0X" only
    // the last eight fit, so H and L are dropped. In "1r" the lower case r still uses up the place
    // of row 8, and 1 lands in row 7.
    const CASE cases[] = {
        {"MSB first", "0", "1R0", {8, 8, 8, 8, 8, 3, 5, 4}},
        {"LSB first", "1", "1R0", {4, 5, 3, 8, 8, 8, 8, 8}},
        {"longer, MSB first", "0", "HL1R0F1E0X", {3, 5, 4, 6, 3, 7, 4, 8}},
        {"longer, LSB first", "1", "HL1R0F1E0X", {8, 4, 7, 3, 6, 4, 5, 3}},
        {"lower case leaves Don't Care", "0", "1r", {8, 8, 8, 8, 8, 8, 3, 8}},
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.name);
        open_rows(group("g", 8, std::string("gtype=\"5\" lsb=\"") + c.lsb + "\"") + node("z"));
        select({0});
        // The level set here is the one the entry is applied to, and the same level 1 is read back
        // below.
        view()->set_context_level(1);
        QAction* action = entry(QString::fromLatin1(c.pattern), view());
        // Taken after opening and selecting, so the difference counts the command alone.
        const int depth = undo_depth();
        take_hints();
        view()->on_mnemonic(action);
        std::vector<int> got;
        for (int row = 1; row <= 8; ++row)
            got.push_back(int(condition(row, 1)));
        EXPECT_EQ(got, c.conditions);
        EXPECT_EQ(undo_depth(), depth + 1);
        EXPECT_EQ(take_hints().back(), 0x20000001u);
        delete action;
    }
}

TEST_F(ViewFormatTest, AnEntryOnSeveralBusesIsOneStepAndAnUnmappedOneStillRepaints)
{
    open_rows(group("g", 2) + group("h", 3) + node("z"));
    // Every member starts at 3, so a member that ends at 8 was really reset and not merely left
    // untouched. The group rows 0 and 3 are left out.
    for (int row : {1, 2, 4, 5, 6})
        manager()->set_trigger(row, 0, SDR_DATA_TRIGGER_CONDITION(3), -1);
    select({0, 3});
    view()->set_context_level(0);
    // Read after the preset conditions, whose own steps must not be counted.
    const int depth = undo_depth();
    QAction* action = entry(QStringLiteral("10"), view());
    view()->on_mnemonic(action);
    EXPECT_EQ(undo_depth(), depth + 1);
    // Each bus is filled from its own low end: "10" covers g completely, giving 3 and 4, while h
    // has a third member, row 4, which falls back to 8.
    EXPECT_EQ(int(condition(1, 0)), 3);
    EXPECT_EQ(int(condition(2, 0)), 4);
    EXPECT_EQ(int(condition(4, 0)), 8);
    EXPECT_EQ(int(condition(5, 0)), 3);
    EXPECT_EQ(int(condition(6, 0)), 4);

    // Nothing maps: the buses are reset to Don't Care and the view is told.
    take_hints();
    action->setData(QStringLiteral("zz"));
    view()->on_mnemonic(action);
    for (int row : {1, 2, 4, 5, 6})
        EXPECT_EQ(int(condition(row, 0)), 8) << row;
    const std::vector<unsigned> hints = take_hints();
    // Looks for the hint anywhere in the list, so other hints may come before or after it.
    EXPECT_NE(std::find(hints.begin(), hints.end(), 0x20000001u), hints.end());
    delete action;
}

}  // namespace
