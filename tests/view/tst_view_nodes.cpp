// Node-list commands of the view that change which rows exist and what they are called:
// grouping, ungrouping, deletion, aliases, the enable rule under the incremental-route lock,
// and the locate commands.

#include "view_fixture.h"

#include "afcq_dialog.h"
#include "host_test.h"
#include "msg_location.h"
#include "node_rows.h"
#include "ruru_frame_wnd.h"
#include "ruru_node.h"
#include "ruru_tx_manager.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QHelpEvent>
#include <QMenu>
#include <QToolTip>

#include <algorithm>
#include <cstring>

namespace {

// attrs goes into the tag as it stands, so it must be complete name="value" pairs, and a name with
// XML special characters would break the row, as nothing here escapes them. With no kind attribute
// the row loads as stand-alone, which list() shows as ":0".
std::string node(const std::string& name, const std::string& attrs = "")
{
    return "<row name=\"" + name + "\" type=\"16\" " + attrs + "/>";
}

// Writes members + 1 rows: the group row, then the members with their index counting down, the
// last one marked kind 4 and the others kind 3. group("g", 2) gives g, g[1], g[0] with kinds 1, 3,
// 4. With one member there is no kind 3 row at all, because g[0] is first and last at once.
// member_attrs goes on every member, attrs on the group row alone.
std::string group(const std::string& name, int members, const std::string& attrs = "",
                  const std::string& member_attrs = "")
{
    // The default gtype is added only when attrs brings none, since XML does not allow the same
    // attribute twice in one element.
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

// A group of the named members, in that order; `conditions` gives each member's condition.
std::string bus(const std::string& name, std::initializer_list<const char*> members, const char* conditions = "")
{
    std::string rows = "<row name=\"" + name + "\" kind=\"1\" gtype=\"5\"/>";
    // left counts the members still to be written, so the current index is members.size() - left,
    // and it has to be taken before --left in the row text below. The member that brings left to 0
    // gets kind 4. A conditions string shorter than the list leaves the remaining members without
    // a cond attribute.
    std::size_t left = members.size();
    for (const char* member : members) {
        const std::size_t at = members.size() - left;
        const std::string cond = at < std::strlen(conditions) ? std::string("cond=\"") + conditions[at] + "\"" : "";
        rows += "<row name=\"" + std::string(member) + "\" kind=\"" + (--left == 0 ? "4" : "3")
                + "\" type=\"16\" " + cond + "/>";
    }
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

// Row numbers in these tests are positions in the node list, where a group row and each of its
// members take one position. For node("a") + group("g", 2) + node("z") they are a 0, g 1, g[1] 2,
// g[0] 3, z 4. After a command that adds or removes a group row, the positions behind it have
// shifted.
class ViewNodesTest : public ViewFixture {
protected:
    // Table-driven tests call this once per case, so that no case sees the edits of the one
    // before. The lock is set to allow everything as the last step; a test of another lock mode
    // has to set it after this call.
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
        // Clearing first makes the selection exactly the given rows, since select_item with true
        // only adds to what is selected.
        view()->select_all_items(false);
        for (int row : rows)
            view()->select_item(row, true);
    }
    bool focus_view()
    {
        // A widget can hold the keyboard focus only in an active window, so the window is shown
        // and activated before setFocus, and process() lets the resulting events arrive.
        // on_edit_delete does nothing without the focus, so callers assert the result; otherwise a
        // delete that never ran could pass for one that was refused.
        view()->window()->show();
        view()->window()->activateWindow();
        view()->setFocus(Qt::OtherFocusReason);
        process();
        return view()->hasFocus();
    }
    // The rows as "name:kind" in list order.
    std::vector<std::string> list() const
    {
        // The kinds that appear in the expected lists are 0 for a stand-alone row, 1 for a group
        // row, 3 for a member and 4 for the last member of its group.
        std::vector<std::string> rows;
        for (int i = 0; i < manager()->get_node_count(-1); ++i) {
            const RURU_NODE n(manager(), i, -1);
            rows.push_back(std::string(n.get_name()) + ":" + std::to_string(int(n.get_parent())));
        }
        return rows;
    }
    int undo_depth() const { return host_test::undo_depth(manager()->get_tx_instance()); }
    // The rows as "g{a b} c": each member inside its group's braces.
    std::string grouping() const { return node_rows(manager()->get_nodes(-1)); }
    // A right click on a node row's name, then a click on the entry of the menu it opens.
    void choose(int node, const QString& entry)
    {
        QRect cell;
        // get_item_rect counts three items ahead of the first node row, so node row n is item n +
        // 3, while select_item and is_item_selected take n itself. The ASSERT macros leave only
        // this helper when they fail: the failure is recorded, but the calling test goes on.
        ASSERT_TRUE(view()->get_item_rect(3 + node, 2, &cell));
        const QPoint at = cell.center();
        // The pointer position is set for the time of the event alone. sendEvent returns after the
        // handler has run, so the position can be cleared right behind it and does not affect
        // later steps.
        host_test::set_cursor_pos(view()->mapToGlobal(at).x(), view()->mapToGlobal(at).y());
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, view()->mapToGlobal(at));
        QCoreApplication::sendEvent(view(), &event);
        host_test::clear_cursor_pos();
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        QAction* chosen = nullptr;
        // The ampersands that mark keyboard mnemonics are taken out before comparing, so callers
        // pass the plain text. text() returns a copy, so the entry itself is not changed.
        for (QAction* action : menu->actions())
            if (action->text().remove(QLatin1Char('&')) == entry)
                chosen = action;
        ASSERT_NE(chosen, nullptr) << entry.toStdString();
        // The click closes the menu, the focus goes back to the view, then the entry acts.
        menu->close();
        ASSERT_TRUE(focus_view());
        // Emitting the signal again makes the menu's handlers work out the enabled states anew,
        // now that the view has the focus. The check that follows matters because a disabled
        // QAction ignores trigger(), and the command would then silently not run.
        emit menu->aboutToShow();
        ASSERT_TRUE(chosen->isEnabled()) << entry.toStdString();
        chosen->trigger();
        process();
    }
    // What the pointer resting on a cell of a node row shows.
    QString tooltip(int node, int column)
    {
        // A cell that cannot be found gives a text of its own, so it is not mistaken for a cell
        // without a tooltip, for which QToolTip::text() is empty.
        QRect cell;
        if (!view()->get_item_rect(3 + node, column, &cell))
            return QStringLiteral("(no cell)");
        QHelpEvent event(QEvent::ToolTip, cell.center(), view()->mapToGlobal(cell.center()));
        QCoreApplication::sendEvent(view(), &event);
        return QToolTip::text();
    }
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
    // n2 stays where it is and n5 and n6 move up behind it, which pushes n3 and n4 down. The group
    // row then goes in at position 2, so eight rows become nine. The move and the grouping must
    // count as one undo step, hence depth + 1 and a single Undo below.
    select({2, 5, 6});
    ASSERT_TRUE(view()->on_update_node_group());
    const int depth = undo_depth();
    view()->on_node_group();
    // The new group row is named after its first member, by a name no node has.
    EXPECT_EQ(list(), (ROWS{"n0:0", "n1:0", "n2 (2):1", "n2:3", "n5:3", "n6:4", "n3:0", "n4:0", "n7:0"}));
    EXPECT_EQ(undo_depth(), depth + 1);
    EXPECT_TRUE(selected().empty());
    EXPECT_EQ(take_hints().back(), 0x20000001u);
    // One Undo puts the rows back.
    manager()->on_edit_undo();
    EXPECT_EQ(list(), (ROWS{"n0:0", "n1:0", "n2:0", "n3:0", "n4:0", "n5:0", "n6:0", "n7:0"}));
}

TEST_F(ViewNodesTest, GroupIsAvailableOnlyForStandaloneRowsOutsideAdvancedTabs)
{
    // Positions are a 0, g 1, g[1] 2, g[0] 3, z 4. A single row that is not stand-alone is enough
    // to refuse the command: a with z is accepted although they are not adjacent, a with g or a
    // with g[1] is not.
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
    // The group rows are at 0 and 4. Once the row of g is gone, h is at 3, so an ungroup that used
    // the old positions from the top down would miss it. The members keep their order and all turn
    // to kind 0.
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
    // These calls go to the list directly, not through the view. Ungrouping takes the list from g,
    // g[1], g[0], a to g[1], g[0], a, and the new group puts a row back at 0, so g[1] is at
    // position 1 again.
    SDR_TX_SIGNAL_NODES* rows = manager()->get_nodes(-1);
    ASSERT_TRUE(rows->ungroup_node(0));
    ASSERT_TRUE(rows->group_node(0, 0, 0));  // a new group of g[1] alone, at row 0
    select({1});                              // g[1] is a member now: nothing to ungroup
    // Empties the hints recorded so far, so that whatever the next check finds was sent by the
    // ungroup itself.
    take_hints();
    view()->on_node_ungroup();
    EXPECT_TRUE(take_hints().empty());
    EXPECT_EQ(selected(), (std::vector<int>{1}));
}

// ---- Rows next to a bus keep their groups ----

TEST_F(ViewNodesTest, AGroupRightUnderABusUngroupedFromTheMenuLeavesItsMembersStandingAlone)
{
    // The example's instances: dp|valid under dp|sum (lumi_1), ctrl|busy and ctrl|start under
    // ctrl|timer (lumi_0).
    const std::string sum = bus("dp|sum", {"dp|sum[3]", "dp|sum[2]", "dp|sum[1]", "dp|sum[0]"});
    // The conditions go to the members from timer[7] down: timer[3] and timer[1] get 1 and the
    // other six get 0. Binary 00001010 is the 0Ah expected in the tooltip. dp|sum is given no
    // conditions and is expected to show Xh.
    const std::string timer = bus("ctrl|timer",
                                  {"ctrl|timer[7]", "ctrl|timer[6]", "ctrl|timer[5]", "ctrl|timer[4]",
                                   "ctrl|timer[3]", "ctrl|timer[2]", "ctrl|timer[1]", "ctrl|timer[0]"},
                                  "00001010");
    struct CASE {
        const char* name;
        std::string rows;
        std::vector<int> clicked;  // with Ctrl held from the second on
        const char* grouped;
        const char* bus_condition;
    };
    // A bus of n members fills n + 1 positions. dp|sum takes 0 to 4, so dp|valid is at 5;
    // ctrl|timer takes 0 to 8, so ctrl|busy is at 9 and ctrl|start at 10.
    const CASE cases[] = {
        {"one node", sum + node("dp|valid", "cond=\"1\""), {5},
         "dp|sum{dp|sum[3] dp|sum[2] dp|sum[1] dp|sum[0]} dp|valid (2){dp|valid}", "Xh"},
        {"two nodes", timer + node("ctrl|busy", "cond=\"R\"") + node("ctrl|start") + bus("data", {"data[1]", "data[0]"}),
         {9, 10},
         "ctrl|timer{ctrl|timer[7] ctrl|timer[6] ctrl|timer[5] ctrl|timer[4] ctrl|timer[3] ctrl|timer[2] "
         "ctrl|timer[1] ctrl|timer[0]} ctrl|busy (2){ctrl|busy ctrl|start} data{data[1] data[0]}",
         "0Ah"},
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.name);
        open_rows(c.rows);
        ASSERT_TRUE(focus_view());
        const std::string before = grouping();
        for (std::size_t i = 0; i < c.clicked.size(); ++i)
            click(c.clicked[i], i == 0 ? Qt::NoModifier : Qt::ControlModifier);
        // The new group row takes the position of the first clicked node, so the same position
        // serves for Ungroup. In the first case dp|valid moves from 5 to 6 and "dp|valid (2)"
        // stands at 5. Column 12, read at the end, holds the condition, and row 0 is the bus
        // above, which must not have changed.
        choose(c.clicked[0], QStringLiteral("Group..."));
        EXPECT_EQ(grouping(), c.grouped);
        choose(c.clicked[0], QStringLiteral("Ungroup"));
        EXPECT_EQ(grouping(), before);
        EXPECT_EQ(tooltip(0, 12).toStdString(), c.bus_condition);
    }
}

TEST_F(ViewNodesTest, EveryRowKeepsItsGroupThroughTheEditsNextToABusAndTheirUndo)
{
    // Positions in plain are A 0, a1 1, a0 2, s 3, t 4, B 5, b1 6, b0 7, u 8. In grouped the row
    // of G pushes the rest down by one: G 3, s 4, t 5, B 6, b1 7, b0 8, u 9.
    const std::string plain = bus("A", {"a1", "a0"}) + node("s") + node("t") + bus("B", {"b1", "b0"}) + node("u");
    const std::string grouped = bus("A", {"a1", "a0"}) + bus("G", {"s", "t"}) + bus("B", {"b1", "b0"}) + node("u");
    enum OPERATION { GROUP, UNGROUP, DELETE, MOVE, COPY };
    struct CASE {
        const char* name;
        // A reference to one of the two strings above, which live as long as the table does.
        const std::string& rows;
        OPERATION operation;
        std::vector<int> selected;
        int drop_item;  // and whether the drop goes before it, for MOVE and COPY
        bool before;
        const char* after;
    };
    // A drop item of -1 means the end of the list. Dropping u after item 2, the last member of A,
    // makes it a member and the new end of the group. Moving G before item 8 of grouped, b0, puts
    // s and t between b1 and b0, and the row of G disappears, so no group ends up inside another.
    const CASE cases[] = {
        {"group the node under a bus", plain, GROUP, {3}, 0, false, "A{a1 a0} s (2){s} t B{b1 b0} u"},
        {"group two nodes between buses", plain, GROUP, {3, 4}, 0, false, "A{a1 a0} s (2){s t} B{b1 b0} u"},
        {"ungroup the group under a bus", grouped, UNGROUP, {3}, 0, false, "A{a1 a0} s t B{b1 b0} u"},
        {"ungroup the bus above a group", grouped, UNGROUP, {0}, 0, false, "a1 a0 G{s t} B{b1 b0} u"},
        {"ungroup both", grouped, UNGROUP, {0, 3}, 0, false, "a1 a0 s t B{b1 b0} u"},
        {"delete the node under a bus", plain, DELETE, {3}, 0, false, "A{a1 a0} t B{b1 b0} u"},
        {"delete the group under a bus", grouped, DELETE, {3}, 0, false, "A{a1 a0} B{b1 b0} u"},
        {"delete the bus above a group", grouped, DELETE, {0}, 0, false, "G{s t} B{b1 b0} u"},
        {"move the node under a bus to the end", plain, MOVE, {3}, -1, false, "A{a1 a0} t B{b1 b0} u s"},
        {"move a node above a bus", plain, MOVE, {8}, 5, true, "A{a1 a0} s t u B{b1 b0}"},
        {"move a node below a bus's last member: it joins", plain, MOVE, {8}, 2, false, "A{a1 a0 u} s t B{b1 b0}"},
        {"move the group under a bus to the end", grouped, MOVE, {3}, -1, false, "A{a1 a0} B{b1 b0} u G{s t}"},
        {"move the group under a bus into another", grouped, MOVE, {3}, 8, true, "A{a1 a0} B{b1 s t b0} u"},
        {"copy the group under a bus into another", grouped, COPY, {3}, 8, true, "A{a1 a0} s t B{b1 s t b0} u"},
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.name);
        open_rows(c.rows);
        ASSERT_TRUE(focus_view());
        // The copy case runs on tab 0, the others on tab 1, which open_rows shows. The switch
        // comes before the grouping is read, so the state before the edit and the state after Undo
        // are compared on the same tab.
        if (c.operation == COPY)
            show_tab(0);
        const std::string before = grouping();
        view()->select_all_items(false);
        for (int row : c.selected)
            view()->select_item(row, true);
        switch (c.operation) {
            case GROUP:
                view()->on_node_group();
                break;
            case UNGROUP:
                view()->on_node_ungroup();
                break;
            case DELETE:
                view()->on_edit_delete();
                break;
            case MOVE:
            case COPY:
                drop_rows(c.drop_item, c.before, c.operation == COPY ? Qt::CopyAction : Qt::MoveAction);
                break;
        }
        EXPECT_EQ(grouping(), c.after);
        // A single Undo has to restore the whole grouping, so an operation that left a second step
        // on the undo stack would fail here.
        manager()->on_edit_undo();
        EXPECT_EQ(grouping(), before);
    }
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
    // In the first cases a is 0, g 1, g[2] 2, g[1] 3, g[0] 4, z 5. Selecting 2 and 4 removes g[1]
    // as well, though it is not selected, while 3 alone removes one member. An only member is both
    // first and last, so its group goes with it. In the last case the run 4 to 5 stands at 2 to 3
    // once the run 1 to 2 is deleted, so the second deletion must allow for that shift.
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
        // However many runs or groups go, the deletion is a single undo step.
        EXPECT_EQ(undo_depth(), depth + 1);
        EXPECT_TRUE(selected().empty());
        // The hint is searched for anywhere among those sent, so its place and any others next to
        // it do not matter.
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
    // A group goes as a whole only if its own first and last member are both selected. In the
    // first case 2 is g[2] and 8 is h[0]: the selection opens in g and closes in h, so each group
    // loses one member and both stay. Where the last member is deleted, the one before it becomes
    // kind 4, as h[1] does. In the last case 4 and 5 are both ends of h, so h goes, while g loses
    // only g[1].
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
    // Positions are p 0, p[1] 1, p[0] 2, a 3. The selected member of p stays, but the rest of the
    // selection is still carried out, so a is deleted. The message is counted by a part of its
    // text, which leaves other messages out of the count.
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
    // Under the incremental lock the command is available as soon as one selected row may go, and
    // it skips the others: of n1, n2 and n3 it deletes n1 and n3 and leaves n2. With n2 and n4
    // nothing may go, so it is unavailable.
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
        // The mode is read back because a lock that was not taken would let the case run under
        // another mode.
        ASSERT_EQ(manager()->get_lock_mode(false), c.lock);
        ASSERT_TRUE(focus_view());
        view()->select_all_items(false);
        for (int row : c.selected)
            view()->select_item(row, true);
        EXPECT_EQ(view()->on_update_edit_delete(), c.available);
        // The handler is called even where the update call has said no, so it has to check the
        // lock itself.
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
    // Positions are a 0, g 1, g[1] 2, g[0] 3, z 4. Each selection below suits its command when
    // nothing is locked: two stand-alone rows to group, a group row to ungroup. What stops the
    // command is therefore the lock or the acquisition and not the selection.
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
        // Starting from "?" makes the check fail if the call leaves the string untouched, which an
        // empty start would hide.
        QString alias = QStringLiteral("?");
        manager()->get_node_alias(0, &alias);
        EXPECT_TRUE(alias.isEmpty());
        // The state is set back to 0 before another case opens its setup.
        manager()->set_instance_acq_state(-1, 0);
    }
}

// ---- Aliases and rename ----

TEST_F(ViewNodesTest, RemoveAliasClearsEverySelectedAliasWithoutAHint)
{
    open_rows(node("a", "alias=\"x\"") + node("b", "alias=\"y\"") + node("c"));
    // c has no alias, so on its own it gives the command nothing to do. Together with a and b it
    // does not stand in the way.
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
    // Hints may be sent, but none with the bit 0x20000000, which the hints expected after
    // grouping, ungrouping and deleting all carry.
    for (unsigned hint : take_hints())
        EXPECT_NE(hint & 0x20000000u, 0x20000000u) << std::hex << hint;
}

TEST_F(ViewNodesTest, SetAliasAndRenameRecordTheEditRow)
{
    open_rows(nodes(4));
    // The update calls do more than answer: they also store the row to edit, and the next call
    // overwrites it. Each get_edit_node() check therefore has to follow directly after the call it
    // belongs to. With two rows selected, the alias call leaves 3 behind while the rename call
    // resets the row to -1.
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
    // Under the incremental lock the node must have tap mode 2. Switching a column on needs a free
    // slot. Switching it off needs none while the node stays in the other column, but for c, which
    // is in the data column alone, it needs one. The state comes from the argument and not from
    // the node: the "data on" cases pass false for b although its capture is 3. With all changes
    // allowed neither tap mode nor slots count, and under the trigger lock the answer is no even
    // with slots free.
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
        // The base fixture is set up first and the design loaded on top of it; TearDown goes the
        // other way round. A failed ASSERT here keeps the test body from running, so no test looks
        // up nodes without a design.
        ViewNodesTest::SetUp();
        ASSERT_TRUE(host_test::load_design_file(RURU_DEMO_DESIGN)) << host_test::design_error();
    }
    void TearDown() override
    {
        host_test::unload_design();
        ViewNodesTest::TearDown();
    }
    AFCQ_LOCATE_MENU* locate_menu() const { return m_frame->get_locate_menu(); }
    // The trace keeps growing, so its length is noted here and locate_trace() looks only at
    // entries from that index on. Call it right before the action to be observed.
    void mark_trace() { m_mark = host_test::trace().size(); }
    // The locate calls recorded since the mark.
    std::vector<std::string> locate_trace() const
    {
        std::vector<std::string> calls;
        const std::vector<std::string>& trace = host_test::trace();
        // rfind with position 0 can match only at the start, so this keeps calls that begin with
        // "qui_" and contain "locate" anywhere.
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
    // count[3] is 0, noise 1, nowhere 2 and the group row data 3. The design has no node called
    // nowhere. When the entries are disabled, the argument 4294967295 is an unsigned 32-bit value
    // with all bits set.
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
        // Checked in every case, so the handler must leave nothing outstanding under its name even
        // when it finds no usable node.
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
    // Every node sent adds one " node " to the recorded call, so counting it gives the number of
    // nodes. Searching again from at + 1 steps past the match just found.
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
    // The lambda holds references to the two locals above, so the opener has to be taken out again
    // before this test returns; a later call would otherwise write to variables that no longer
    // exist.
    qui_set_design_file_opener([&](const QString& path, int line) {
        opened = path;
        at = line;
    });
    MSG_GEN_LOCATION_SCHEMA schema;
    // The location is one string, path and line joined by a colon. The opener must receive them
    // apart, the line as the number 20 and the path made absolute, which is why only its end is
    // compared.
    schema.set_file_location("rtl/top.v:20");
    qui_locate_to_design_file(&schema, false);
    qui_set_design_file_opener(nullptr);
    EXPECT_TRUE(opened.endsWith(QStringLiteral("/rtl/top.v"))) << opened.toStdString();
    EXPECT_FALSE(QFileInfo(opened).isRelative());
    EXPECT_EQ(at, 20);
}

}  // namespace
