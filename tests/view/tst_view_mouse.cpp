// The view's mouse: cells under a point on shared borders, the press in each column, click
// selection with Shift and Ctrl, the second click that renames, row drags run without QDrag's
// own loop, drop places, double clicks and the column menus.

#include "view_fixture.h"

#include "afcq_action.h"
#include "host_test.h"
#include "ruru_node.h"
#include "sdr_session.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QDrag>
#include <QDragMoveEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSignalSpy>

#include <functional>
#include <set>

namespace {

// Setup tab, sequential flow: header rows 23, 20 and 20 high, node rows 20 from y = 63.
constexpr int FIRST_ROW_Y = 63;
// Holds only while the inter-line spacing is zero, which the fixture sees to. Node n starts at y =
// 63 + 20 * n as long as nothing above it is hidden or scrolled off.
constexpr int ROW_H = 20;

// The nodes are named n0, n1 and so on, and attrs goes into each of them.
std::string plain_rows(int count, const std::string& attrs = "")
{
    std::string rows;
    for (int i = 0; i < count; ++i)
        rows += "<row name=\"n" + std::to_string(i) + "\" type=\"4\" " + attrs + "/>";
    return rows;
}

// Gives members + 1 nodes, the open group row first. The last member gets kind 4, which ends the
// group, and the ones before it kind 3: three members come out as 3, 3, 4.
std::string group(const std::string& name, int members, int gtype = 5)
{
    // A group shown by a plug-in carries its binding, as the editor makes it.
    std::string rows = "<row name=\"" + name + "\" kind=\"1\" gtype=\"" + std::to_string(gtype) + "\""
                       + (gtype == 12 ? "><plugin name=\"p\" table=\"t\"/></row>" : "/>");
    for (int m = 0; m < members; ++m)
        rows += "<row name=\"" + name + "[" + std::to_string(m) + "]\" kind=\"" + (m + 1 == members ? "4" : "3")
                + "\" type=\"4\"/>";
    return rows;
}

// Fixture that feeds mouse events straight to the view. Tests speak of nodes, but cells are
// addressed by grid row, which is the node index plus the three header rows.
class ViewMouseTest : public ViewFixture {
protected:
    void SetUp() override
    {
        ViewFixture::SetUp();
        m_spacing = RURU_TX_MANAGER::m_cfg_inter_line_spacing;
        RURU_TX_MANAGER::m_cfg_inter_line_spacing = 0;
    }
    void TearDown() override
    {
        // The runner is static and outlives a test. Some runners capture locals of the test by
        // reference, so one left in place would be called with dangling references by the next
        // drag.
        RURU_VIEW::set_drag_runner(nullptr);
        RURU_TX_MANAGER::m_cfg_inter_line_spacing = m_spacing;
        ViewFixture::TearDown();
    }
    void open_rows(const std::string& rows, const std::string& instance_attrs = "", int tab = 1)
    {
        SETUP_INSTANCE instance;
        instance.rows = rows;
        instance.instance_attrs = instance_attrs;
        // Level 0 is advanced so that tab 2 exists for the tests that ask for it. Two levels
        // without a storage qualifier leave columns 0, 1, 2, 5, 6, 12 and 13 in the Setup tab.
        instance.trigger_body = "<level index=\"0\" basic=\"0\"/>";
        instance.trigger_attrs = "levels=\"2\" sq=\"0\" flow=\"0\"";
        open(instance);
        show_tab(tab);
    }
    // Collects node indices, not grid rows.
    std::set<int> selected() const
    {
        std::set<int> rows;
        for (int i = 0; i < manager()->get_node_count(-1); ++i)
            if (view()->is_item_selected(i))
                rows.insert(i);
        return rows;
    }
    // The centre of a cell.
    QPoint centre(int row, int column) const
    {
        // row is a grid row, so callers pass the node plus 3. EXPECT is used because the fatal
        // ASSERT macros work only in functions that return void.
        QRect rect;
        EXPECT_TRUE(view()->get_item_rect(row, column, &rect)) << row << "," << column;
        return rect.center();
    }
    void mouse(QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons buttons)
    {
        // The event carries the modifiers the application reports at this moment. click()
        // therefore sets them before its first event and clears them after its last.
        QMouseEvent event(type, QPointF(at), view()->mapToGlobal(QPointF(at)), button, buttons,
                          afcq_keyboard_modifiers());
        QCoreApplication::sendEvent(view(), &event);
    }
    // A move to the point, then a press and a release there.
    void click(QPoint at, Qt::KeyboardModifiers modifiers = Qt::NoModifier, Qt::MouseButton button = Qt::LeftButton)
    {
        host_test::set_keyboard_modifiers(int(modifiers));
        // The move comes first because the view keeps hover state, such as the column whose border
        // is under the mouse. Without it the press could act on what an earlier move left behind.
        mouse(QEvent::MouseMove, at, Qt::NoButton, Qt::NoButton);
        mouse(QEvent::MouseButtonPress, at, button, button);
        // On a release Qt no longer lists the released button among those held, so the last
        // argument is NoButton.
        mouse(QEvent::MouseButtonRelease, at, button, Qt::NoButton);
        host_test::clear_keyboard_modifiers();
    }
    // Builds the selection without a click, so that the next click is the first one the view sees.
    // The base selection is set last, when the rows are in place.
    void select_only(std::initializer_list<int> rows)
    {
        host_test::clear_keyboard_modifiers();
        view()->select_all_items(false);
        for (int r : rows)
            view()->select_item(r, true);
        view()->set_base_selection();
    }
    int undo_depth() const { return host_test::undo_depth(manager()->get_tx_instance()); }
    bool data_enabled(int node) const { return RURU_NODE(manager(), node, -1).is_data_enabled(); }

    int m_spacing = 0;
};

// ---- Cells under a point ----

TEST_F(ViewMouseTest, APointOnASharedBorderBelongsToTheUpperRowAndTheLeftColumn)
{
    open_rows(plain_rows(3));
    struct CASE {
        QPoint point;
        bool found;
        int row;
        int column;
    };
    // Node row 0 begins at y 63 while header row 2 reaches to 64, so both lines go to the header
    // and 65 is the first of the node. The last row ends at 63 + 60 + 1 = 124. A miss reports row
    // 6, the row count, and column -1, even when the point is only too far to the right.
    const CASE cases[] = {
        {{0, 0}, true, 0, 0},
        {{10, FIRST_ROW_Y}, true, 2, 0},          // the border of header row 2 and node row 0
        {{10, FIRST_ROW_Y + 1}, true, 2, 0},      // both lines of the shared border
        {{10, FIRST_ROW_Y + 2}, true, 3, 0},
        {{35, FIRST_ROW_Y + 10}, true, 3, 0},     // column 0 is 34 wide
        {{36, FIRST_ROW_Y + 10}, true, 3, 1},
        {{10, FIRST_ROW_Y + 3 * ROW_H + 1}, true, 5, 0},
        {{10, FIRST_ROW_Y + 3 * ROW_H + 2}, false, 6, -1},  // below the last row
        {{1190, FIRST_ROW_Y + 10}, false, 6, -1},             // right of the last column
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(testing::Message() << c.point.x() << "," << c.point.y());
        // A row that find_item leaves alone would still read -7, so a miss is seen to write the
        // row as well.
        int row = -7;
        int column = -1;
        QRect rect(1, 2, 3, 4);
        EXPECT_EQ(view()->find_item(c.point, &row, &column, &rect), c.found);
        EXPECT_EQ(row, c.row);
        EXPECT_EQ(column, c.column);
        if (c.found) {
            QRect expected;
            ASSERT_TRUE(view()->get_item_rect(c.row, c.column, &expected));
            EXPECT_EQ(rect, expected);
        } else {
            // On a miss the caller's rectangle must come back unchanged.
            EXPECT_EQ(rect, QRect(1, 2, 3, 4));
        }
    }
    // This overload answers with a node: the grid row less 3, so the header rows are -3, -2 and
    // -1. Below the rows the flag decides between the node count, 3 here, and -1. With true, -1
    // thus means either header row 2 or no row at all.
    EXPECT_EQ(view()->find_item(QPoint(10, 5), false), -3);
    EXPECT_EQ(view()->find_item(QPoint(10, 50), true), -1);
    EXPECT_EQ(view()->find_item(QPoint(10, FIRST_ROW_Y + 30), true), 1);
    EXPECT_EQ(view()->find_item(QPoint(10, 300), false), 3);
    EXPECT_EQ(view()->find_item(QPoint(10, 300), true), -1);
}

TEST_F(ViewMouseTest, RowsScrolledOffTheTopAndCollapsedMembersTakeNoPlace)
{
    open_rows(group("bus", 3) + plain_rows(40));
    ASSERT_TRUE(view()->toggle_item(0, true));
    // Rows 1-3 are hidden: node 4 follows the group row.
    EXPECT_EQ(view()->find_item(QPoint(10, FIRST_ROW_Y + ROW_H + 10), true), 4);
    ASSERT_FALSE(view()->get_vertical_scroll_bar()->isHidden());
    // The bar counts shown rows: the group row and node 4 go off the top, and node 5 comes first.
    view()->get_vertical_scroll_bar()->setValue(2);
    EXPECT_EQ(view()->find_item(QPoint(10, FIRST_ROW_Y + 10), true), 5);
    // The header does not scroll, so y 30 is still header row 1.
    EXPECT_EQ(view()->find_item(QPoint(10, 30), true), -2);
}

// ---- Press table ----

struct PRESS_CASE {
    const char* what;
    int node;
    int column;      // -1 for the check box of header row 2 of level 0
    QPoint offset;   // from the cell's centre
    RURU_LOCK_MODE lock;
    bool acquiring;
    bool handled;    // the selection was cleared, not the row selected
    int steps;       // undo steps opened
    // The hints expected in order, limited to those with bit 0x20000000 set; the test filters out
    // the rest.
    std::vector<unsigned> hints;
};

class ViewPressTest : public ViewMouseTest, public ::testing::WithParamInterface<PRESS_CASE> {};

constexpr RURU_LOCK_MODE ALL = RURU_LOCK_MODE_ALLOW_ALL;
constexpr RURU_LOCK_MODE TRIGGER = RURU_LOCK_MODE_ALLOW_TRIGGER;
constexpr RURU_LOCK_MODE ROUTE = RURU_LOCK_MODE_ALLOW_INCREMENTAL;

TEST_P(ViewPressTest, APressActsByItsColumnAndRow)
{
    const PRESS_CASE& c = GetParam();
    // Nodes 0 and 1 are plain, 2 is bus, and 3 and 4 are its members.
    open_rows(plain_rows(2, "capture=\"3\"") + group("bus", 2));
    if (c.lock == ROUTE)
        host_test::push_answers({1});
    manager()->set_lock_mode(c.lock, false);
    if (c.acquiring)
        manager()->set_instance_acq_state(-1, 0x2000);
    // None of the cases presses node 1. Whichever way a press ends, with an empty selection or
    // with its own row, the result differs from this start.
    select_only({1});
    // Drops the hints that opening and locking caused, so that only those of the press are
    // counted. The undo depth is likewise read after the setup steps.
    take_hints();
    const int depth = undo_depth();
    const bool data = data_enabled(std::max(c.node, 0));
    // The expanded state is read at node 3, the first member of bus, though the press goes to the
    // group row, node 2.
    const bool expanded = manager()->is_node_expanded(3);

    QPoint at;
    if (c.column == -1) {
        QRect box;
        ASSERT_TRUE(view()->get_item_rect(2, 12, &box));
        // box goes in as the header cell and comes back as the place of the check box, so the
        // press follows the drawing code and needs no pixel numbers here.
        ASSERT_TRUE(view()->draw_pattern_header(0, &box, nullptr, true, false, false));
        at = box.center();
    } else {
        at = centre(c.node + 3, c.column) + c.offset;
    }
    click(at);

    EXPECT_EQ(undo_depth() - depth, c.steps);
    // The view's own hints (contents edited); the manager adds its modified-flag ones.
    std::vector<unsigned> edited;
    for (unsigned hint : take_hints())
        if (hint & 0x20000000u)
            edited.push_back(hint);
    EXPECT_EQ(edited, c.hints);
    if (c.handled)
        EXPECT_TRUE(selected().empty());
    else
        EXPECT_EQ(selected(), (std::set<int>{c.node}));
    // A data box flips exactly when an undo step was opened. Presses that were locked, off the box
    // or made while acquiring must leave the flag as it was.
    if (c.column == 5 && c.node >= 0)
        EXPECT_EQ(data_enabled(c.node), c.steps == 1 ? !data : data);
    if (c.column == 2)
        EXPECT_EQ(manager()->is_node_expanded(3), c.steps == 1 ? !expanded : expanded);
}

// An offset of -60 hits the expander: the name cell spans 142 pixels, its centre is at 70, and x
// 10 is the middle of the box at 5 to 15. An offset of 20 leaves a check box, which reaches 6
// pixels left and 5 right of the centre. Collapsing opens an undo step but sends no contents hint.
// A refused data box falls back to selecting the row, a refused level box does not.
const PRESS_CASE PRESS_CASES[] = {
    {"DataBoxToggles", 0, 5, {}, ALL, false, true, 1, {0x20000005}},
    {"DataCellOffTheBoxSelects", 0, 5, {20, 0}, ALL, false, false, 0, {}},
    {"DataBoxLockedToConditions", 0, 5, {}, TRIGGER, false, false, 0, {}},
    {"DataBoxUnderRouteLockWithoutRouteTap", 0, 5, {}, ROUTE, false, false, 0, {}},
    {"DataBoxWhileAcquiring", 0, 5, {}, ALL, true, false, 0, {}},
    {"TriggerBoxToggles", 0, 6, {}, ALL, false, true, 1, {0x20000005}},
    {"GroupDataBoxTogglesAllMembersInOneStep", 2, 5, {}, ALL, false, true, 1, {0x20000005}},
    {"ExpanderCollapses", 2, 2, {-60, 0}, ALL, false, true, 1, {}},
    {"ExpanderOfAPlainNodeSelects", 0, 2, {-60, 0}, ALL, false, false, 0, {}},
    {"TypeCellSelects", 0, 0, {}, ALL, false, false, 0, {}},
    {"NameCellSelects", 0, 2, {}, ALL, false, false, 0, {}},
    {"AliasCellOpensItsEditor", 0, 1, {}, TRIGGER, false, true, 0, {}},
    {"HeaderCellDoesNothing", -1, 2, {}, ALL, false, true, 0, {}},
    {"LevelBoxInSequentialFlow", -1, -1, {}, ALL, false, true, 1, {0x20000001}},
    {"LevelBoxWhileAcquiring", -1, -1, {}, ALL, true, true, 0, {}},
    {"ConditionCellOfABitSelects", 0, 12, {}, ALL, false, false, 0, {}},
};
INSTANTIATE_TEST_SUITE_P(View, ViewPressTest, ::testing::ValuesIn(PRESS_CASES),
                         [](const auto& info) { return std::string(info.param.what); });

TEST_F(ViewMouseTest, APressOutsideEveryCellClearsTheSelection)
{
    open_rows(plain_rows(3));
    select_only({0, 2});
    click(QPoint(10, 350));
    EXPECT_TRUE(selected().empty());
}

TEST_F(ViewMouseTest, TheAliasEditorRowIsThePressedOne)
{
    open_rows(plain_rows(3));
    click(centre(3 + 2, 1));
    // The editor keeps the node index 2, not the grid row 5 that was pressed.
    EXPECT_EQ(view()->get_edit_node(), 2);
}

// ---- Click selection ----

TEST_F(ViewMouseTest, ClicksWithShiftAndCtrlBuildTheSelection)
{
    open_rows(plain_rows(8));
    // A press on a selected row starts a drag. This runner ends it at once with nothing dropped,
    // so the test does not enter QDrag's own loop and the press counts as a click.
    RURU_VIEW::set_drag_runner([](RURU_VIEW*, QDrag*, Qt::DropActions) { return Qt::IgnoreAction; });
    click(centre(3 + 2, 0));
    EXPECT_EQ(selected(), (std::set<int>{2}));
    EXPECT_EQ(view()->get_focus_item(), 2);
    // Shift selects from the focus to the clicked row and leaves the focus at 2. That is why the
    // next Shift click, on 0, gives 0 to 2 and drops 3 to 5: the range is replaced, not extended.
    click(centre(3 + 5, 0), Qt::ShiftModifier);
    EXPECT_EQ(selected(), (std::set<int>{2, 3, 4, 5}));
    EXPECT_EQ(view()->get_focus_item(), 2);
    click(centre(3 + 0, 0), Qt::ShiftModifier);
    EXPECT_EQ(selected(), (std::set<int>{0, 1, 2}));
    click(centre(3 + 6, 0), Qt::ControlModifier);
    EXPECT_EQ(selected(), (std::set<int>{0, 1, 2, 6}));
    // Ctrl on a selected row toggles it off once the drag came to nothing.
    click(centre(3 + 1, 0), Qt::ControlModifier);
    EXPECT_EQ(selected(), (std::set<int>{0, 2, 6}));
    // A plain click on a selected row reduces the selection to it.
    click(centre(3 + 2, 0));
    EXPECT_EQ(selected(), (std::set<int>{2}));
    click(centre(3 + 7, 0));
    EXPECT_EQ(selected(), (std::set<int>{7}));
}

TEST_F(ViewMouseTest, ShiftClickAboveAndBelowTheRowsRunsToTheEndOfTheList)
{
    open_rows(plain_rows(6));
    struct CASE {
        const char* what;
        int focus;
        QPoint point;
        std::set<int> expected;
    };
    // A point below the list acts as its end and one in the header as its start. With six rows a
    // focus of 9 lies past the end, so going down from it selects nothing and going up takes all
    // six.
    const CASE cases[] = {
        {"below the last row", 3, {10, 350}, {3, 4, 5}},
        {"in the header", 3, {10, 30}, {0, 1, 2, 3}},
        {"on a row above", 3, {10, FIRST_ROW_Y + ROW_H + 10}, {1, 2, 3}},
        {"a focus past the list", 9, {10, 350}, {}},
        {"a focus past the list, clicked above", 9, {10, 30}, {0, 1, 2, 3, 4, 5}},
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.what);
        // Rows 0 and 5 start selected so that a leftover shows: with focus 3 and a point in the
        // header, 5 has to disappear.
        select_only({0, 5});
        view()->set_focus_item(c.focus);
        host_test::set_keyboard_modifiers(Qt::ShiftModifier);
        view()->select_item(c.point);
        EXPECT_EQ(selected(), c.expected);
        // Shift leaves the focus alone, even where it lies past the list.
        EXPECT_EQ(view()->get_focus_item(), c.focus);
    }
    // Without Shift a point above the rows moves the focus to the first row, below to the last.
    host_test::clear_keyboard_modifiers();
    view()->select_item(QPoint(10, 30));
    EXPECT_EQ(view()->get_focus_item(), 0);
    view()->select_item(QPoint(10, 350));
    EXPECT_EQ(view()->get_focus_item(), 5);
}

// ---- Second click renames ----

struct RENAME_CASE {
    const char* what;
    std::string instance_attrs;
    int tab;
    // The rows selected before the click on node 1. An initializer_list does not own its elements:
    // copies of a case refer to the arrays that live as long as RENAME_CASES, so cases must not be
    // built from temporary lists.
    std::initializer_list<int> selected;
    int column;
    bool renames;
};

class ViewRenameClickTest : public ViewMouseTest, public ::testing::WithParamInterface<RENAME_CASE> {};

TEST_P(ViewRenameClickTest, ASecondClickOnTheNameOfTheOnlySelectedRowRenamesIt)
{
    const RENAME_CASE& c = GetParam();
    open_rows(plain_rows(4), c.instance_attrs, c.tab);
    manager()->set_lock_mode(RURU_LOCK_MODE_ALLOW_ALL, false);
    RURU_VIEW::set_drag_runner([](RURU_VIEW*, QDrag*, Qt::DropActions) { return Qt::IgnoreAction; });
    select_only(c.selected);
    click(centre(3 + 1, c.column));
    // get_edit_node gives -1 while no editor is open. The selection ends as node 1 alone in each
    // case, whether or not the click renames.
    EXPECT_EQ(view()->get_edit_node(), c.renames ? 1 : -1);
    EXPECT_EQ(view()->get_edit() != nullptr, c.renames);
    EXPECT_EQ(selected(), (std::set<int>{1}));
}

// The first case is the one that renames, and the others each change one thing about it: the
// selection, the column, the tab or the instance attributes.
const RENAME_CASE RENAME_CASES[] = {
    {"OnlySelectedRow", "", 1, {1}, 2, true},
    {"FirstClick", "", 1, {}, 2, false},
    {"OneOfTwoSelected", "", 1, {1, 2}, 2, false},
    {"TypeColumn", "", 1, {1}, 0, false},
    {"AdvancedTab", "", 2, {1}, 2, false},
    {"SetupMadeByTheIpWizard", "node_info=\"0,0,0,0,2\"", 1, {1}, 2, false},
};
INSTANTIATE_TEST_SUITE_P(View, ViewRenameClickTest, ::testing::ValuesIn(RENAME_CASES),
                         [](const auto& info) { return std::string(info.param.what); });

// The embedded editor: its manager has no frame window.
TEST_F(ViewMouseTest, ASecondClickOnANameDoesNotRenameInTheEmbeddedEditor)
{
    SETUP_INSTANCE instance;
    instance.rows = plain_rows(4);
    const QString file = write_setup("wizard.lmx", {instance});
    // Declared before the parent widget on purpose: locals go in reverse order, so if an assertion
    // leaves the test early, the view is destroyed before the manager it points to.
    RURU_TX_MANAGER wizard(nullptr);
    ASSERT_TRUE(wizard.open_document(file.toUtf8().constData()));
    auto parent = std::make_unique<QWidget>();
    // The parent widget owns the view, so bare is never deleted directly.
    auto* bare = new RURU_VIEW(parent.get(), &wizard);
    bare->resize(1200, 400);
    bare->on_update(nullptr, 0x20000001);
    RURU_VIEW::set_drag_runner([](RURU_VIEW*, QDrag*, Qt::DropActions) { return Qt::IgnoreAction; });

    bare->select_item(1, true);
    bare->set_base_selection();
    QRect name;
    ASSERT_TRUE(bare->get_item_rect(3 + 1, 2, &name));
    // The same move, press and release as click(), spelled out because mouse() sends to the
    // fixture's own view. The row is already the only one selected, so in a framed editor this
    // would open the name editor.
    for (QEvent::Type type : {QEvent::MouseMove, QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        const bool press = type == QEvent::MouseButtonPress;
        QMouseEvent event(type, QPointF(name.center()), bare->mapToGlobal(QPointF(name.center())),
                          type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                          press ? Qt::MouseButtons(Qt::LeftButton) : Qt::MouseButtons(Qt::NoButton), Qt::NoModifier);
        QCoreApplication::sendEvent(bare, &event);
    }
    EXPECT_TRUE(bare->is_item_selected(1));
    EXPECT_EQ(bare->get_selection_count(), 1);
    EXPECT_EQ(bare->get_edit_node(), -1);
    EXPECT_EQ(bare->get_edit(), nullptr);
    // The view goes first, while the document it shows is still open.
    parent.reset();
    wizard.close_document();
}

// ---- Row drags ----

TEST_F(ViewMouseTest, APressOnASelectedRowDragsTheSelectionWithItsFormat)
{
    open_rows(plain_rows(5));
    select_only({1, 2});
    QStringList formats;
    Qt::DropActions offered;
    bool dragging = false;
    // Stands in for QDrag's loop and runs inside the press, so it can read the drag state before
    // the press returns. Returning MoveAction reports a completed drop.
    RURU_VIEW::set_drag_runner([&](RURU_VIEW* view, QDrag* drag, Qt::DropActions actions) {
        formats = drag->mimeData()->formats();
        offered = actions;
        dragging = view->is_dragging_rows();
        return Qt::MoveAction;
    });
    click(centre(3 + 2, 0));
    EXPECT_EQ(formats, QStringList{QStringLiteral("RURU_NODE_CLIPBOARD_FORMAT")});
    EXPECT_EQ(offered, Qt::DropActions(Qt::MoveAction));
    EXPECT_TRUE(dragging);
    EXPECT_FALSE(view()->is_dragging_rows());
    // A drop ends the press with the selection the drop left.
    EXPECT_EQ(selected(), (std::set<int>{1, 2}));

    // In the Data tab rows may also be copied.
    show_tab(0);
    // The selection is made again after the change of tab, so that the press lands on a selected
    // row and starts a drag.
    select_only({1});
    click(centre(3 + 1, 0));
    EXPECT_EQ(offered, Qt::CopyAction | Qt::MoveAction);
}

TEST_F(ViewMouseTest, ADragThatEnteredTheViewAndWasNotDroppedKeepsTheSelection)
{
    open_rows(plain_rows(5));
    manager()->set_lock_mode(RURU_LOCK_MODE_ALLOW_ALL, false);
    select_only({1, 2});
    // Plants a drop place so that the -1 checked below proves a reset and not merely that none was
    // ever set.
    view()->set_drop_item(3, true);
    RURU_VIEW::set_drag_runner([](RURU_VIEW* view, QDrag* drag, Qt::DropActions) {
        QDragEnterEvent enter(QPoint(10, FIRST_ROW_Y + 5), Qt::MoveAction, drag->mimeData(), Qt::LeftButton,
                              Qt::NoModifier);
        // The cast is needed because event() is public in QObject but protected in QWidget.
        static_cast<QObject*>(view)->event(&enter);
        return Qt::IgnoreAction;
    });
    click(centre(3 + 2, 0));
    EXPECT_EQ(view()->get_drop_item(nullptr), -1);
    EXPECT_EQ(selected(), (std::set<int>{1, 2}));

    // A drag that never reached the view was a click.
    RURU_VIEW::set_drag_runner([](RURU_VIEW*, QDrag*, Qt::DropActions) { return Qt::IgnoreAction; });
    click(centre(3 + 2, 0));
    EXPECT_EQ(selected(), (std::set<int>{2}));
}

// ---- Drop places ----

TEST_F(ViewMouseTest, TheDropPlaceIsBeforeARowInItsTopSevenPixelsAndBeforeTheNextInItsBottomSix)
{
    open_rows(plain_rows(3));
    const int top = FIRST_ROW_Y + ROW_H;  // node 1
    struct CASE {
        int y;
        int item;
        bool before;
    };
    // A row's rectangle runs from its top to top + 21.
    const CASE cases[] = {
        {top + 0, 1, true},  {top + 6, 1, true},  {top + 7, 1, false}, {top + 15, 1, false},
        {top + 16, 2, true}, {top + 21, 2, true},
        {FIRST_ROW_Y + 2 * ROW_H + 16, 3, false},  // the lower edge of the last row: the end
        {300, 3, false},                           // below the rows
        {FIRST_ROW_Y - 10, 3, false},              // header row 2: the end
        {30, -2, false},                           // header row 1
        {5, -3, true},                             // header row 0
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.y);
        // Starts as the opposite of the expected value, so a call that does not write it fails the
        // check.
        bool before = !c.before;
        EXPECT_EQ(view()->find_drop_item(QPoint(100, c.y), &before), c.item);
        EXPECT_EQ(before, c.before);
    }
}

class ViewDragMoveTest : public ViewMouseTest {
protected:
    // Moves the view's own drag to the point; whether the view took the place.
    bool move_to(QPoint at)
    {
        bool accepted = false;
        // The move has to be sent from inside the runner, since the view's own drag exists only
        // while the press is being handled. Callers select the dragged node first, as only a
        // selected row is dragged.
        RURU_VIEW::set_drag_runner([&](RURU_VIEW* view, QDrag* drag, Qt::DropActions actions) {
            QDragMoveEvent move(at, actions, drag->mimeData(), Qt::LeftButton, Qt::NoModifier);
            // Cleared so that a true result can come only from the view's handler.
            move.setAccepted(false);
            // Straight to the view's handler: Qt passes moves on only to the target an
            // accepted entry made.
            static_cast<QObject*>(view)->event(&move);
            accepted = move.isAccepted();
            return Qt::IgnoreAction;
        });
        click(centre(3 + m_dragged, 0));
        return accepted;
    }
    // Node whose row is pressed to start the drag.
    int m_dragged = 0;
};

TEST_F(ViewDragMoveTest, OwnRowsDropOnlyBetweenUnselectedRowsOutsidePlugInGroupsOfAnEditableSetup)
{
    // Nodes 0 to 2 are plain, 3 is the plug-in group with members 4 and 5, and 6 is the ordinary
    // group with members 7 and 8.
    open_rows(plain_rows(3) + group("p", 2, 12) + group("q", 2));
    manager()->set_lock_mode(RURU_LOCK_MODE_ALLOW_ALL, false);
    // The point 10 pixels into a row falls in its middle part, so the drop item is that node
    // itself with before false.
    const auto between = [&](int node) { return QPoint(100, FIRST_ROW_Y + node * ROW_H + 10); };

    select_only({0});
    EXPECT_TRUE(move_to(between(2)));
    bool before = true;
    // The drop place stays while the drag runs; it is reset when nothing was dropped.
    EXPECT_EQ(view()->get_drop_item(&before), -1);

    // Node 2 now belongs to the dragged selection and cannot be its own target. The second point
    // is in header row 1, which gives item -2 and is no place for a row.
    select_only({0, 2});
    EXPECT_FALSE(move_to(between(2)));
    EXPECT_FALSE(move_to(QPoint(100, 30)));
    // Into the plug-in group's members: refused; into the ordinary group after it: taken.
    select_only({0});
    EXPECT_FALSE(move_to(between(4)));
    EXPECT_TRUE(move_to(between(7)));
    // The nine rows end at 63 + 9 * 20 = 243, so y 350 is below them and means the end of the
    // list.
    EXPECT_TRUE(move_to(QPoint(100, 350)));

    manager()->set_lock_mode(RURU_LOCK_MODE_ALLOW_TRIGGER, false);
    select_only({0});
    EXPECT_FALSE(move_to(between(2)));
    manager()->set_lock_mode(RURU_LOCK_MODE_ALLOW_ALL, false);
    // The lock is lifted again first, so this refusal comes from the acquisition state alone.
    manager()->set_instance_acq_state(-1, 0x2000);
    select_only({0});
    EXPECT_FALSE(move_to(between(2)));
}

TEST_F(ViewDragMoveTest, DragsFromElsewhereAreLeftAsTheirEntryJudgedThem)
{
    open_rows(plain_rows(3));
    QMimeData data;
    data.setText(QStringLiteral("a b"));
    QDragMoveEvent move(QPoint(100, FIRST_ROW_Y + 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    // Set as an accepting entry would leave it. No row drag of the view is running, so the move
    // must pass through with that answer and without setting a drop place.
    move.setAccepted(true);
    static_cast<QObject*>(view())->event(&move);
    EXPECT_TRUE(move.isAccepted());
    EXPECT_EQ(view()->get_drop_item(nullptr), -1);
}

// ---- Hover and column borders ----

TEST_F(ViewMouseTest, TheHoverShowsWhatAPressWouldDo)
{
    open_rows(plain_rows(2) + group("bus", 2));
    const auto hover = [&](QPoint at) {
        // Moves with no button held and returns the cursor shape that results.
        mouse(QEvent::MouseMove, at, Qt::NoButton, Qt::NoButton);
        return view()->cursor().shape();
    };
    EXPECT_EQ(hover(centre(3, 1)), Qt::IBeamCursor);
    EXPECT_EQ(hover(centre(3, 0)), Qt::ArrowCursor);
    EXPECT_EQ(hover(QPoint(10, 350)), Qt::ArrowCursor);
    // The bus's condition cell is typed into; a bit's is not.
    EXPECT_EQ(hover(centre(3 + 2, 13)), Qt::IBeamCursor);
    EXPECT_EQ(hover(centre(3, 13)), Qt::ArrowCursor);
    manager()->set_instance_acq_state(-1, 0x2000);
    EXPECT_EQ(hover(centre(3 + 2, 13)), Qt::ArrowCursor);
    // Leaves the state set above, so that the border checks do not depend on it.
    manager()->set_instance_acq_state(-1, 0x40000);

    QRect name;
    ASSERT_TRUE(view()->get_item_rect(2, 2, &name));
    // The cell's rectangle ends one pixel past the column width, so right() - 1 is the border
    // itself.
    EXPECT_EQ(hover(QPoint(name.right() - 1, name.center().y())), Qt::SplitHCursor);
    EXPECT_EQ(view()->get_resize_column(), 2);
    // The left border of the data column belongs to the name column: the columns between
    // them are hidden.
    QRect data;
    ASSERT_TRUE(view()->get_item_rect(2, 5, &data));
    EXPECT_EQ(hover(QPoint(data.left() + 2, data.center().y())), Qt::SplitHCursor);
    EXPECT_EQ(view()->get_resize_column(), 2);
    // Away from the borders the remembered column must go back to -1, or the next press would
    // start a resize.
    EXPECT_EQ(hover(centre(2, 5)), Qt::ArrowCursor);
    EXPECT_EQ(view()->get_resize_column(), -1);
}

TEST_F(ViewMouseTest, DraggingAColumnBorderResizesItToNoLessThanTenPixels)
{
    open_rows(plain_rows(2));
    QRect name;
    ASSERT_TRUE(view()->get_item_rect(2, 2, &name));
    const QPoint border(name.right() - 1, name.center().y());
    mouse(QEvent::MouseMove, border, Qt::NoButton, Qt::NoButton);
    mouse(QEvent::MouseButtonPress, border, Qt::LeftButton, Qt::LeftButton);
    // While a button is held Qt reports moves with NoButton as the cause and the held button in
    // the state. That state is what tells a drag from a hover.
    mouse(QEvent::MouseMove, border + QPoint(30, 0), Qt::NoButton, Qt::LeftButton);
    // The rectangle is 2 wider than the column, so a column of 140 gives 142 - 2 + 30 = 170.
    EXPECT_EQ(view()->get_column_width(2), name.width() - 2 + 30);
    // Three pixels from the left edge would leave a width of 3; the limit makes it 10.
    mouse(QEvent::MouseMove, QPoint(name.left() + 3, border.y()), Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(view()->get_column_width(2), 10);
    mouse(QEvent::MouseButtonRelease, QPoint(name.left() + 3, border.y()), Qt::LeftButton, Qt::NoButton);
}

// ---- Double click and menus ----

TEST_F(ViewMouseTest, ADoubleClickOnAnEmptyPartAddsNodesOnlyBesideTheMainWindow)
{
    open_rows(plain_rows(1));
    // A disabled action does not emit triggered. Enabling it first makes the count of 0 a
    // statement about the view and not about the action.
    manager()->get_action(283)->setEnabled(true);
    QSignalSpy added(manager()->get_action(283), &QAction::triggered);
    mouse(QEvent::MouseButtonDblClick, QPoint(10, 350), Qt::LeftButton, Qt::LeftButton);
    EXPECT_EQ(added.count(), 0);

    close_frame();
    // The action is fetched and watched anew below, as the first spy belongs to the frame that was
    // just closed.
    open_frame_beside_main();
    open_rows(plain_rows(1));
    manager()->get_action(283)->setEnabled(true);
    QSignalSpy beside(manager()->get_action(283), &QAction::triggered);
    // Two clicks that must do nothing even here: one on a cell, and one on the empty part with the
    // right button. The left click on the empty part is then the only one counted.
    mouse(QEvent::MouseButtonDblClick, centre(3, 0), Qt::LeftButton, Qt::LeftButton);
    mouse(QEvent::MouseButtonDblClick, QPoint(10, 350), Qt::RightButton, Qt::RightButton);
    EXPECT_EQ(beside.count(), 0);
    mouse(QEvent::MouseButtonDblClick, QPoint(10, 350), Qt::LeftButton, Qt::LeftButton);
    EXPECT_EQ(beside.count(), 1);
}

TEST_F(ViewMouseTest, TheMenuOfAnUnselectedRowSelectsItAloneFirst)
{
    open_rows(plain_rows(4));
    const auto menu_at = [&](QPoint at) {
        // The cursor is placed where the event says it is, so the view finds the same cell from
        // either.
        host_test::set_cursor_pos(view()->mapToGlobal(at).x(), view()->mapToGlobal(at).y());
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, view()->mapToGlobal(at));
        QCoreApplication::sendEvent(view(), &event);
        QMenu* shown = nullptr;
        // The menu is still open when sendEvent returns, so it is found by looking for the visible
        // one. Column 12 stands for the levels, which share a menu: the check for column 13 below
        // relies on it.
        for (int column : {1, 2, 5, 12, 23})
            if (QMenu* menu = view()->get_column_menu(column); menu != nullptr && menu->isVisible())
                shown = menu;
        // Hidden again so that the next call does not find this menu, and null is returned when
        // none appeared.
        if (shown != nullptr)
            shown->hide();
        return shown;
    };
    select_only({0, 1});
    // Node 1 is part of the selection, so the menu opens for both rows and the selection stays.
    EXPECT_EQ(menu_at(centre(3 + 1, 5)), view()->get_column_menu(5));
    EXPECT_EQ(selected(), (std::set<int>{0, 1}));
    EXPECT_EQ(menu_at(centre(3 + 3, 13)), view()->get_column_menu(13));
    EXPECT_EQ(selected(), (std::set<int>{3}));
    // Column 13 is the second condition column, hence level 13 - 12 = 1.
    EXPECT_EQ(view()->get_context_level(), 1);
    // Columns without a menu of their own, and the header, show the name menu.
    EXPECT_EQ(menu_at(centre(3 + 3, 0)), view()->get_column_menu(2));
    EXPECT_EQ(menu_at(centre(1, 5)), view()->get_column_menu(2));
    EXPECT_EQ(selected(), (std::set<int>{3}));
}

}  // namespace
