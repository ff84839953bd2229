/*
 * Tests the node lists behind a manager: the trigger's list, the data list beside it, and the rows
 * the manager reports from whichever list is shown. A test adds nodes by name, acts mostly through
 * manager(), then reads back through the manager, trigger() or signals_list(). Rows are indexes in
 * which a group row comes just before its members, so d{d[1] d[0]} x takes rows 0 to 3. Hints pile
 * up until take_hints() collects them, so tests that check hints empty the pile right before the
 * action. Many tests loop over a table, and a case starts from what the previous one left unless
 * the loop resets it.
 */
#include "nodes_fixture.h"

#include "afcq_data_transfer.h"
#include "ruru_node.h"

#include <QTabWidget>

#include <functional>

namespace {

// Adds nothing to NodesFixture except a suite name; the tests insert the nodes they need
// themselves.
class NodeListTest : public NodesFixture {};

// Each toggle flips its own half of the capture type and keeps the other half. From
// DATA_AND_TRIGGER, toggle_data leaves TRIGGER and toggle_trigger leaves DATA.
TEST_F(NodeListTest, CaptureTypeToggles)
{
    struct Case {
        SDR_DATA_WIRE_CAPTURE_TYPE start;
        bool data;  // toggle_data, else toggle_trigger
        SDR_DATA_WIRE_CAPTURE_TYPE expected;
    };
    const Case cases[] = {
        {SDR_CAPTURE_DATA, true, SDR_CAPTURE_NONE},
        {SDR_CAPTURE_TRIGGER, true, SDR_CAPTURE_DATA_AND_TRIGGER},
        {SDR_CAPTURE_DATA_AND_TRIGGER, true, SDR_CAPTURE_TRIGGER},
        {SDR_CAPTURE_NONE, true, SDR_CAPTURE_DATA},
        {SDR_CAPTURE_DATA, false, SDR_CAPTURE_DATA_AND_TRIGGER},
        {SDR_CAPTURE_TRIGGER, false, SDR_CAPTURE_NONE},
        {SDR_CAPTURE_DATA_AND_TRIGGER, false, SDR_CAPTURE_DATA},
        {SDR_CAPTURE_NONE, false, SDR_CAPTURE_TRIGGER},
    };
    add_nodes({"a"});
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.start) + (c.data ? " data" : " trigger"));
        // Setting the start type directly makes the cases independent of their order.
        ASSERT_TRUE(trigger()->set_capture_type(0, c.start));
        // Drops whatever the setup raised, so the check at the end of the loop sees the hints of
        // the toggle alone.
        take_hints();
        EXPECT_TRUE(c.data ? manager()->toggle_data(0) : manager()->toggle_trigger(0));
        EXPECT_EQ(manager()->get_node_capture_type(0), c.expected);
        // The data list follows the data enable.
        const bool data = c.expected == SDR_CAPTURE_DATA || c.expected == SDR_CAPTURE_DATA_AND_TRIGGER;
        EXPECT_EQ(node_rows(signals_list()), data ? "a" : "");
        // Comparing the whole vector also fixes the count: a toggle that raised the same hint
        // twice would fail.
        EXPECT_EQ(take_hints(), std::vector<unsigned>{0x80000020u});
    }
    // Neither enabled: the data toggle enables data alone, the trigger toggle then adds trigger.
    ASSERT_TRUE(trigger()->set_capture_type(0, SDR_CAPTURE_NONE));
    manager()->toggle_data(0);
    EXPECT_EQ(manager()->get_node_capture_type(0), SDR_CAPTURE_DATA);
    manager()->toggle_trigger(0);
    EXPECT_EQ(manager()->get_node_capture_type(0), SDR_CAPTURE_DATA_AND_TRIGGER);
}

// Two toggles bring the node back to where it began: the first ends at post-fitting, the second at
// pre-synthesis.
TEST_F(NodeListTest, TapModeToggleOnlyBetweenTheTwoSources)
{
    add_nodes({"a"});
    EXPECT_TRUE(manager()->toggle_node_tap_mode(0));
    EXPECT_EQ(manager()->get_node_tap_mode(0, -1), SDR_TAP_POST_FITTING);
    EXPECT_TRUE(manager()->toggle_node_tap_mode(0));
    EXPECT_EQ(manager()->get_node_tap_mode(0, -1), SDR_TAP_PRE_SYNTHESIS);
}

// A bus d of d[1] and d[0] followed by a standalone x, with Don't Care everywhere.
class SetTriggerTest : public NodesFixture {
protected:
    // A failed assertion in SetUp keeps the test body from running, so the tests may rely on the
    // layout and the symbol table prepared here.
    void SetUp() override
    {
        NodesFixture::SetUp();
        add_nodes({"d[1]", "d[0]", "x"});
        // Groups the rows from 0 to 1. The new group row takes index 0, which pushes d[1] to 1,
        // d[0] to 2 and x from 2 to 3.
        ASSERT_TRUE(manager()->group_node(0, 1));
        ASSERT_TRUE(manager()->rename_group(0, QStringLiteral("d")));
        // The tests below use fixed row numbers, so the layout is confirmed before anything
        // depends on it.
        ASSERT_EQ(node_rows(trigger()), "d{d[1] d[0]} x");
        // Two levels, 0 and 1, so that a condition can also be set on a level other than the one
        // the symbol belongs to.
        ASSERT_TRUE(trigger()->set_trigger_level(2));
        // The bus shows a plug-in table whose symbol is the condition chosen at level 0.
        ASSERT_TRUE(trigger()->set_node_group_display_type(0, SDR_GTYPE_PLUGIN));
        // Stops here on a null table, which the next line would dereference.
        ASSERT_NE(symbols(), nullptr);
        symbols()->set_trigger_condition_symbol(0, "IDLE");
        take_hints();
    }
    SDR_TX_PLUGIN_MNEMONICS_INFO* symbols() { return trigger()->get_mnemonics_plugin_info(0); }
    // Gives one letter per node row, R for rising edge, X for Don't Care and ? for anything else.
    // Row 0 is left out because it is the group; after a rising edge on d alone the text is RRX.
    std::string conditions(int level)
    {
        std::string text;
        for (int row : {1, 2, 3}) {
            // Negative levels name storage-qualifier levels, counted down from the top: -1 reads
            // index 2, -2 reads index 1 and -3 reads index 0.
            const SDR_DATA_TRIGGER_CONDITION c = level < 0 ? trigger()->get_storage_qualifier_condition(row, level + 3)
                                                           : trigger()->get_trigger_condition(row, level);
            text += c == SDR_COND_RISING_EDGE ? 'R' : c == SDR_COND_DONT_CARE ? 'X' : '?';
        }
        return text;
    }
};

// A condition set on the group row spreads to its members, while one set on a member or on x stays
// there. The bus symbol stands for the members' condition at level 0, so it is cleared just when
// one of them changes at that level.
TEST_F(SetTriggerTest, GroupMemberAndStandaloneRows)
{
    struct Case {
        const char* name;
        int row;
        int level;
        const char* conditions;  // d[1], d[0], x at that level afterwards
        // False for row 3 because x is outside the bus, and false for levels -1 and 1 because the
        // symbol is the one for level 0.
        bool symbol_cleared;
    };
    const Case cases[] = {
        {"group row sets every member", 0, 0, "RRX", true},
        {"member row sets itself", 2, 0, "XRX", true},
        {"standalone row", 3, 0, "XXR", false},
        {"group row, storage-qualifier level", 0, -1, "RRX", false},
        {"group row, other level", 0, 1, "RRX", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Put back for each case, since the first two cases clear it.
        symbols()->set_trigger_condition_symbol(0, "IDLE");
        EXPECT_TRUE(manager()->set_trigger(c.row, c.level, SDR_COND_RISING_EDGE, -1));
        EXPECT_EQ(conditions(c.level), c.conditions);
        // A cleared symbol must be an empty string; EXPECT_STREQ treats a null pointer as
        // different from "".
        EXPECT_STREQ(symbols()->get_trigger_condition_symbol(0), c.symbol_cleared ? "" : "IDLE");
        // One hint is expected even where the group row changed two members.
        EXPECT_EQ(take_hints(), std::vector<unsigned>{0x80000020u});
        for (int row : {1, 2, 3}) {
            // Returns every row to Don't Care for the next case. A negative level resets trigger
            // level 0 here, which that case did not touch, and its own condition is reset by the
            // next call.
            trigger()->set_trigger_condition(row, c.level < 0 ? 0 : c.level, SDR_COND_DONT_CARE);
            // Index 2 is where level -1 lands. A new case at level -2 or -3 would need index 1 or
            // 0 reset as well.
            trigger()->set_storage_qualifier_condition(row, 2, SDR_COND_DONT_CARE);
        }
    }
}

// The row passed to set_trigger counts in the trigger's list even while the data list is shown.
// Row 1 is the bus d in the trigger's list but d[1] in the data list, so looking it up in the
// wrong list would reach one member instead of two.
TEST_F(NodeListTest, ConditionOnABusReachesEveryMemberWhileTheDataTabIsShown)
{
    // t is trigger only, so the data list is one row shorter than the trigger's list.
    add_nodes({"t", "d[1]", "d[0]"});
    ASSERT_TRUE(manager()->group_node(1, 2));
    ASSERT_TRUE(trigger()->set_capture_type(0, SDR_CAPTURE_TRIGGER));
    ASSERT_EQ(node_rows(trigger()), "t d{d[1] d[0]}");
    // The tab widget is fetched only after this call, which brings the instance's tabs up to date.
    m_frame->get_layout_widget()->update_instance_tabs();
    m_frame->get_layout_widget()->get_data_setup_tab_widget(-1)->setCurrentIndex(0);
    // Confirms that the shorter list is the one shown: d, d[1] and d[0] make 3 rows, against 4
    // with t.
    ASSERT_EQ(manager()->get_node_count(-1), 3);
    EXPECT_TRUE(manager()->set_trigger(1, 0, SDR_COND_EITHER_EDGE, -1));
    EXPECT_EQ(trigger()->get_trigger_condition(2, 0), SDR_COND_EITHER_EDGE);
    EXPECT_EQ(trigger()->get_trigger_condition(3, 0), SDR_COND_EITHER_EDGE);
    // Row 0 is t, the neighbour that a row shifted by one would hit.
    EXPECT_EQ(trigger()->get_trigger_condition(0, 0), SDR_COND_DONT_CARE);
}

// The storage-qualifier levels end at -3, which maps to index 0. Level -4 would map to index -1,
// so the call must return false and raise no hint.
TEST_F(SetTriggerTest, LevelBelowStorageQualifierLevelsIsRefused)
{
    // Announces the text of the range check that the next call is expected to trip.
    host_test::expect_internal_error("nLevelIndex >= -3 && nLevelIndex <= -1");
    EXPECT_FALSE(manager()->set_trigger(3, -4, SDR_COND_RISING_EDGE, -1));
    EXPECT_TRUE(take_hints().empty());
}

// A taken alias is not refused but stored with the first free number. With clk and clk (1) on the
// other rows, asking for clk stores clk (2), and the call still returns true.
TEST_F(NodeListTest, AliasClashes)
{
    struct Case {
        const char* name;
        std::vector<const char*> others;  // aliases of rows 1, 2 before
        const char* requested;
        const char* stored;
    };
    const Case cases[] = {
        {"free", {}, "clk", "clk"},
        {"taken", {"clk"}, "clk", "clk (1)"},
        {"taken with its first numbered form", {"clk", "clk (1)"}, "clk", "clk (2)"},
        {"empty clears", {}, "", ""},
    };
    add_nodes({"a", "b", "c"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears all three rows first, so that aliases left by the previous case cannot clash with
        // this one.
        for (int row : {0, 1, 2})
            trigger()->set_node_alias(row, nullptr);
        // Gives row 0 an alias to lose; without it the case with the empty request would pass even
        // if nothing were cleared.
        trigger()->set_node_alias(0, "old");
        for (std::size_t i = 0; i < c.others.size(); ++i)
            ASSERT_TRUE(trigger()->set_node_alias(int(i) + 1, c.others[i]));
        take_hints();
        EXPECT_TRUE(manager()->set_node_alias(0, QString::fromUtf8(c.requested)));
        QString alias;
        EXPECT_TRUE(manager()->get_node_alias(0, &alias));
        EXPECT_EQ(alias.toStdString(), c.stored);
        // A single hint is expected however many numbered forms had to be passed over.
        EXPECT_EQ(take_hints(), std::vector<unsigned>{0x80000020u});
    }
}

// Numbered forms are meant for clashes only. Rows 1, -1 and 7 do not exist in a list of one node,
// so the manager must give up at once instead of trying clk (1), clk (2) and so on.
TEST_F(NodeListTest, AliasRefusedForAnotherReasonEndsAndChangesNothing)
{
    add_nodes({"a"});
    for (int row : {1, -1, 7}) {
        SCOPED_TRACE(row);
        // Counted before the call because the warnings accumulate; only the difference says
        // anything about this row.
        const std::size_t warnings = host_test::contract_warnings().size();
        EXPECT_FALSE(manager()->set_node_alias(row, QStringLiteral("clk")));
        EXPECT_TRUE(take_hints().empty());
        EXPECT_EQ(host_test::contract_warnings().size(), warnings);  // no retries reached the host
    }
    // Starts as a text no alias has here, so a getter that wrote nothing would be noticed.
    QString alias = QStringLiteral("?");
    manager()->get_node_alias(0, &alias);
    EXPECT_EQ(alias, QString());
}

// The four allocations share one rule for their text: a plain decimal number from 0 to 2048,
// without sign, spaces or leading zeros. Refused text returns false, keeps the stored value and
// raises no hint.
TEST_F(NodeListTest, AllocationTexts)
{
    struct Setter {
        const char* name;
        // The parameter type picks the overload that takes text; set_data_nodes_allocated and
        // set_trigger_nodes_allocated are also called with numbers elsewhere in these tests.
        bool (RURU_TX_MANAGER::*set)(const QString&);
        int (RURU_TX_MANAGER::*get)(int);
    };
    const Setter setters[] = {
        {"data", &RURU_TX_MANAGER::set_data_nodes_allocated, &RURU_TX_MANAGER::get_data_nodes_allocated},
        {"trigger", &RURU_TX_MANAGER::set_trigger_nodes_allocated, &RURU_TX_MANAGER::get_trigger_nodes_allocated},
        {"veltor data", &RURU_TX_MANAGER::set_veltor_data_nodes_allocated,
         &RURU_TX_MANAGER::get_veltor_data_nodes_allocated},
        {"veltor trigger", &RURU_TX_MANAGER::set_veltor_trigger_nodes_allocated,
         &RURU_TX_MANAGER::get_veltor_trigger_nodes_allocated},
    };
    struct Case {
        const char* text;
        bool accepted;
        int stored;  // when accepted
    };
    const Case cases[] = {
        {"128", true, 128}, {"0", true, 0},       {"2048", true, 2048}, {"2049", false, 0}, {"0128", false, 0},
        {"abc", false, 0},  {"-5", false, 0},     {"", false, 0},       {" 12", false, 0},  {"12 ", false, 0},
        {"+12", false, 0},  {"99999999999", false, 0},
    };
    for (const Setter& s : setters) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(s.name) + " \"" + c.text + "\"");
            // No case uses 7, so an accepted text always changes the value and a refused one is
            // recognised by the 7 that stays.
            ASSERT_TRUE((manager()->*s.set)(QStringLiteral("7")));
            take_hints();
            EXPECT_EQ((manager()->*s.set)(QString::fromUtf8(c.text)), c.accepted);
            EXPECT_EQ((manager()->*s.get)(-1), c.accepted ? c.stored : 7);
            const std::vector<unsigned> changed = {0x80000020u, 0x20000001u};
            // The order counts as well as the contents, because the vectors are compared element
            // by element.
            EXPECT_EQ(take_hints(), c.accepted ? changed : std::vector<unsigned>{});
        }
    }
    // The text getters: the used forms tell whether anything is used.
    QString text;
    // With no nodes the call returns false but still writes the text 0.
    EXPECT_FALSE(manager()->get_data_nodes_used(&text));
    EXPECT_EQ(text, QStringLiteral("0"));
    add_nodes({"a", "b"});
    EXPECT_TRUE(manager()->get_trigger_nodes_used(&text));
    EXPECT_EQ(text, QStringLiteral("2"));
    // Still 7 because the last text in the table, 99999999999, is refused and leaves the value set
    // just before it.
    EXPECT_TRUE(manager()->get_trigger_nodes_allocated(&text));
    EXPECT_EQ(text, QStringLiteral("7"));
}

// The data list is shown when list view is on or the Data tab is current, otherwise the trigger's
// list. List view wins over the Setup tab, as the last case shows.
TEST_F(NodeListTest, ShownListFollowsListViewAndDataTab)
{
    add_nodes({"a", "t"});
    ASSERT_TRUE(trigger()->set_capture_type(1, SDR_CAPTURE_TRIGGER));  // t leaves the data list
    struct Case {
        const char* name;
        bool list_view;
        int tab;  // current tab of the instance's tab widget, -1 for no tabs
        bool data_list;
    };
    // The order matters: the two cases without tabs must come first, because a later case creates
    // the tabs and nothing removes them.
    const Case cases[] = {
        {"no tabs yet", false, -1, false},
        {"no tabs, list view", true, -1, true},
        {"Setup tab", false, 1, false},
        {"Data tab", false, 0, true},
        {"Setup tab, list view", true, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.tab >= 0) {
            m_frame->get_layout_widget()->update_instance_tabs();
            QTabWidget* tabs = m_frame->get_layout_widget()->get_data_setup_tab_widget(-1);
            ASSERT_NE(tabs, nullptr);
            tabs->setCurrentIndex(c.tab);
        }
        manager()->set_list_view_mode(c.list_view);
        // The two lists have different types, so both are cast to their common base to give the
        // conditional one type.
        SDR_TX_SIGNAL_NODES* expected = c.data_list ? static_cast<SDR_TX_SIGNAL_NODES*>(signals_list())
                                                    : static_cast<SDR_TX_SIGNAL_NODES*>(trigger());
        EXPECT_EQ(manager()->get_nodes(-1), expected);
        // The data list holds a alone, while the trigger's list holds a and t. The trigger count
        // on the next line stays at 2 whichever list is shown.
        EXPECT_EQ(manager()->get_node_count(-1), c.data_list ? 1 : 2);
        EXPECT_EQ(manager()->get_trigger_node_count(-1), 2);
        QString name;
        // Row 0 is a in both lists. Null is passed for the outputs that are not read here.
        manager()->get_node(0, nullptr, &name, nullptr, nullptr, nullptr, nullptr, nullptr, 0, nullptr);
        EXPECT_EQ(name, QStringLiteral("a"));
    }
    manager()->set_list_view_mode(false);
}

// The manager has to translate a shown row into a row of the trigger's list before reading its
// condition. In the Data tab b is row 0, yet its conditions are those stored on row 1 of the
// trigger's list.
TEST_F(NodeListTest, NodeConditionsComeFromTheTriggerListWhateverListIsShown)
{
    // a (pre-synthesis, trigger only) and b (post-fitting); level 1 is an advanced condition.
    add_nodes({"a"});
    add_nodes({"b"}, SDR_TAP_POST_FITTING);
    ASSERT_TRUE(trigger()->set_capture_type(0, SDR_CAPTURE_TRIGGER));
    ASSERT_TRUE(trigger()->set_trigger_level(3));
    ASSERT_TRUE(trigger()->set_trigger_level_basic_condition(1, false));
    // Each level gets a different condition, so reading the wrong level cannot give the right
    // answer by chance.
    for (int row : {0, 1}) {
        ASSERT_TRUE(trigger()->set_trigger_condition(row, 0, SDR_COND_RISING_EDGE));
        ASSERT_TRUE(trigger()->set_trigger_condition(row, 1, SDR_COND_HIGH));
        ASSERT_TRUE(trigger()->set_trigger_condition(row, 2, SDR_COND_FALLING_EDGE));
        // Index 2 is the one that level -1 reads.
        ASSERT_TRUE(trigger()->set_storage_qualifier_condition(row, 2, SDR_COND_LOW));
    }
    struct Case {
        const char* name;
        int row;  // of the trigger's list
        int level;
        SDR_DATA_TRIGGER_CONDITION condition;  // SDR_COND_DISABLED: left as it was
    };
    // At the advanced level 1 the pre-synthesis node reports ADVANCED in place of its stored HIGH,
    // while the post-fitting node keeps HIGH. Levels 3 and -4 lie outside the range on either
    // side.
    const Case cases[] = {
        {"basic level", 0, 0, SDR_COND_RISING_EDGE},
        {"storage-qualifier level", 0, -1, SDR_COND_LOW},
        {"advanced level, pre-synthesis node", 0, 1, SDR_COND_ADVANCED},
        {"advanced level, post-fitting node", 1, 1, SDR_COND_HIGH},
        {"last level", 1, 2, SDR_COND_FALLING_EDGE},
        {"past the last level", 1, 3, SDR_COND_DISABLED},
        {"below the storage-qualifier levels", 1, -4, SDR_COND_DISABLED},
    };
    for (bool data_tab : {false, true}) {
        m_frame->get_layout_widget()->update_instance_tabs();
        QTabWidget* tabs = m_frame->get_layout_widget()->get_data_setup_tab_widget(-1);
        ASSERT_NE(tabs, nullptr);
        // Tab 0 is Data and tab 1 is Setup.
        tabs->setCurrentIndex(data_tab ? 0 : 1);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (data_tab ? ", Data tab" : ", Setup tab"));
            // In the Data tab a is not shown: b is row 0.
            if (data_tab && c.row == 0)
                continue;
            const int shown_row = data_tab ? 0 : c.row;
            // Preset to a value that no level holds. For a level out of range get_node still
            // returns true and leaves this variable alone.
            SDR_DATA_TRIGGER_CONDITION condition = SDR_COND_DISABLED;
            QString name;
            bool data = false, trigger_enabled = false;
            EXPECT_TRUE(manager()->get_node(shown_row, nullptr, &name, nullptr, nullptr, nullptr, &data,
                                            &trigger_enabled, c.level, &condition));
            EXPECT_EQ(name, QString::fromUtf8(c.row == 0 ? "a" : "b"));
            EXPECT_EQ(condition, c.condition);
            // Only b, row 1 of the trigger's list, is data enabled; a was made trigger only above.
            EXPECT_EQ(data, c.row == 1);
            EXPECT_TRUE(trigger_enabled);
        }
    }
}

// d{d[1] d[0]} x, with two trigger levels of which level 1 is an advanced condition.
class NodeHandleTest : public NodesFixture {
protected:
    void SetUp() override
    {
        NodesFixture::SetUp();
        add_nodes({"d[1]", "d[0]"});
        // x is post-fitting while the bus members are pre-synthesis, the difference on which the
        // test of advanced levels depends.
        add_nodes({"x"}, SDR_TAP_POST_FITTING);
        ASSERT_TRUE(manager()->group_node(0, 1));
        ASSERT_TRUE(trigger()->set_trigger_level(2));
        ASSERT_TRUE(trigger()->set_trigger_level_basic_condition(1, false));
    }
    // What a handle answers for a row. partial is true when some but not all members of a group
    // are enabled, so it goes together with enabled.
    struct STATE {
        bool enabled;
        bool partial;
    };
    STATE storage(int row)
    {
        // Starts as true so that a false result proves the handle wrote it.
        bool partial = true;
        const bool enabled = RURU_NODE(manager(), row, -1).is_storage_enabled(&partial);
        return {enabled, partial};
    }
    // The level decides which enables count: a trigger level looks at the capture type, a
    // storage-qualifier level at the storage-qualifier inputs.
    STATE triggered(int row, int level)
    {
        bool partial = true;
        const bool enabled = RURU_NODE(manager(), row, -1).is_trigger_enabled(&partial, level);
        return {enabled, partial};
    }
};

// A group row is enabled as soon as one member is, and partial until all are. With d[1] on DATA
// and d[0] on TRIGGER, one of two is trigger enabled, so the group gives true and true; once d[1]
// is DATA_AND_TRIGGER it gives true and false.
TEST_F(NodeHandleTest, GroupRowsAnswerForTheirMembers)
{
    EXPECT_EQ(RURU_NODE(manager(), 1, -1).get_name(), QStringLiteral("d[1]"));
    // The list has rows 0 to 3. A handle for a missing row can still be made and answers with an
    // empty name.
    EXPECT_EQ(RURU_NODE(manager(), 9, -1).get_name(), QString());
    struct Case {
        const char* name;
        bool sq_d1, sq_d0;
        SDR_DATA_WIRE_CAPTURE_TYPE capture_d1, capture_d0;
        STATE storage_group, trigger_group, sq_level_group;
    };
    const Case cases[] = {
        {"nothing enabled", false, false, SDR_CAPTURE_DATA, SDR_CAPTURE_NONE, {false, false}, {false, false},
         {false, false}},
        {"one member of each", true, false, SDR_CAPTURE_DATA, SDR_CAPTURE_TRIGGER, {true, true}, {true, true},
         {true, true}},
        {"every member", true, true, SDR_CAPTURE_DATA_AND_TRIGGER, SDR_CAPTURE_TRIGGER, {true, false},
         {true, false}, {true, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(trigger()->set_node_storage_qualifier_type(1, c.sq_d1));
        ASSERT_TRUE(trigger()->set_node_storage_qualifier_type(2, c.sq_d0));
        ASSERT_TRUE(trigger()->set_capture_type(1, c.capture_d1));
        ASSERT_TRUE(trigger()->set_capture_type(2, c.capture_d0));
        const STATE s = storage(0);
        EXPECT_EQ(s.enabled, c.storage_group.enabled);
        EXPECT_EQ(s.partial, c.storage_group.partial);
        const STATE t = triggered(0, 0);
        EXPECT_EQ(t.enabled, c.trigger_group.enabled);
        EXPECT_EQ(t.partial, c.trigger_group.partial);
        const STATE q = triggered(0, -2);  // storage-qualifier levels ask for the inputs
        EXPECT_EQ(q.enabled, c.sq_level_group.enabled);
        EXPECT_EQ(q.partial, c.sq_level_group.partial);
        // Member rows answer for themselves and are never partial.
        EXPECT_EQ(storage(2).enabled, c.sq_d0);
        EXPECT_FALSE(storage(2).partial);
    }
}

// An advanced level takes post-fitting nodes when incremental compilation is off and no nodes when
// it is on. Row 2 is d[0], row 3 is x, and group row 0 follows its members.
TEST_F(NodeHandleTest, AdvancedLevelsTapPostFittingNodesOnlyWithoutIncrementalCompilation)
{
    struct Case {
        const char* incremental;
        int level;
        bool pre_synthesis_member, post_fitting_node;
    };
    const Case cases[] = {
        {"off", 0, true, true},  // a basic level takes every trigger-enabled node
        {"off", 1, false, true},
        {"on", 1, false, false},
        {"on", -4, true, true},  // the plain enable, whatever the level uses
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("incremental ") + c.incremental + ", level " + std::to_string(c.level));
        // The option belongs to the loaded design, so each case loads it anew. The rows from SetUp
        // are still there afterwards, as the checks below read them.
        host_test::unload_design();
        // An ASSERT that fails inside load() returns from load() alone; the wrapper makes this
        // test stop too.
        ASSERT_NO_FATAL_FAILURE(load("reg x\n", std::string(" incremental=") + c.incremental));
        ASSERT_EQ(manager()->is_incremental_compile(), std::string(c.incremental) == "on");
        EXPECT_EQ(triggered(2, c.level).enabled, c.pre_synthesis_member);
        EXPECT_EQ(triggered(3, c.level).enabled, c.post_fitting_node);
        EXPECT_EQ(triggered(0, c.level).enabled, c.pre_synthesis_member);
    }
}

// The invalid mark is stored on row 1 of the trigger's list. In the Data tab a is row 0, and using
// that index unchanged in the trigger's list would give the mark of t, which is false.
TEST_F(NodeListTest, InvalidMarkOfADataRowComesFromTheTriggerList)
{
    add_nodes({"t", "a"});
    ASSERT_TRUE(trigger()->set_capture_type(0, SDR_CAPTURE_TRIGGER));
    ASSERT_TRUE(trigger()->set_node_invalid(1, true));
    m_frame->get_layout_widget()->update_instance_tabs();
    QTabWidget* tabs = m_frame->get_layout_widget()->get_data_setup_tab_widget(-1);
    tabs->setCurrentIndex(1);
    EXPECT_FALSE(manager()->is_node_invalid(0));
    EXPECT_TRUE(manager()->is_node_invalid(1));
    tabs->setCurrentIndex(0);  // Data: row 0 is a
    EXPECT_TRUE(manager()->is_node_invalid(0));
}

// Storage-qualifier mode hides nodes without a storage-qualifier enable, and advanced mode hides
// nodes without a trigger enable. A group row is hidden only if all its members are. Row -1 asks
// about the list as a whole, which counts as hidden when it has nodes and every one is hidden.
TEST_F(NodeListTest, HiddenRowsInStorageQualifierAndAdvancedModes)
{
    // An empty list has nothing to hide, so the answer for -1 is false here and turns true once
    // nodes without the enable are added.
    EXPECT_FALSE(manager()->is_node_hidden_in_storage_qualifier_mode(-1));
    EXPECT_FALSE(manager()->is_node_hidden_in_advanced_mode(-1));
    add_nodes({"d[1]", "d[0]", "x"});
    ASSERT_TRUE(manager()->group_node(0, 1));
    // Rows: d{d[1] d[0]} x.
    EXPECT_TRUE(manager()->is_node_hidden_in_storage_qualifier_mode(-1));
    // Enabling d[0] alone brings back its own row, its group row and the list as a whole; d[1] and
    // x stay hidden.
    ASSERT_TRUE(trigger()->set_node_storage_qualifier_type(2, true));
    EXPECT_FALSE(manager()->is_node_hidden_in_storage_qualifier_mode(0));  // partly enabled
    EXPECT_TRUE(manager()->is_node_hidden_in_storage_qualifier_mode(1));
    EXPECT_FALSE(manager()->is_node_hidden_in_storage_qualifier_mode(2));
    EXPECT_TRUE(manager()->is_node_hidden_in_storage_qualifier_mode(3));
    EXPECT_FALSE(manager()->is_node_hidden_in_storage_qualifier_mode(-1));

    EXPECT_FALSE(manager()->is_node_hidden_in_advanced_mode(-1));
    // DATA takes the trigger enable away from all three nodes. Row 0 is skipped because it is the
    // group.
    for (int row : {1, 2, 3})
        ASSERT_TRUE(trigger()->set_capture_type(row, SDR_CAPTURE_DATA));
    EXPECT_TRUE(manager()->is_node_hidden_in_advanced_mode(-1));
    ASSERT_TRUE(trigger()->set_capture_type(1, SDR_CAPTURE_TRIGGER));
    EXPECT_FALSE(manager()->is_node_hidden_in_advanced_mode(0));
    EXPECT_TRUE(manager()->is_node_hidden_in_advanced_mode(2));
}

// A row is exactly one of standalone, group or member. The parent and child queries agree with the
// group and member ones, and x has no children.
TEST_F(NodeListTest, RowKindsAndChildren)
{
    add_nodes({"d[1]", "d[0]", "x"});
    ASSERT_TRUE(manager()->group_node(0, 1));
    struct Case { int row; bool standalone, group, member, first, last; };
    const Case cases[] = {
        {0, false, true, false, false, false},
        {1, false, false, true, true, false},
        {2, false, false, true, false, true},
        {3, true, false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        EXPECT_EQ(manager()->is_standalone_node(c.row), c.standalone);
        EXPECT_EQ(manager()->is_group_node(c.row), c.group);
        EXPECT_EQ(manager()->is_group_member(c.row), c.member);
        EXPECT_EQ(manager()->is_first_group_member(c.row), c.first);
        EXPECT_EQ(manager()->is_last_group_member(c.row), c.last);
        EXPECT_EQ(manager()->is_parent_item(c.row, 0), c.group);
        EXPECT_EQ(manager()->is_child_item(c.row, 0), c.member);
    }
    EXPECT_EQ(manager()->get_child_item_count(0, 0), 2);
    EXPECT_EQ(manager()->get_child_item_count(3, 0), 0);
}

TEST_F(NodeListTest, RenamesAndDeletes)
{
    add_nodes({"a", "b"});
    take_hints();
    // A null name is refused for a node and for a group, and neither call raises a hint.
    EXPECT_FALSE(manager()->rename_node(0, QString()));
    EXPECT_FALSE(manager()->rename_group(0, QString()));
    EXPECT_TRUE(take_hints().empty());
    EXPECT_TRUE(manager()->rename_node(0, QStringLiteral("c")));
    EXPECT_EQ(node_rows(trigger()), "c b");
    std::vector<unsigned> hints = take_hints();
    ASSERT_FALSE(hints.empty());
    // A rename may raise several hints; just the last one is fixed here.
    EXPECT_EQ(hints.back(), 0x24000012u);

    // In lock mode 0 only post-fitting nodes go.
    ASSERT_TRUE(manager()->set_node_tap_mode(1, SDR_TAP_POST_FITTING));
    // Both allocations are set to the number of nodes, 2, before the lock mode is changed, and the
    // assertion on get_lock_mode confirms that the mode was taken.
    ASSERT_TRUE(manager()->set_data_nodes_allocated(2, -1));
    ASSERT_TRUE(manager()->set_trigger_nodes_allocated(2, -1));
    manager()->set_lock_mode(RURU_LOCK_MODE_ALLOW_INCREMENTAL, false);
    ASSERT_EQ(manager()->get_lock_mode(false), RURU_LOCK_MODE_ALLOW_INCREMENTAL);
    EXPECT_FALSE(manager()->is_node_deletable(0));
    EXPECT_TRUE(manager()->is_node_deletable(1));
    manager()->set_lock_mode(RURU_LOCK_MODE_ALLOW_ALL, false);
    EXPECT_TRUE(manager()->is_node_deletable(0));

    // The overload with rows takes a first and last row and returns how many were deleted; the one
    // with a name returns whether it found the node.
    EXPECT_EQ(manager()->delete_node(0, 0), 1);
    EXPECT_FALSE(manager()->delete_node(QStringLiteral("none")));
    EXPECT_TRUE(manager()->delete_node(QStringLiteral("b")));
    EXPECT_EQ(node_rows(trigger()), "");
}

// The reported filter depends on more than the flag. Under ALLOW_INCREMENTAL it is off even with
// the flag set; under ALLOW_ALL it is on even with the flag clear, because this design is loaded
// with incremental compilation off.
TEST_F(NodeListTest, PreSynthesisFilterByFlagAndLockMode)
{
    ASSERT_NO_FATAL_FAILURE(load("reg a\n", " incremental=off"));
    add_nodes({"a"});
    ASSERT_TRUE(manager()->set_data_nodes_allocated(1, -1));
    ASSERT_TRUE(manager()->set_trigger_nodes_allocated(1, -1));
    struct Case { bool flag; RURU_LOCK_MODE lock; bool expected; };
    const Case cases[] = {
        {true, RURU_LOCK_MODE_ALLOW_ALL, true},
        {false, RURU_LOCK_MODE_ALLOW_ALL, true},  // without incremental compilation the flag counts as on
        {true, RURU_LOCK_MODE_ALLOW_INCREMENTAL, false},
        {false, RURU_LOCK_MODE_ALLOW_INCREMENTAL, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.flag) + " " + std::to_string(c.lock));
        manager()->set_lock_mode(c.lock, false);
        manager()->set_using_pre_synthesis_filter(c.flag);
        EXPECT_EQ(manager()->is_using_pre_synthesis_filter(), c.expected);
    }
}

// The copy goes to the data list alone, so a appears there twice while the trigger's list keeps
// two rows. A name that is not in the list is refused.
TEST_F(NodeListTest, PluginDataNodeIsCopiedToTheEndOfTheDataList)
{
    add_nodes({"a", "b"});
    EXPECT_TRUE(manager()->insert_plugin_data_node(QStringLiteral("a")));
    EXPECT_EQ(node_rows(signals_list()), "a b a");
    EXPECT_EQ(node_rows(trigger()), "a b");
    EXPECT_FALSE(manager()->insert_plugin_data_node(QStringLiteral("none")));
}

// Each edit is one undo step; undoing it gives back the setup exactly as it was.
TEST_F(NodeListTest, EveryEditIsOneUndoStep)
{
    // The bus e is not among the starting rows, so the edits that insert it have something new to
    // add.
    ASSERT_NO_FATAL_FAILURE(load("reg d[3:0]\nreg x\nreg y\nreg e[1:0]\n"));
    manager()->set_using_pre_synthesis_filter(true);
    struct Edit {
        const char* name;
        // Results of the calls are not checked here; the loop proves that the edit did something
        // by comparing the session text.
        std::function<void(RURU_TX_MANAGER*)> run;
    };
    // Rows at the start of each edit: d{d[3] d[2] d[1] d[0]} x y.
    const Edit edits[] = {
        {"insert a bus by name", [](RURU_TX_MANAGER* m) { m->insert_node(QStringLiteral("e"), SDR_TAP_PRE_SYNTHESIS); }},
        {"group", [](RURU_TX_MANAGER* m) { m->group_node(5, 6); }},
        {"ungroup", [](RURU_TX_MANAGER* m) { m->ungroup_node(0); }},
        {"move rows", [](RURU_TX_MANAGER* m) { m->move_before_node(5, 5, 0, false); }},
        {"copy rows", [](RURU_TX_MANAGER* m) { m->copy_before_node(0, 0, 7, false); }},
        {"delete the bus", [](RURU_TX_MANAGER* m) { m->delete_node(0, 0); }},
        {"condition on the bus", [](RURU_TX_MANAGER* m) { m->set_trigger(0, 0, SDR_COND_FALLING_EDGE, -1); }},
        {"capture type", [](RURU_TX_MANAGER* m) { m->toggle_data(5); }},
        {"rename", [](RURU_TX_MANAGER* m) { m->rename_node(5, QStringLiteral("z")); }},
        {"rename the bus", [](RURU_TX_MANAGER* m) { m->rename_group(0, QStringLiteral("bus")); }},
        {"alias", [](RURU_TX_MANAGER* m) { m->set_node_alias(6, QStringLiteral("why")); }},
        {"condition on a member", [](RURU_TX_MANAGER* m) { m->set_trigger(2, -1, SDR_COND_HIGH, -1); }},
        {"trigger enable", [](RURU_TX_MANAGER* m) { m->toggle_trigger(6); }},
        {"bit order and radix of the bus",
         [](RURU_TX_MANAGER* m) {
             // Two calls inside one begin_edit and end_edit pair, which must still count as a
             // single undo step.
             m->set_node_lsb_to_msb(0, true);
             m->set_node_group_display_type(0, SDR_GTYPE_OCTAL);
         }},
        {"finder selection",
         [](RURU_TX_MANAGER* m) {
             m->insert_nodes({AFCQ_INSTANCE_NAME(QStringLiteral("top|e"), 1, 0x10, 1, 0)});
         }},
        {"state-machine group",
         [](RURU_TX_MANAGER* m) { m->insert_nodes(QStringLiteral("st"), {"s.A", "s.B"}, SDR_TAP_PRE_SYNTHESIS, false); }},
    };
    begin_edit();
    ASSERT_TRUE(manager()->insert_node(QStringLiteral("d"), SDR_TAP_PRE_SYNTHESIS));
    ASSERT_TRUE(manager()->insert_node(QStringLiteral("x"), SDR_TAP_PRE_SYNTHESIS));
    ASSERT_TRUE(manager()->insert_node(QStringLiteral("y"), SDR_TAP_PRE_SYNTHESIS));
    end_edit();
    // The edits rely on these indexes: d is 0, its members 1 to 4, x is 5 and y is 6. The copy
    // edit names row 7, one past the last row, as its target.
    ASSERT_EQ(node_rows(trigger()), "d{d[3] d[2] d[1] d[0]} x y");
    for (const Edit& e : edits) {
        SCOPED_TRACE(e.name);
        const std::string before = host_test::canonical_text(manager()->get_tx_session());
        const std::string trigger_rows = node_rows(trigger());
        const std::string data_rows = node_rows(signals_list());
        const int depth = host_test::undo_depth(manager()->get_tx_instance());
        begin_edit();
        e.run(manager());
        end_edit();
        // Without this check an edit that changed nothing would pass the comparison after the
        // undo.
        EXPECT_NE(host_test::canonical_text(manager()->get_tx_session()), before);
        EXPECT_EQ(host_test::undo_depth(manager()->get_tx_instance()), depth + 1);
        // The undo is also what returns the rows to the starting layout, so each later edit in the
        // table can count on the same indexes.
        manager()->on_edit_undo();
        EXPECT_EQ(host_test::canonical_text(manager()->get_tx_session()), before);
        // The lists are compared as well as the session text, so that rows left out of step with
        // the session after an undo are noticed.
        EXPECT_EQ(node_rows(trigger()), trigger_rows);
        EXPECT_EQ(node_rows(signals_list()), data_rows);
    }
}

}  // namespace
