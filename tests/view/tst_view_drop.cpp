// Drops on the node list: the view's own rows moved or copied, node-finder lists and typed
// names; which drags the view takes; the auto-scroll of a row drag. Drags are driven by
// sending the drag events themselves, without QDrag's nested loop.

#include "view_fixture.h"

#include "afcq_data_transfer.h"
#include "host_test.h"
#include "node_rows.h"
#include "ruru_node.h"
#include "ruru_tx_manager.h"
#include "ruru_view_edit.h"
#include "sdr_session.h"

#include <QCursor>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDropEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QRubberBand>
#include <QScrollBar>
#include <QTest>

#include <memory>
#include <set>
#include <utility>

namespace {

// Gives the group row first and then its members from the highest number down to 0, the last one
// with its own kind. group("g", 2) yields g, g1, g0, which rows() shows as g{g1 g0}. The group row
// takes an index of its own, so a group of n members fills n + 1 rows of the list.
std::string group(const std::string& name, int members)
{
    std::string rows = "<row name=\"" + name + "\" kind=\"1\" gtype=\"5\"/>";
    for (int m = members - 1; m >= 0; --m)
        rows += "<row name=\"" + name + std::to_string(m) + "\" kind=\"" + (m == 0 ? "4" : "3") + "\" type=\"16\"/>";
    return rows;
}

// Plain nodes carry no kind attribute, which keeps them outside a group even when they follow a
// group's last member.
std::string nodes(std::initializer_list<const char*> names)
{
    std::string rows;
    for (const char* name : names)
        rows += std::string("<row name=\"") + name + "\" type=\"16\"/>";
    return rows;
}

class ViewDropTest : public ViewFixture {
protected:
    void TearDown() override
    {
        // The drag runner is static and outlives the fixture. The session test installs a lambda
        // that holds references to its own locals, so it has to be taken out here, also when an
        // ASSERT ended the test early.
        RURU_VIEW::set_drag_runner(nullptr);
        host_test::clear_keyboard_modifiers();
        ViewFixture::TearDown();
        // The design goes last, after the base fixture has finished its own teardown, and the next
        // test starts with no design loaded.
        host_test::unload_design();
    }
    // Writes a setup file with one instance holding these rows and opens it on tab 1 with all
    // changes allowed. Tests with a case table call it once per case where an earlier edit would
    // shift the row indexes of the next case.
    void open_rows(const std::string& rows, QSize size = QSize(1200, 400))
    {
        SETUP_INSTANCE instance;
        instance.rows = rows;
        open(write_setup("drop.lmx", {instance}), size);
        show_tab(1);
        manager()->set_lock_mode(RURU_LOCK_MODE_ALLOW_ALL, false);
    }
    // The whole node list as one line of text, groups with their members in braces, for example "a
    // g{g1 g0} z". One comparison so checks order and group membership together.
    std::string rows() const { return node_rows(manager()->get_nodes(-1)); }
    int undo_depth() const { return host_test::undo_depth(manager()->get_tx_instance()); }
    // Clears the selection first, so the rows given are the complete selection afterwards. An
    // empty list just deselects.
    void select(std::initializer_list<int> rows)
    {
        view()->select_all_items(false);
        for (int row : rows)
            view()->select_item(row, true);
    }
    // Asks the view about each node index, counting group rows and members alike. The result is
    // ordered, so it compares directly with a set written in a test.
    std::set<int> selected() const
    {
        std::set<int> rows;
        for (int i = 0; i < manager()->get_node_count(-1); ++i)
            if (view()->is_item_selected(i))
                rows.insert(i);
        return rows;
    }
    // A drag of the view's own rows, told from others by its format. Which rows move is decided by
    // the view's selection, so a test selects them before the drop. The caller owns the object.
    static QMimeData* own_rows()
    {
        auto* data = new QMimeData;
        data->setData(QStringLiteral("RURU_NODE_CLIPBOARD_FORMAT"), QByteArray());
        return data;
    }
    static QMimeData* text(const QString& names)
    {
        auto* data = new QMimeData;
        data->setText(names);
        return data;
    }
    // Sends the enter event; true when the view took the drag.
    bool enter(QMimeData* data, Qt::DropActions actions = Qt::MoveAction)
    {
        // The event only borrows the data. It stays with the caller, who may enter it again, drop
        // it or delete it.
        QDragEnterEvent event(QPoint(100, 100), actions, data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(view(), &event);
        return event.isAccepted();
    }
    // An enter of data made for it alone.
    bool enter_once(QMimeData* data, Qt::DropActions actions = Qt::MoveAction)
    {
        const std::unique_ptr<QMimeData> owned(data);
        return enter(data, actions);
    }
    // Drops the data (owned here) with the one proposed action, after the drag entered (as
    // every drop follows an enter; the enter's answer is not asked).
    void drop(QMimeData* data, Qt::DropAction action = Qt::MoveAction)
    {
        // A test that already entered the same data enters it a second time here. Tests that
        // change the lock between enter and drop must call drop_only, or this enter would come
        // under the new lock.
        enter(data, action);
        drop_only(data, action);
    }
    // The drop alone: its drag entered before.
    void drop_only(QMimeData* data, Qt::DropAction action = Qt::MoveAction)
    {
        // The point is fixed, so it does not say where rows land. Tests choose the place
        // beforehand through the view's drop item, set directly or by find_drop_item or
        // on_drag_scroll.
        QDropEvent event(QPointF(100, 100), action, data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(view(), &event);
        // Ends the life of the data, so the caller's pointer must not be used after drop or
        // drop_only.
        delete data;
    }
    // Selects the rows and drops them at the drop item.
    void move(std::initializer_list<int> selected, int item, bool before, Qt::DropAction action = Qt::MoveAction)
    {
        select(selected);
        drop_rows(item, before, action);
    }
};

// ---- The view's own rows ----

struct MOVE_CASE {
    const char* what;
    std::string rows;
    // Indexes into the full list, group rows included. An initializer_list does not own its
    // numbers: they live as long as the case array it was written in, so a case must not be copied
    // out to outlive that array.
    std::initializer_list<int> selected;
    // The row the drop refers to, with before telling which side of it. -1 means no drop item, and
    // the rows are then appended after the last row, outside any group.
    int item;
    bool before;
    const char* expected;
};

// Covers where moved rows land and when selected members stand for their whole group. The group
// travels as one when its own row is selected or both its first and last member are; other members
// leave it one by one.
TEST_F(ViewDropTest, MoveScenarios)
{
    // Row indexes in this list: a 0, b 1, c 2, g 3, g1 4, g0 5, z 6. Item 5 with before false is
    // therefore the place below g0, still inside g.
    const std::string plain = nodes({"a", "b", "c"}) + group("g", 2) + nodes({"z"});
    // Row indexes here: a 0, g 1, g1 2, g0 3, h 4, h1 5, h0 6, z 7. Dropping row 1 after row 5
    // puts g1 and g0 between h1 and h0, and the row of g vanishes, as a group cannot hold another.
    const std::string two_groups = nodes({"a"}) + group("g", 2) + group("h", 2) + nodes({"z"});
    const MOVE_CASE cases[] = {
        {"no drop item: appended outside any group", plain, {0}, -1, false, "b c g{g1 g0} z a"},
        {"below the last member: joins the group", plain, {0}, 5, false, "b c g{g1 g0 a} z"},
        {"above the group row: stays outside", plain, {0}, 3, true, "b c a g{g1 g0} z"},
        {"between members: joins", plain, {6}, 5, true, "a b c g{g1 z g0}"},
        {"a block already in place stays", plain, {1, 2}, 3, true, "a b c g{g1 g0} z"},
        {"two blocks around a target", plain, {0, 2, 6}, 1, false, "b a c z g{g1 g0}"},
        {"a whole group into another is dissolved", two_groups, {1}, 5, false, "a h{h1 g1 g0 h0} z"},
        {"the group row alone moves the whole group", two_groups, {1}, -1, false, "a h{h1 h0} z g{g1 g0}"},
        {"first and last member move the whole group", nodes({"a"}) + group("g", 3) + nodes({"z"}), {2, 4}, -1,
         false, "a z g{g2 g1 g0}"},
        {"a lone member moves alone", nodes({"a"}) + group("g", 3) + nodes({"z"}), {3}, 0, true, "g1 a g{g2 g0} z"},
        {"an only member moves the whole group", nodes({"a"}) + group("g", 1) + nodes({"z"}), {2}, -1, false,
         "a z g{g0}"},
        // A first member is no half of another group's pair.
        {"the first member of one group and the last of the next move alone",
         nodes({"a"}) + group("g", 3) + group("h", 3) + nodes({"z"}), {2, 8}, -1, false, "a g{g1 g0} h{h2 h1} z g2 h0"},
        {"members of three groups move alone", group("g", 2) + group("h", 2) + group("k", 2), {1, 4, 8}, -1, false,
         "g{g0} h{h0} k{k1} g1 h1 k0"},
        {"a pair in the last of three groups moves it whole", group("g", 2) + group("h", 2) + group("k", 2),
         {1, 7, 8}, -1, false, "g{g0} h{h1 h0} g1 k{k1 k0}"},
    };
    for (const MOVE_CASE& c : cases) {
        SCOPED_TRACE(c.what);
        open_rows(c.rows);
        const std::string before = rows();
        const int depth = undo_depth();
        // Throws away the hints that opening the setup caused, so that the check below sees those
        // of the drop.
        take_hints();
        move(c.selected, c.item, c.before);
        EXPECT_EQ(rows(), c.expected);
        // A finished drop leaves neither a drop item nor a selection behind. A stale drop item
        // would steer the next drop, and old selected indexes would point at other rows after the
        // move.
        EXPECT_EQ(view()->get_drop_item(nullptr), -1);
        EXPECT_EQ(view()->get_selected_item(), -1);
        const std::vector<unsigned> hints = take_hints();
        // Expected for every case, also for the block that is already in place and changes
        // nothing.
        EXPECT_NE(std::find(hints.begin(), hints.end(), 0x20000007u), hints.end());
        // The case that leaves the order as it was has no step to take back, so an undo there
        // would not belong to the move.
        if (rows() != before) {
            // However many blocks were selected, the move is one step, and a single undo restores
            // the list.
            EXPECT_EQ(undo_depth(), depth + 1);
            manager()->on_edit_undo();
            EXPECT_EQ(rows(), before);
        }
    }
}

TEST_F(ViewDropTest, CopyInTheDataTabLeavesTheSourceRows)
{
    // Row indexes: a 0, b 1, g 2, g1 3, g0 4, h 5, h1 6, h0 7, z 8. Copies keep their order: rows
    // 0 and 8 dropped before row 2 give a z in front of g while both sources stay.
    const std::string rows_text = nodes({"a", "b"}) + group("g", 2) + group("h", 2) + nodes({"z"});
    struct CASE {
        const char* what;
        std::initializer_list<int> selected;
        int item;
        bool before;
        const char* expected;
    };
    const CASE cases[] = {
        {"a node before the last row", {0}, 8, true, "a b g{g1 g0} h{h1 h0} a z"},
        {"two runs around the target", {0, 8}, 2, true, "a b a z g{g1 g0} h{h1 h0} z"},
        {"a whole group copied into a group is dissolved", {2}, 6, false, "a b g1 g0 h{h1 g1 g0 h0} z"},
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.what);
        open_rows(rows_text);
        show_tab(0);
        // The mode is asserted because the case would otherwise test a copy in the wrong tab and
        // could pass or fail for another reason.
        ASSERT_TRUE(manager()->is_data_mode(-1));
        const int depth = undo_depth();
        move(c.selected, c.item, c.before, Qt::CopyAction);
        EXPECT_EQ(rows(), c.expected);
        EXPECT_EQ(undo_depth(), depth + 1);
    }
}

// Both guards are tested for each state: the enter must be refused, and a drop whose enter was
// accepted earlier must still change nothing.
TEST_F(ViewDropTest, OwnRowsAreRefusedUnlessTheSetupMayBeEdited)
{
    const std::string plain = nodes({"a", "b"}) + group("g", 2) + nodes({"z"});
    struct CASE {
        const char* what;
        RURU_LOCK_MODE lock;
        bool acquiring;
    };
    const CASE cases[] = {
        {"trigger conditions only", RURU_LOCK_MODE_ALLOW_TRIGGER, false},
        {"acquiring", RURU_LOCK_MODE_ALLOW_ALL, true},
    };
    open_rows(plain);
    // The same drag is taken while editing is allowed, which ties the refusals below to the lock
    // or the acquisition state.
    ASSERT_TRUE(enter_once(own_rows()));
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.what);
        manager()->set_lock_mode(c.lock, false);
        manager()->set_instance_acq_state(-1, c.acquiring ? 0x2000 : 0);
        const std::string before = rows();
        const int depth = undo_depth();
        QMimeData* data = own_rows();
        EXPECT_FALSE(enter(data));
        delete data;
        // A drag that entered before the lock or the acquisition came drops nothing.
        manager()->set_instance_acq_state(-1, 0);
        manager()->set_lock_mode(RURU_LOCK_MODE_ALLOW_ALL, false);
        data = own_rows();
        ASSERT_TRUE(enter(data));
        manager()->set_lock_mode(c.lock, false);
        manager()->set_instance_acq_state(-1, c.acquiring ? 0x2000 : 0);
        select({0});
        // With row 0 selected and no drop item, an accepted drop would append a at the end and
        // give "b g{g1 g0} z a". The unchanged list below therefore proves that the drop was
        // ignored.
        view()->set_drop_item(-1, false);
        drop_only(data);
        EXPECT_EQ(rows(), before);
        EXPECT_EQ(undo_depth(), depth);
        // The setup is opened once for both cases, so each case has to leave the instance idle and
        // unlocked for the next.
        manager()->set_instance_acq_state(-1, 0);
        manager()->set_lock_mode(RURU_LOCK_MODE_ALLOW_ALL, false);
    }
}

TEST_F(ViewDropTest, DropItemFollowsThePointerBetweenRows)
{
    open_rows(nodes({"a", "b"}) + group("g", 2) + nodes({"z"}));
    // Row 1 is the row being dragged, and a place before or after a selected row is refused. That
    // is why the cases with item 1 are not accepted.
    select({1});
    QRect row;
    // Node rows start at grid row 3, below three header rows, so node i is grid row 3 + i.
    ASSERT_TRUE(view()->get_item_rect(3 + 0, 2, &row));
    const int h = view()->get_row_height(3);
    struct CASE {
        int dy;  // from the top of row 0
        // A point below the list gives the node count, here 6 for the rows 0 to 5, and not the
        // last index.
        int item;
        bool before;
        bool accepted;
    };
    // Worked through for row 0: offsets 0 to 6 mean before it, 7 to h - 5 after it, and the six
    // offsets h - 4 to h + 1 before row 1. Row 1 itself starts at h, so h + 7 is the first offset
    // that means after it.
    const CASE cases[] = {
        // A row's cell runs from its top to top + h + 1 (the border lines it shares with the
        // next row belong to it); its bottom 6 pixels drop before the next row.
        {0, 0, true, true},        {6, 0, true, true},          {7, 0, false, true},
        {h - 5, 0, false, true},   {h - 4, 1, true, false},     {h + 1, 1, true, false},
        {h + 7, 1, false, false},
        {3 * h + 8, 3, false, true},  // a member of g: g is not a plug-in group
        {40 * h, 6, false, true},     // below the rows: after the last
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.dy);
        const bool accepted = view()->find_drop_item(QPoint(row.left() + 5, row.top() + c.dy));
        EXPECT_EQ(accepted, c.accepted);
        // Starts with the opposite of the expected value, so the check fails if get_drop_item does
        // not write its argument.
        bool before = !c.before;
        if (c.accepted) {
            EXPECT_EQ(view()->get_drop_item(&before), c.item);
            EXPECT_EQ(before, c.before);
        } else {
            // A refused point also clears the drop item, so the place of the previous case cannot
            // remain in force.
            EXPECT_EQ(view()->get_drop_item(nullptr), -1);
        }
    }
}

TEST_F(ViewDropTest, MembersOfPlugInGroupsStayWhereTheyAre)
{
    open_rows(nodes({"a"}) + "<row name=\"p\" kind=\"1\" gtype=\"12\"><plugin name=\"p\" table=\"t\"/></row><row name=\"p1\" kind=\"3\" type=\"16\"/>"
              + "<row name=\"p0\" kind=\"4\" type=\"16\"/>" + nodes({"z"}));
    // No drop between or after the members of a plug-in group.
    select({0});
    QRect member;
    // Node 2 is p1, between the group row at 1 and the last member p0 at 3.
    ASSERT_TRUE(view()->get_item_rect(3 + 2, 2, &member));
    EXPECT_FALSE(view()->find_drop_item(member.center()));
    EXPECT_EQ(view()->get_drop_item(nullptr), -1);

    // A selected member is left out of a move, and the user is told.
    move({0, 2}, -1, false);
    // Node a still moves to the end although p1 was selected with it: the exclusion drops the
    // member from the move, not the whole move.
    EXPECT_EQ(rows(), "p{p1 p0} z a");
    bool told = false;
    for (const host_test::MESSAGE_RECORD& m : host_test::messages())
        told = told || m.id == "ORURU_PLUGIN_MEM_NODES_EXCLUSION";
    EXPECT_TRUE(told);
}

TEST_F(ViewDropTest, NoDropPlaceJoinsAGroupShownWithPlugInSymbols)
{
    // a, the plug-in group p{p1 p0}, z, the hexadecimal group g{g1 g0}.
    open_rows(nodes({"a"}) + "<row name=\"p\" kind=\"1\" gtype=\"12\"><plugin name=\"p\" table=\"t\"/></row><row name=\"p1\" kind=\"3\" type=\"16\"/>"
              + "<row name=\"p0\" kind=\"4\" type=\"16\"/>" + nodes({"z"}) + group("g", 2));
    select({0});
    enum WHERE { TOP, MIDDLE, BOTTOM };  // the top 7 pixels, the middle, the bottom 6 pixels
    // Node indexes used below: a 0, p 1, p1 2, p0 3, z 4, g 5, g1 6, g0 7. The bottom pixels of p0
    // count as the place before z, which lies outside p, so that drop is accepted while the middle
    // of p0 is not.
    struct CASE {
        const char* what;
        int node;
        WHERE where;
        bool accepted;
    };
    const CASE cases[] = {
        {"before the group row", 1, TOP, true},
        {"after the group row: its first member", 1, MIDDLE, false},
        {"before a member", 2, TOP, false},
        {"after a member", 2, MIDDLE, false},
        {"after the last member", 3, MIDDLE, false},
        {"before the row after the group", 3, BOTTOM, true},
        {"after the row after the group", 4, MIDDLE, true},
        {"after the last member of a group of another format", 7, MIDDLE, true},
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.what);
        QRect cell;
        ASSERT_TRUE(view()->get_item_rect(3 + c.node, 2, &cell));
        // Two pixels below the top and three above the bottom lie well within the bands of 7 and 6
        // pixels, so the choice does not hang on the exact border.
        const int y = c.where == TOP ? cell.top() + 2 : c.where == MIDDLE ? cell.center().y() : cell.bottom() - 3;
        EXPECT_EQ(view()->find_drop_item(QPoint(cell.left() + 5, y)), c.accepted);
        if (!c.accepted)
            EXPECT_EQ(view()->get_drop_item(nullptr), -1);
    }
    // Where the drag was refused the rows stay out of the group.
    QRect last;
    ASSERT_TRUE(view()->get_item_rect(3 + 3, 2, &last));
    // The refusal resets the drop item to -1, so the drop that follows appends a after the last
    // row instead of putting it behind p0.
    view()->find_drop_item(last.center());
    drop(own_rows());
    EXPECT_EQ(rows(), "p{p1 p0} z g{g1 g0} a");
}

TEST_F(ViewDropTest, RubberBandShowsTheDragRectangle)
{
    open_rows(nodes({"a"}));
    view()->start_drag_rect(QPoint(10, 20));
    // QRect counts its bottom right corner as part of the rectangle, so a corner one less than the
    // top left in both directions means width 0 and height 0: the drag has started but covers
    // nothing yet.
    EXPECT_EQ(view()->get_drag_rect(), QRect(QPoint(10, 20), QPoint(9, 19)));
    EXPECT_TRUE(view()->get_drag_rect().isEmpty());
    view()->draw_drag_rect();
    auto* band = view()->findChild<QRubberBand*>();
    ASSERT_NE(band, nullptr);
    // Asks relative to the view, so the answer does not depend on whether the window itself is on
    // screen.
    EXPECT_TRUE(band->isVisibleTo(view()));
    view()->reset_drag_rect();
    EXPECT_EQ(view()->get_drag_rect(), QRect(0, 0, 0, 0));
    EXPECT_TRUE(view()->get_drag_rect().isNull());
    view()->draw_drag_rect();
    EXPECT_TRUE(band->geometry().isEmpty());
}

// ---- Node-finder lists and typed names ----

TEST_F(ViewDropTest, NodeFinderListAddsItsNodesAsOneStep)
{
    ASSERT_TRUE(host_test::load_design_file(RURU_DEMO_DESIGN)) << host_test::design_error();
    open_rows(nodes({"clk"}));
    manager()->set_using_pre_synthesis_filter(true);
    // The bus is given with its bit range 3 to 0 and arrives as a group row with four members,
    // while the single node becomes one plain row.
    const AFCQ_INSTANCE_NAME_LIST list = {
        AFCQ_INSTANCE_NAME(QStringLiteral("top|data"), 1, 0, 3, 0),
        AFCQ_INSTANCE_NAME(QStringLiteral("top|noise"), 0, 0),
    };
    auto* data = new QMimeData;
    AFCQ_DATA_TRANSFER_MANAGER::get_instance()->set_instance_name_list_transfer_data(data, list);
    ASSERT_TRUE(enter(data, Qt::CopyAction));
    const int depth = undo_depth();
    take_hints();
    view()->set_drop_item(0, true);  // not used for added nodes
    drop(data, Qt::CopyAction);
    // The nodes stand after clk even though the drop item asked for the place before it.
    EXPECT_EQ(rows(), "clk data{data[3] data[2] data[1] data[0]} noise");
    // Five rows and a group row come in with one undo step.
    EXPECT_EQ(undo_depth(), depth + 1);
    const std::vector<unsigned> hints = take_hints();
    EXPECT_NE(std::find(hints.begin(), hints.end(), 0x20000007u), hints.end());
}

TEST_F(ViewDropTest, TypedNamesSkipTheBlanksAroundThem)
{
    ASSERT_TRUE(host_test::load_design_file(RURU_DEMO_DESIGN)) << host_test::design_error();
    // Runs of blanks, tabs and line ends between names, and blanks at either end, must not produce
    // nodes with empty names.
    const char* const texts[] = {"noise  irq", " noise\tirq\n", "noise\n\nirq  "};
    for (const char* t : texts) {
        SCOPED_TRACE(t);
        open_rows(nodes({"clk"}));
        manager()->set_using_pre_synthesis_filter(true);
        // The enter frees its data, so the drop below needs a fresh object with the same text.
        ASSERT_TRUE(enter_once(text(QString::fromLatin1(t)), Qt::CopyAction));
        drop(text(QString::fromLatin1(t)), Qt::CopyAction);
        EXPECT_EQ(rows(), "clk noise irq");
        // Row 1 is noise, the first node added. Its tap mode follows the filter switched on before
        // the drop.
        EXPECT_EQ(manager()->get_node_tap_mode(1, -1), SDR_TAP_PRE_SYNTHESIS);
    }
}

// Names the design lacks go in marked invalid at once, and one warning names them.
TEST_F(ViewDropTest, TypedNamesTheDesignLacksAreMarkedAndNamed)
{
    ASSERT_TRUE(host_test::load_design_file(RURU_DEMO_DESIGN)) << host_test::design_error();
    open_rows(nodes({"clk"}));
    manager()->set_using_pre_synthesis_filter(true);
    const QString names = QStringLiteral("noise dp|valdi irq dp|acc[40]");
    ASSERT_TRUE(enter_once(text(names), Qt::CopyAction));
    drop(text(names), Qt::CopyAction);
    EXPECT_EQ(rows(), "clk noise dp|valdi irq dp|acc[40]");
    // One entry per row in list order: clk, noise, dp|valdi, irq, dp|acc[40]. The valid names
    // around the bad ones are added unmarked.
    const bool invalid[] = {false, false, true, false, true};
    for (int row = 0; row < 5; ++row)
        EXPECT_EQ(manager()->is_node_invalid(row), invalid[row]) << row;
    std::vector<host_test::MESSAGE_RECORD> warnings;
    for (const host_test::MESSAGE_RECORD& m : host_test::messages())
        if (m.kind == "W")
            warnings.push_back(m);
    // Two unknown names still make a single warning, with both in its item list in the order they
    // were typed.
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0].id, "WRURU_NODES_NOT_IN_DESIGN_LIST");
    EXPECT_TRUE(warnings[0].posted);
    EXPECT_EQ(warnings[0].items, (std::vector<std::string>{"Node \"dp|valdi\"", "Node \"dp|acc[40]\""}));
}

TEST_F(ViewDropTest, WhichDragsTheViewTakes)
{
    open_rows(nodes({"a"}));
    auto* other = new QMimeData;
    other->setData(QStringLiteral("application/x-other"), QByteArray("x"));
    EXPECT_FALSE(enter(other, Qt::CopyAction));
    delete other;
    QMimeData* names = text(QStringLiteral("b"));
    EXPECT_TRUE(enter(names, Qt::CopyAction));
    // Entered while all changes were allowed, dropped under the lock: nothing is added.
    manager()->set_lock_mode(RURU_LOCK_MODE_ALLOW_TRIGGER, false);
    // The enter judges the lock anew each time, so the very data it took a moment ago is now
    // refused.
    EXPECT_FALSE(enter(names, Qt::CopyAction));
    const std::string before = rows();
    drop_only(names, Qt::CopyAction);
    EXPECT_EQ(rows(), before);
}

TEST_F(ViewDropTest, AnExternalDragOverTheDataTabShowsTheSetupTab)
{
    open_rows(nodes({"a"}));
    show_tab(0);
    ASSERT_TRUE(manager()->is_data_mode(-1));
    QMimeData* names = text(QStringLiteral("b"));
    EXPECT_TRUE(enter(names, Qt::CopyAction));
    delete names;
    // The hint and the stored tab are checked straight after the enter, before events are
    // processed; the mode is asked after process().
    const std::vector<unsigned> hints = take_hints();
    EXPECT_NE(std::find(hints.begin(), hints.end(), 0x20000041u), hints.end());
    EXPECT_EQ(manager()->get_int_state(-1, "active tab", 0), 1);
    process();
    EXPECT_TRUE(manager()->is_setup_mode());
}

TEST_F(ViewDropTest, DragLeaveForgetsTheDropItem)
{
    open_rows(nodes({"a", "b"}));
    QMimeData* data = own_rows();
    ASSERT_TRUE(enter(data));
    // Set by hand after the enter, so that the leave has something to clear.
    view()->set_drop_item(1, true);
    QDragLeaveEvent event;
    QCoreApplication::sendEvent(view(), &event);
    EXPECT_EQ(view()->get_drop_item(nullptr), -1);
    delete data;
}

// ---- A session ----

// Nodes dropped from the design, enables, a condition from the menu, a value typed into a
// bus's condition cell, a rename and a row move: each one Undo, and all as left after a save.
TEST_F(ViewDropTest, ASessionOfEditsSurvivesSaveAndReopen)
{
    ASSERT_TRUE(host_test::load_design_file(RURU_DEMO_DESIGN)) << host_test::design_error();
    SETUP_INSTANCE instance;
    instance.rows = nodes({"clk"});
    instance.trigger_attrs = "levels=\"1\" sq=\"0\" flow=\"0\"";
    const QString file = write_setup("session.lmx", {instance});
    open(file);
    show_tab(1);
    manager()->set_lock_mode(RURU_LOCK_MODE_ALLOW_ALL, false);
    manager()->set_using_pre_synthesis_filter(true);
    view()->window()->show();
    view()->window()->activateWindow();
    view()->setFocus();
    process();
    // The state before the first edit. From here on, the index of a state is the undo depth at
    // which it was recorded, which the undo and redo loops further down rely on.
    std::vector<std::string> states = {host_test::canonical_text(manager()->get_tx_session())};
    // Call it right after one edit. It fails if the edit changed nothing or if it took more or
    // fewer than one undo step.
    const auto step = [&](const char* what) {
        states.push_back(host_test::canonical_text(manager()->get_tx_session()));
        EXPECT_NE(states.back(), states[states.size() - 2]) << what;
        EXPECT_EQ(undo_depth(), int(states.size()) - 1) << what;
    };

    // A node-finder drag holding a 4-bit bus and a node, then three typed names: 8 nodes.
    auto* data = new QMimeData;
    AFCQ_DATA_TRANSFER_MANAGER::get_instance()->set_instance_name_list_transfer_data(
        data, {AFCQ_INSTANCE_NAME(QStringLiteral("top|data"), 1, 0, 3, 0),
               AFCQ_INSTANCE_NAME(QStringLiteral("top|noise"), 0, 0)});
    ASSERT_TRUE(enter(data, Qt::CopyAction));
    drop(data, Qt::CopyAction);
    step("node finder");
    drop(text(QStringLiteral("irq rst_n  clk_slow")), Qt::CopyAction);
    step("typed names");
    ASSERT_EQ(rows(), "clk data{data[3] data[2] data[1] data[0]} noise irq rst_n clk_slow");

    // Rows chosen with the mouse: a click, Ctrl and Shift. A press on a selected row starts a
    // drag, which here never reaches the view and so counts as a click.
    RURU_VIEW::set_drag_runner([](RURU_VIEW*, QDrag*, Qt::DropActions) { return Qt::IgnoreAction; });
    click(1);
    click(7, Qt::ControlModifier);
    ASSERT_EQ(selected(), (std::set<int>{1, 7}));
    // Acts on the bus at row 1 and irq at row 7. The steps that follow give the trigger back to
    // the bus only and the data back to irq only, so the two end up with opposite settings that
    // the reopened file must show.
    view()->on_data_disable();
    step("data disable");
    view()->on_trigger_disable();
    step("trigger disable");
    click(1);
    ASSERT_EQ(selected(), (std::set<int>{1}));
    view()->on_trigger_enable();
    step("trigger enable");
    click(7);
    click(9, Qt::ShiftModifier);
    ASSERT_EQ(selected(), (std::set<int>{7, 8, 9}));
    view()->on_data_enable();
    step("data enable");

    // Rising Edge on one bit from the condition menu of level 1.
    click(8);
    ASSERT_EQ(selected(), (std::set<int>{8}));
    // Levels count from 0 here, so 0 is level 1.
    view()->set_context_level(0);
    QMenu* menu = view()->get_column_menu(12);
    // The menu is not popped up, so the signal is sent by hand to let whatever prepares the
    // actions run before isEnabled is asked.
    emit menu->aboutToShow();
    QAction* rising = nullptr;
    for (QAction* action : menu->actions())
        if (action->data().toInt() == 5)
            rising = action;
    ASSERT_NE(rising, nullptr);
    ASSERT_TRUE(rising->isEnabled());
    view()->on_trigger_condition(rising);
    step("rising edge");

    // A hex value typed into the bus's condition cell.
    auto* edit = new RURU_EDIT(view(), manager(), 1, 12);
    view()->set_edit(edit);
    process();
    ASSERT_TRUE(edit->hasFocus());
    edit->selectAll();
    // Hexadecimal A fills the four bits of the bus as 1010, the pattern read back after the
    // reopen.
    QTest::keyClicks(edit, QStringLiteral("A"));
    QTest::keyClick(edit, Qt::Key_Return);
    process();
    step("bus value");

    // A rename in place.
    click(6);
    view()->on_node_rename();
    ASSERT_NE(view()->get_edit(), nullptr);
    view()->get_edit()->selectAll();
    QTest::keyClicks(view()->get_edit(), QStringLiteral("noise_renamed"));
    QTest::keyClick(view()->get_edit(), Qt::Key_Return);
    process();
    step("rename");

    // noise_renamed dragged above the bus: the drag enters the view, moves to the top of the
    // bus's row and drops there.
    QRect target;
    // Row 1 is the bus. The runner points two pixels below its top, in the band that means before
    // the row.
    ASSERT_TRUE(view()->get_item_rect(3 + 1, 2, &target));
    bool dropped = false;
    // Plays the drag inside the click below: enter, move, then drop with the data the view itself
    // packed. It holds references to target and dropped, so it must not run after this test has
    // returned.
    RURU_VIEW::set_drag_runner([&](RURU_VIEW* view, QDrag* drag, Qt::DropActions actions) {
        const QPoint at(target.left() + 20, target.top() + 2);
        QDragEnterEvent enter(at, actions, drag->mimeData(), Qt::LeftButton, Qt::NoModifier);
        // Called through QObject, where event() is public. The call is virtual and still reaches
        // the view, without QApplication's own handling of drag events.
        static_cast<QObject*>(view)->event(&enter);
        QDragMoveEvent move(at, actions, drag->mimeData(), Qt::LeftButton, Qt::NoModifier);
        static_cast<QObject*>(view)->event(&move);
        // A refused drag ends without a drop, as a real one would, and then the check of dropped
        // fails.
        if (!enter.isAccepted() || !move.isAccepted())
            return Qt::IgnoreAction;
        QDropEvent drop(QPointF(at), Qt::MoveAction, drag->mimeData(), Qt::LeftButton, Qt::NoModifier);
        static_cast<QObject*>(view)->event(&drop);
        dropped = true;
        return Qt::MoveAction;
    });
    // Row 6 is still selected from the rename, so the press starts a drag and the runner gets
    // called.
    click(6);
    EXPECT_TRUE(dropped);
    step("row move");
    const std::string left = rows();
    EXPECT_EQ(left, "clk noise_renamed data{data[3] data[2] data[1] data[0]} irq rst_n clk_slow");

    // Each edit is one Undo, and Redo brings them all back.
    for (std::size_t i = states.size() - 1; i > 0; --i) {
        manager()->on_edit_undo();
        EXPECT_EQ(host_test::canonical_text(manager()->get_tx_session()), states[i - 1]) << i;
    }
    for (std::size_t i = 1; i < states.size(); ++i) {
        manager()->on_edit_redo();
        EXPECT_EQ(host_test::canonical_text(manager()->get_tx_session()), states[i]) << i;
    }

    // The answer is queued before the save because the question comes up while save_file runs.
    host_test::push_answers({7});  // the design's project keeps its own setup file
    ASSERT_TRUE(m_frame->save_file(file));
    // A new frame reads the file again, so the checks below see what was written and not what the
    // old frame held in memory.
    close_frame();
    open_frame();
    open(file);
    show_tab(1);
    EXPECT_EQ(rows(), left);
    // After the row move the order is clk 0, noise_renamed 1, the bus 2 with its bits at 3 to 6,
    // irq 7, rst_n 8. Moving the renamed node from 6 to 1 shifts the bus down by one and leaves
    // irq and rst_n where they were.
    const RURU_NODE bus(manager(), 2, -1);
    EXPECT_FALSE(bus.is_data_enabled());
    EXPECT_TRUE(bus.is_trigger_enabled(nullptr, -4));
    EXPECT_FALSE(RURU_NODE(manager(), 7, -1).is_trigger_enabled(nullptr, -4));
    EXPECT_TRUE(RURU_NODE(manager(), 7, -1).is_data_enabled());
    EXPECT_EQ(RURU_NODE(manager(), 8, -1).get_trigger_pattern(0), SDR_COND_RISING_EDGE);
    QString pattern;
    bool numeric = false;
    view()->get_trigger_string(2, 0, &pattern, &numeric);
    EXPECT_EQ(pattern, QStringLiteral("1010"));
}

// ---- Auto-scroll ----

class ViewAutoScrollTest : public ViewDropTest {
protected:
    // Sixty rows in a window 300 pixels high force the vertical scroll bar to appear; without it
    // the tests would have no range to scroll.
    void SetUp() override
    {
        ViewDropTest::SetUp();
        std::string many;
        for (int i = 0; i < 60; ++i)
            many += "<row name=\"n" + std::to_string(i) + "\" type=\"16\"/>";
        open_rows(many, QSize(900, 300));
        m_bar = view()->get_vertical_scroll_bar();
        ASSERT_FALSE(m_bar->isHidden());
        // The three header rows together, so this is the y at which the node rows begin.
        m_header = view()->get_row_height(0) + view()->get_row_height(1) + view()->get_row_height(2);
    }
    // on_drag_scroll takes no position, so the tests place the real cursor where the drag's
    // pointer would be.
    void point_at(int y) { QCursor::setPos(view()->mapToGlobal(QPoint(50, y))); }
    QScrollBar* m_bar = nullptr;
    int m_header = 0;
};

TEST_F(ViewAutoScrollTest, UnderTheHeaderAtTheMinimumNothingScrolls)
{
    m_bar->setValue(m_bar->minimum());
    point_at(m_header + 5);
    view()->on_drag_scroll();
    EXPECT_EQ(m_bar->value(), m_bar->minimum());
}

TEST_F(ViewAutoScrollTest, AtTheBottomEdgeEachTickScrollsOneStepUntilTheMaximum)
{
    m_bar->setValue(m_bar->maximum() - 2);
    point_at(view()->height() - 5);
    // From maximum - 2 the first tick gives maximum - 1, the second the maximum, and the third
    // must stay there.
    for (int expected : {m_bar->maximum() - 1, m_bar->maximum(), m_bar->maximum()}) {
        view()->on_drag_scroll();
        EXPECT_EQ(m_bar->value(), expected);
    }
    // And back up in the band under the header.
    point_at(m_header + 5);
    view()->on_drag_scroll();
    EXPECT_EQ(m_bar->value(), m_bar->maximum() - 1);
    // Inside the rows nothing scrolls.
    point_at(view()->height() / 2);
    view()->on_drag_scroll();
    EXPECT_EQ(m_bar->value(), m_bar->maximum() - 1);
}

// The drop place has to be worked out after the scroll step, since the rows under a resting
// pointer change with each tick.
TEST_F(ViewAutoScrollTest, AReleaseInTheBandDropsWhereThePointerIs)
{
    m_bar->setValue(m_bar->minimum() + 5);
    select({0});
    // The pointer rests just under the header, in the middle of the row shown there.
    const int row_height = view()->get_row_height(3);
    point_at(m_header + row_height / 2);
    view()->on_drag_scroll();
    ASSERT_EQ(m_bar->value(), m_bar->minimum() + 4);
    bool before = true;
    // One tick took the bar from 5 to 4 above its minimum, so row 4 now lies under the header. The
    // pointer in its middle means after row 4; a place computed before the scroll would have been
    // row 5.
    EXPECT_EQ(view()->get_drop_item(&before), 4);
    EXPECT_FALSE(before);
    drop(own_rows());
    // Taking n0 out moves n1 to n4 up by one, so the place after n4 is index 4: n1 n2 n3 n4 n0.
    EXPECT_EQ(QString::fromStdString(rows()).split(QLatin1Char(' ')).indexOf(QStringLiteral("n0")), 4);
}

}  // namespace
