// Node-list commands of the view that change which rows exist and what they are called:
// grouping, ungrouping, deletion, aliases, the enable rule under the incremental-route lock,
// and the locate commands.

#include "view_fixture.h"

#include "afcq_dialog.h"
#include "host_test.h"
#include "msg_location.h"
#include "ruru_frame_wnd.h"
#include "ruru_node.h"
#include "ruru_tx_manager.h"

#include <QAction>
#include <QFileInfo>
#include <QMenu>

#include <algorithm>

namespace {

std::string node(const std::string& name, const std::string& attrs = "")
{
    return "<row name=\"" + name + "\" type=\"16\" " + attrs + "/>";
}

std::string group(const std::string& name, int members, const std::string& attrs = "",
                  const std::string& member_attrs = "")
{
    const std::string gtype = attrs.find("gtype") == std::string::npos ? "gtype=\"5\" " : "";
    // A group shown by a plug-in carries its binding, as the editor makes it.
    const bool plugin = attrs.find("gtype=\"12\"") != std::string::npos;
    std::string rows = "<row name=\"" + name + "\" kind=\"1\" " + gtype + attrs
                       + (plugin ? "><plugin name=\"p\" table=\"t\"/></row>" : "/>");
    for (int m = members - 1; m >= 0; --m)
        rows += "<row name=\"" + name + "[" + std::to_string(m) + "]\" kind=\"" + (m == 0 ? "4" : "3")
                + "\" type=\"16\" " + member_attrs + "/>";
    return rows;
}

// Rows n0..n(count-1), stand-alone.
std::string nodes(int count)
{
    std::string rows;
    for (int i = 0; i < count; ++i)
        rows += node("n" + std::to_string(i));
    return rows;
}

class ViewNodesTest : public ViewFixture {
protected:
    void open_rows(const std::string& rows, const std::string& set_attrs = "depth=\"128\"")
    {
        SETUP_INSTANCE instance;
        instance.rows = rows;
        instance.signal_set_attrs = set_attrs;
        open(write_setup("nodes.lmx", {instance}));
        show_tab(1);
        manager()->set_lock_mode(RURU_LOCK_MODE_ALLOW_ALL, false);
    }
    void select(std::initializer_list<int> rows)
    {
        view()->select_all_items(false);
        for (int row : rows)
            view()->select_item(row, true);
    }
    bool focus_view()
    {
        view()->window()->show();
        view()->window()->activateWindow();
        view()->setFocus(Qt::OtherFocusReason);
        process();
        return view()->hasFocus();
    }
    // The rows as "name:kind" in list order.
    std::vector<std::string> list() const
    {
        std::vector<std::string> rows;
        for (int i = 0; i < manager()->get_node_count(-1); ++i) {
            const RURU_NODE n(manager(), i, -1);
            rows.push_back(std::string(n.get_name()) + ":" + std::to_string(int(n.get_parent())));
        }
        return rows;
    }
    int undo_depth() const { return host_test::undo_depth(manager()->get_tx_instance()); }
    std::vector<int> selected() const
    {
        std::vector<int> rows;
        for (int i = 0; i < manager()->get_node_count(-1); ++i)
            if (view()->is_item_selected(i))
                rows.push_back(i);
        return rows;
    }
};

using ROWS = std::vector<std::string>;

// ---- Group ----

TEST_F(ViewNodesTest, GroupingRowsTwoFiveAndSixMovesThemBehindRowTwoAndGroupsThem)
{
    open_rows(nodes(8));
    select({2, 5, 6});
    ASSERT_TRUE(view()->on_update_node_group());
    const int depth = undo_depth();
    view()->on_node_group();
    // The new group row takes the first member's name (the host's choice).
    EXPECT_EQ(list(), (ROWS{"n0:0", "n1:0", "n2:1", "n2:3", "n5:3", "n6:4", "n3:0", "n4:0", "n7:0"}));
    EXPECT_EQ(undo_depth(), depth + 1);
    EXPECT_TRUE(selected().empty());
    EXPECT_EQ(take_hints().back(), 0x20000001u);
    // One Undo puts the rows back.
    manager()->on_edit_undo();
    EXPECT_EQ(list(), (ROWS{"n0:0", "n1:0", "n2:0", "n3:0", "n4:0", "n5:0", "n6:0", "n7:0"}));
}

TEST_F(ViewNodesTest, GroupIsAvailableOnlyForStandaloneRowsOutsideAdvancedTabs)
{
    open_rows(node("a") + group("g", 2) + node("z"));
    struct CASE {
        const char* name;
        std::vector<int> rows;
        bool available;
    };
    const CASE cases[] = {
        {"nothing selected", {}, false},
        {"two stand-alone rows", {0, 4}, true},
        {"with a group row", {0, 1}, false},
        {"with a member", {0, 2}, false},
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.name);
        view()->select_all_items(false);
        for (int row : c.rows)
            view()->select_item(row, true);
        EXPECT_EQ(view()->on_update_node_group(), c.available);
    }
}

// ---- Ungroup ----

TEST_F(ViewNodesTest, UngroupDissolvesEverySelectedBusAndLeavesTheMembersInPlace)
{
    open_rows(group("g", 2) + node("a") + group("h", 3));
    select({0, 4});
    ASSERT_TRUE(view()->on_update_node_ungroup());
    view()->on_node_ungroup();
    EXPECT_EQ(list(), (ROWS{"g[1]:0", "g[0]:0", "a:0", "h[2]:0", "h[1]:0", "h[0]:0"}));
    EXPECT_TRUE(selected().empty());
    EXPECT_EQ(take_hints().back(), 0x20000001u);
}

TEST_F(ViewNodesTest, AnUngroupThatChangesNothingSendsNoHintAndKeepsTheSelection)
{
    open_rows(group("g", 2) + node("a"));
    select({0, 3});
    // The group is gone from the host's list behind the view's back: the ungroup fails.
    ASSERT_TRUE(view()->on_update_node_ungroup());
    SDR_TX_SIGNAL_NODES* rows = manager()->get_nodes(-1);
    ASSERT_TRUE(rows->ungroup_node(0));
    ASSERT_TRUE(rows->group_node(0, 0, 0));  // a new group of g[1] alone, at row 0
    select({1});                              // g[1] is a member now: nothing to ungroup
    take_hints();
    view()->on_node_ungroup();
    EXPECT_TRUE(take_hints().empty());
    EXPECT_EQ(selected(), (std::vector<int>{1}));
}

// ---- Delete ----

TEST_F(ViewNodesTest, DeleteTakesWholeGroupsAndShiftedRuns)
{
    struct CASE {
        const char* name;
        std::string rows;
        std::vector<int> selected;
        ROWS left;
    };
    const CASE cases[] = {
        {"first and last member take the group", node("a") + group("g", 3) + node("z"), {2, 4},
         {"a:0", "z:0"}},
        {"one member alone stays a member's deletion", node("a") + group("g", 3) + node("z"), {3},
         {"a:0", "g:1", "g[2]:3", "g[0]:4", "z:0"}},
        {"the only member takes its group", node("a") + group("g", 1) + node("z"), {2}, {"a:0", "z:0"}},
        {"the group row takes its members", group("g", 2) + node("z"), {0}, {"z:0"}},
        {"two runs at shifted positions", nodes(7), {1, 2, 4, 5}, {"n0:0", "n3:0", "n6:0"}},
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.name);
        open_rows(c.rows);
        ASSERT_TRUE(focus_view());
        view()->select_all_items(false);
        for (int row : c.selected)
            view()->select_item(row, true);
        const int depth = undo_depth();
        take_hints();
        view()->on_edit_delete();
        EXPECT_EQ(list(), c.left);
        EXPECT_EQ(undo_depth(), depth + 1);
        EXPECT_TRUE(selected().empty());
        const std::vector<unsigned> hints = take_hints();
        EXPECT_NE(std::find(hints.begin(), hints.end(), 0x20000007u), hints.end());
    }
}

TEST_F(ViewNodesTest, DeleteTakesAGroupOnlyForItsOwnFirstAndLastMember)
{
    // g, h and k of two members: rows g 0, g[1] 1, g[0] 2, h 3, h[1] 4, h[0] 5, k 6, k[1] 7, k[0] 8.
    const std::string three = group("g", 2) + group("h", 2) + group("k", 2);
    struct CASE {
        const char* name;
        std::string rows;
        std::vector<int> selected;
        ROWS left;
    };
    const CASE cases[] = {
        {"first member of one group, last of the next", node("a") + group("g", 3) + group("h", 3) + node("z"),
         {2, 8},
         {"a:0", "g:1", "g[1]:3", "g[0]:4", "h:1", "h[2]:3", "h[1]:4", "z:0"}},
        {"first, last, last of three groups", three, {1, 5, 8},
         {"g:1", "g[0]:4", "h:1", "h[1]:4", "k:1", "k[1]:4"}},
        {"first, first, last of three groups", three, {1, 4, 8},
         {"g:1", "g[0]:4", "h:1", "h[0]:4", "k:1", "k[1]:4"}},
        {"first of one group, first and last of the next", three, {1, 4, 5},
         {"g:1", "g[0]:4", "k:1", "k[1]:3", "k[0]:4"}},
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.name);
        open_rows(c.rows);
        ASSERT_TRUE(focus_view());
        view()->select_all_items(false);
        for (int row : c.selected)
            view()->select_item(row, true);
        view()->on_edit_delete();
        EXPECT_EQ(list(), c.left);
    }
}

TEST_F(ViewNodesTest, DeleteExcludesMembersOfPlugInBusesWithOneMessage)
{
    open_rows(group("p", 2, "gtype=\"12\"") + node("a"));
    ASSERT_TRUE(focus_view());
    select({1, 3});
    view()->on_edit_delete();
    EXPECT_EQ(list(), (ROWS{"p:1", "p[1]:3", "p[0]:4"}));
    int boxes = 0;
    for (const host_test::MESSAGE_RECORD& m : host_test::messages())
        if (m.text.find("excluded from this operation") != std::string::npos)
            ++boxes;
    EXPECT_EQ(boxes, 1);
}

TEST_F(ViewNodesTest, DeleteDoesNothingWithoutTheFocus)
{
    open_rows(nodes(3));
    select({1});
    view()->clearFocus();
    view()->on_edit_delete();
    EXPECT_EQ(list().size(), 3u);
}

TEST_F(ViewNodesTest, DeleteUnderTheLocksFollowsTheTapModes)
{
    // n1 and n3 are marked for incremental routing, n2 and n4 are not.
    const std::string rows = node("n0") + node("n1", "tap=\"2\"") + node("n2") + node("n3", "tap=\"2\"") + node("n4");
    struct CASE {
        const char* name;
        RURU_LOCK_MODE lock;
        std::vector<int> selected;
        bool available;
        ROWS left;
    };
    const CASE cases[] = {
        {"all changes", RURU_LOCK_MODE_ALLOW_ALL, {1, 2}, true, {"n0:0", "n3:0", "n4:0"}},
        {"trigger changes only", RURU_LOCK_MODE_ALLOW_TRIGGER, {1, 2}, false,
         {"n0:0", "n1:0", "n2:0", "n3:0", "n4:0"}},
        // A range ends at the protected row after a deletable one.
        {"incremental only", RURU_LOCK_MODE_ALLOW_INCREMENTAL, {1, 2, 3}, true, {"n0:0", "n2:0", "n4:0"}},
        {"incremental only, protected rows", RURU_LOCK_MODE_ALLOW_INCREMENTAL, {2, 4}, false,
         {"n0:0", "n1:0", "n2:0", "n3:0", "n4:0"}},
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.name);
        // Incremental route changes need allocated nodes.
        open_rows(rows, "depth=\"128\" reserved_data=\"8\" reserved_trigger=\"8\"");
        manager()->set_lock_mode(c.lock, false);
        ASSERT_EQ(manager()->get_lock_mode(false), c.lock);
        ASSERT_TRUE(focus_view());
        view()->select_all_items(false);
        for (int row : c.selected)
            view()->select_item(row, true);
        EXPECT_EQ(view()->on_update_edit_delete(), c.available);
        view()->on_edit_delete();  // as the shortcut would
        EXPECT_EQ(list(), c.left);
    }
}

TEST_F(ViewNodesTest, NoCommandEditsTheListUnderTheLockOrDuringAnAcquisition)
{
    struct CASE {
        const char* name;
        RURU_LOCK_MODE lock;
        bool acquiring;
    };
    const CASE cases[] = {
        {"trigger changes only", RURU_LOCK_MODE_ALLOW_TRIGGER, false},
        {"acquiring", RURU_LOCK_MODE_ALLOW_ALL, true},
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.name);
        open_rows(node("a", "alias=\"x\"") + group("g", 2) + node("z"));
        ASSERT_TRUE(focus_view());
        manager()->set_lock_mode(c.lock, false);
        manager()->set_instance_acq_state(-1, c.acquiring ? 0x2000 : 0);
        const ROWS before = list();
        const int depth = undo_depth();
        select({0, 4});
        view()->on_node_group();
        select({1});
        view()->on_node_ungroup();
        select({0, 1});
        view()->on_edit_delete();
        EXPECT_EQ(list(), before);
        EXPECT_EQ(undo_depth(), depth);
        // An alias only labels its row: no lock guards it.
        view()->on_node_remove_alias();
        QString alias = QStringLiteral("?");
        manager()->get_node_alias(0, &alias);
        EXPECT_TRUE(alias.isEmpty());
        manager()->set_instance_acq_state(-1, 0);
    }
}

// ---- Aliases and rename ----

TEST_F(ViewNodesTest, RemoveAliasClearsEverySelectedAliasWithoutAHint)
{
    open_rows(node("a", "alias=\"x\"") + node("b", "alias=\"y\"") + node("c"));
    select({2});
    EXPECT_FALSE(view()->on_update_node_remove_alias());
    select({0, 1, 2});
    ASSERT_TRUE(view()->on_update_node_remove_alias());
    take_hints();
    view()->on_node_remove_alias();
    for (int i : {0, 1}) {
        QString alias = QStringLiteral("?");
        manager()->get_node_alias(i, &alias);
        EXPECT_TRUE(alias.isEmpty()) << i;
    }
    for (unsigned hint : take_hints())
        EXPECT_NE(hint & 0x20000000u, 0x20000000u) << std::hex << hint;
}

TEST_F(ViewNodesTest, SetAliasAndRenameRecordTheEditRow)
{
    open_rows(nodes(4));
    select({2});
    EXPECT_TRUE(view()->on_update_node_set_alias());
    EXPECT_EQ(view()->get_edit_node(), 2);
    EXPECT_TRUE(view()->on_update_node_rename());
    EXPECT_EQ(view()->get_edit_node(), 2);
    select({1, 3});
    EXPECT_FALSE(view()->on_update_node_set_alias());
    EXPECT_EQ(view()->get_edit_node(), 3);  // the last one seen before the count stopped
    EXPECT_FALSE(view()->on_update_node_rename());
    EXPECT_EQ(view()->get_edit_node(), -1);
}

// ---- Enable cells under the incremental-route lock ----

TEST_F(ViewNodesTest, RerouteRuleFollowsLockTapModeColumnStateAndFreeSlots)
{
    struct CASE {
        const char* name;
        RURU_LOCK_MODE lock;
        int node;           // 0: tap 0 both; 1: tap 2 both; 2: tap 2 data only; -1 none
        bool data_column;
        bool currently_on;
        bool free;          // a free data and trigger slot
        bool enabled;
    };
    const CASE cases[] = {
        {"all changes", RURU_LOCK_MODE_ALLOW_ALL, 0, true, true, false, true},
        {"trigger lock", RURU_LOCK_MODE_ALLOW_TRIGGER, 1, true, true, true, false},
        {"no node", RURU_LOCK_MODE_ALLOW_INCREMENTAL, -1, true, true, true, false},
        {"tap mode 0", RURU_LOCK_MODE_ALLOW_INCREMENTAL, 0, true, true, true, false},
        {"data off, triggering node", RURU_LOCK_MODE_ALLOW_INCREMENTAL, 1, true, true, false, true},
        {"data off, data-only node, no slot", RURU_LOCK_MODE_ALLOW_INCREMENTAL, 2, true, true, false, false},
        {"data off, data-only node, a slot", RURU_LOCK_MODE_ALLOW_INCREMENTAL, 2, true, true, true, true},
        {"data on, no slot", RURU_LOCK_MODE_ALLOW_INCREMENTAL, 1, true, false, false, false},
        {"data on, a slot", RURU_LOCK_MODE_ALLOW_INCREMENTAL, 1, true, false, true, true},
        {"trigger off, data node", RURU_LOCK_MODE_ALLOW_INCREMENTAL, 1, false, true, false, true},
        {"trigger on, no slot", RURU_LOCK_MODE_ALLOW_INCREMENTAL, 2, false, false, false, false},
        {"trigger on, a slot", RURU_LOCK_MODE_ALLOW_INCREMENTAL, 2, false, false, true, true},
    };
    const std::string rows = node("a", "capture=\"3\"") + node("b", "tap=\"2\" capture=\"3\"")
                             + node("c", "tap=\"2\" capture=\"1\"");
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.name);
        // Data used: 3, trigger used: 2.
        open_rows(rows, c.free ? "depth=\"128\" reserved_data=\"4\" reserved_trigger=\"3\""
                               : "depth=\"128\" reserved_data=\"3\" reserved_trigger=\"2\"");
        ASSERT_EQ(manager()->get_data_nodes_used(-1), 3);
        ASSERT_EQ(manager()->get_trigger_nodes_used(-1), 2);
        manager()->set_lock_mode(c.lock, false);
        EXPECT_EQ(view()->is_reroute_enabled(c.node, c.data_column, c.currently_on), c.enabled);
    }
}

// ---- Locate ----

class ViewLocateTest : public ViewNodesTest {
protected:
    void SetUp() override
    {
        ViewNodesTest::SetUp();
        ASSERT_TRUE(host_test::load_design_file(RURU_DEMO_DESIGN)) << host_test::design_error();
    }
    void TearDown() override
    {
        host_test::unload_design();
        ViewNodesTest::TearDown();
    }
    AFCQ_LOCATE_MENU* locate_menu() const { return m_frame->get_locate_menu(); }
    void mark_trace() { m_mark = host_test::trace().size(); }
    // The locate calls recorded since the mark.
    std::vector<std::string> locate_trace() const
    {
        std::vector<std::string> calls;
        const std::vector<std::string>& trace = host_test::trace();
        for (std::size_t i = m_mark; i < trace.size(); ++i)
            if (trace[i].rfind("qui_", 0) == 0 && trace[i].find("locate") != std::string::npos)
                calls.push_back(trace[i]);
        return calls;
    }
    std::size_t m_mark = 0;
};

TEST_F(ViewLocateTest, LocateMenuIsEnabledForOneKnownNodeOnly)
{
    open_rows(node("count[3]") + node("noise") + node("nowhere") + group("data", 2));
    ASSERT_TRUE(focus_view());
    struct CASE {
        const char* name;
        std::vector<int> rows;
        bool enabled;
    };
    const CASE cases[] = {
        {"one known node", {0}, true},
        {"two known nodes", {0, 1}, false},
        {"an unknown node", {2}, false},
        {"a group row", {3}, false},
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.name);
        view()->select_all_items(false);
        for (int row : c.rows)
            view()->select_item(row, true);
        mark_trace();
        emit locate_menu()->aboutToShow();
        EXPECT_EQ(locate_trace(), (std::vector<std::string>{c.enabled ? "qui_enable_locate_menu_actions 2"
                                                                      : "qui_enable_locate_menu_actions 4294967295"}));
        EXPECT_EQ(locate_menu()->get_design_file_action()->isEnabled(), c.enabled);
        EXPECT_EQ(host_test::hdb_outstanding("RURU_VIEW::on_update_locate"), 0);
    }
}

TEST_F(ViewLocateTest, LocateInAToolSendsTheKnownNodesOnce)
{
    open_rows(node("count[3]") + node("nowhere") + node("noise"));
    ASSERT_TRUE(focus_view());
    select({0, 1, 2});
    mark_trace();
    emit locate_menu()->locate_triggered(AFCQ_LOCATE_MENU::get_locate_target(4));
    const std::vector<std::string> calls = locate_trace();
    ASSERT_EQ(calls.size(), 1u);
    // Tool 4, the two nodes the design knows.
    EXPECT_EQ(calls[0].rfind("qui_locate 4 node ", 0), 0u) << calls[0];
    int located = 0;
    for (std::size_t at = calls[0].find(" node "); at != std::string::npos; at = calls[0].find(" node ", at + 1))
        ++located;
    EXPECT_EQ(located, 2) << calls[0];
    EXPECT_EQ(host_test::hdb_outstanding("RURU_VIEW::do_locate_triggered"), 0);

    // Nothing known: still one call, with an empty schema.
    select({1});
    mark_trace();
    emit locate_menu()->locate_triggered(AFCQ_LOCATE_MENU::get_locate_target(0));
    EXPECT_EQ(locate_trace(), (std::vector<std::string>{"qui_locate 0"}));  // tool 0, no node
}

TEST_F(ViewLocateTest, LocateInDesignFileOpensTheSourceOrTheEntitysSource)
{
    // count has a location of its own; noise and ctrl|flag have none and take their entity's.
    ASSERT_TRUE(host_test::load_design("brimlow-design 1\n"
                                       "project p revision=p family=Alpha incremental=off compiled=yes\n"
                                       "top top src=rtl/top.v:1\n"
                                       "input clk clock src=rtl/top.v:3\n"
                                       "reg count[7:0] counter from=0 step=1 src=rtl/top.v:20\n"
                                       "reg noise random seed=7\n"
                                       "instance ctrl unit=ctrl_unit src=rtl/ctrl.v:1\n"
                                       "reg ctrl|flag random seed=3\n"))
        << host_test::design_error();
    open_rows(node("count[3]") + node("nowhere") + node("noise") + node("ctrl|flag"));
    ASSERT_TRUE(focus_view());
    select({0, 1, 2, 3});
    mark_trace();
    locate_menu()->get_design_file_action()->trigger();
    EXPECT_EQ(locate_trace(), (std::vector<std::string>{"qui_locate_to_design_file rtl/top.v:20 count[3]",
                                                        "qui_locate_to_design_file rtl/top.v:1 noise",
                                                        "qui_locate_to_design_file rtl/ctrl.v:1 ctrl|flag"}));
    EXPECT_EQ(host_test::hdb_outstanding("RURU_VIEW::do_locate_in_design_file"), 0);
}

TEST_F(ViewLocateTest, DesignFileLocateOpensTheFileAtItsLine)
{
    QString opened;
    int at = 0;
    qui_set_design_file_opener([&](const QString& path, int line) {
        opened = path;
        at = line;
    });
    MSG_GEN_LOCATION_SCHEMA schema;
    schema.set_file_location("rtl/top.v:20");
    qui_locate_to_design_file(&schema, false);
    qui_set_design_file_opener(nullptr);
    EXPECT_TRUE(opened.endsWith(QStringLiteral("/rtl/top.v"))) << opened.toStdString();
    EXPECT_FALSE(QFileInfo(opened).isRelative());
    EXPECT_EQ(at, 20);
}

}  // namespace
