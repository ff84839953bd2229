// The view's row selection and its modifier rules, group queries over it, keys and the wheel,
// and the frame actions the view takes over while it has the focus.

#include "view_fixture.h"

#include "afcq_action.h"
#include "host_test.h"
#include "sdr_session.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScrollBar>
#include <QWheelEvent>
#include <QtTest/qtestspontaneevent.h>

#include <set>

namespace {

// Stand-alone nodes n0 .. n{count-1}.
std::string plain_rows(int count)
{
    // Rows are numbered from zero in list order, so when these rows open the list, row index and
    // name agree: n3 is row 3. The tests rely on this when they expect bare indexes.
    std::string rows;
    for (int i = 0; i < count; ++i)
        rows += "<row name=\"n" + std::to_string(i) + "\" type=\"4\"/>";
    return rows;
}

// A group row with its members in row order.
std::string group(const std::string& name, int members, int gtype = 5)
{
    // A group shown by a plug-in carries its binding, as the editor makes it.
    std::string rows = "<row name=\"" + name + "\" kind=\"1\" gtype=\"" + std::to_string(gtype) + "\""
                       + (gtype == 12 ? "><plugin name=\"p\" table=\"t\"/></row>" : "/>");
    // A group takes members + 1 rows. The last member gets kind 4 and those before it kind 3, so
    // three members give 3, 3, 4 and a single member gives 4 at once. After two plain rows,
    // group("bus", 8) fills rows 2 to 10.
    for (int m = 0; m < members; ++m)
        rows += "<row name=\"" + name + "[" + std::to_string(m) + "]\" kind=\"" + (m + 1 == members ? "4" : "3")
                + "\" type=\"4\"/>";
    return rows;
}

// Opens a list of rows in the view and drives it through direct calls, sent events and focus
// changes. Expected values are row indexes, so each test depends on the order in which its row
// strings are joined.
class ViewSelectionTest : public ViewFixture {
protected:
    void SetUp() override
    {
        ViewFixture::SetUp();
        // The spacing is shared by the whole process, not held per view, so the old value is kept
        // for TearDown. Without that, tests that run later would see zero.
        m_spacing = RURU_TX_MANAGER::m_cfg_inter_line_spacing;
        RURU_TX_MANAGER::m_cfg_inter_line_spacing = 0;
    }
    void TearDown() override
    {
        RURU_TX_MANAGER::m_cfg_inter_line_spacing = m_spacing;
        ViewFixture::TearDown();
    }
    void open_rows(const std::string& rows, QSize size = QSize(1200, 400), const std::string& trigger = "")
    {
        SETUP_INSTANCE instance;
        instance.rows = rows;
        // An empty trigger leaves the attributes that SETUP_INSTANCE starts with, instead of
        // overwriting them with nothing.
        if (!trigger.empty())
            instance.trigger_attrs = trigger;
        open(instance, size);
        show_tab(1);
    }
    std::set<int> selected() const
    {
        // Only indexes below the node count are asked, so a flag set past the end of the list
        // would not show here. Tests that care about such rows call is_item_selected directly.
        std::set<int> rows;
        for (int i = 0; i < manager()->get_node_count(-1); ++i)
            if (view()->is_item_selected(i))
                rows.insert(i);
        return rows;
    }
    void select_only(std::initializer_list<int> rows)
    {
        // The modifiers must go first, because select_item combines its value with the base
        // selection while Shift or Ctrl is held. A key left over from an earlier case would change
        // the starting selection.
        host_test::clear_keyboard_modifiers();
        view()->select_all_items(false);
        for (int r : rows)
            view()->select_item(r, true);
    }
    bool focus_view()
    {
        // A widget gets the keyboard focus only in an active window, so showing and activating
        // come before setFocus. The result is returned because activation can fail; callers assert
        // it before they test anything that depends on focus.
        view()->window()->show();
        view()->window()->activateWindow();
        view()->setFocus(Qt::OtherFocusReason);
        process();
        return view()->hasFocus();
    }
    // A widget of the frame outside the view that takes the keyboard focus.
    QLineEdit* other_widget()
    {
        // Made on first use and owned by the window, which deletes it. It needs its own show(),
        // since a child added to a window that is already visible stays hidden and could not take
        // the focus.
        if (m_other == nullptr) {
            m_other = new QLineEdit(view()->window());
            m_other->show();
        }
        return m_other;
    }
    void wheel(QPoint angle, Qt::KeyboardModifiers modifiers, bool spontaneous = true)
    {
        const QPointF at(300, 200);
        // The pixel delta stays null, so the angle alone carries the movement; 120 units are one
        // notch of an ordinary wheel, and negative y turns it towards the user.
        QWheelEvent event(at, view()->mapToGlobal(at), QPoint(), angle, Qt::NoButton, modifiers, Qt::NoScrollPhase,
                          false);
        // As the window system delivers it: Qt's own sending marks no event spontaneous.
        if (spontaneous)
            QSpontaneKeyEvent::setSpontaneous(&event);
        // The handler is called directly because QCoreApplication::sendEvent would clear the
        // spontaneous mark again. The cast is needed since event() is public in QObject but
        // protected in QWidget.
        static_cast<QObject*>(view())->event(&event);
    }
    void key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        // The press goes straight to the view whether or not it has the focus, which lets a test
        // check that keys are ignored without it. No release follows.
        QKeyEvent event(QEvent::KeyPress, key, modifiers);
        QCoreApplication::sendEvent(view(), &event);
    }

    int m_spacing = 0;
    // Null until other_widget() is first called; owned by the window afterwards.
    QLineEdit* m_other = nullptr;
};

// ---- Modifier rules ----

struct MODIFIER_CASE {
    const char* what;
    Qt::KeyboardModifiers modifiers;
    // May lie outside the ten rows, to check that such calls change nothing.
    int row;
    bool value;
    // The whole selection after the call, starting from rows 2 and 5.
    std::set<int> expected;
};

// With Shift the new flag is base or value, with Ctrl it is base toggled by value, and with no
// modifier it is the value itself. Row 5 is in the base, so Ctrl with true turns it off and Ctrl
// with false leaves it on. With both keys held, row 5 stays on, which only the Shift rule gives.
TEST_F(ViewSelectionTest, SelectItemCombinesWithTheBaseSelectionByTheModifiersHeldNow)
{
    open_rows(plain_rows(10));
    const MODIFIER_CASE cases[] = {
        {"shift extends the base", Qt::ShiftModifier, 7, true, {2, 5, 7}},
        {"shift cannot take a base row away", Qt::ShiftModifier, 5, false, {2, 5}},
        {"ctrl toggles a base row off", Qt::ControlModifier, 5, true, {2}},
        {"ctrl toggles a new row on", Qt::ControlModifier, 7, true, {2, 5, 7}},
        {"ctrl with off keeps the base row", Qt::ControlModifier, 5, false, {2, 5}},
        {"shift wins over ctrl", Qt::ShiftModifier | Qt::ControlModifier, 5, true, {2, 5}},
        {"plain sets the flag", Qt::NoModifier, 7, true, {2, 5, 7}},
        {"plain clears the flag", Qt::NoModifier, 5, false, {2}},
        {"a row past the list is ignored", Qt::NoModifier, 10, true, {2, 5}},
        {"a negative row is ignored", Qt::ControlModifier, -1, true, {2, 5}},
    };
    for (const MODIFIER_CASE& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case changes the flags, so the start is rebuilt and recorded as the base before the
        // modifiers are set.
        select_only({2, 5});
        view()->set_base_selection();
        host_test::set_keyboard_modifiers(int(c.modifiers));
        view()->select_item(c.row, c.value);
        EXPECT_EQ(selected(), c.expected);
    }
    // The base selection is what the flags combine with, not what they are now.
    select_only({2});
    // Row 5 is off in the base but on now. Ctrl toggles the base flag, so the row ends on;
    // toggling the current flag would have ended in {2}. Copying the base back then drops row 5.
    view()->set_base_selection();
    view()->select_item(5, true);
    host_test::set_keyboard_modifiers(Qt::ControlModifier);
    view()->select_item(5, true);
    EXPECT_EQ(selected(), (std::set<int>{2, 5}));
    view()->copy_base_selection();
    EXPECT_EQ(selected(), (std::set<int>{2}));
}

TEST_F(ViewSelectionTest, TheOnlySelectedRowAndChildQueries)
{
    // Rows 0 and 1 are plain, 2 is the group, 3 to 10 are its members and 11 is the plain row z.
    open_rows(plain_rows(2) + group("bus", 8) + "<row name=\"z\" type=\"4\"/>");
    select_only({});
    EXPECT_EQ(view()->get_selected_item(), -1);
    EXPECT_EQ(view()->get_selection_count(), 0);
    select_only({1, 4});
    // -1 stands both for no selection and for more than one row, so get_selection_count is needed
    // to tell them apart.
    EXPECT_EQ(view()->get_selected_item(), -1);
    EXPECT_EQ(view()->get_selection_count(), 2);
    select_only({4});
    EXPECT_EQ(view()->get_selected_item(), 4);
    EXPECT_EQ(view()->get_selected_child(), 4);
    EXPECT_TRUE(view()->is_selected_child(4));
    EXPECT_FALSE(view()->is_selected_parent(4));

    EXPECT_TRUE(view()->is_parent_item(2));
    EXPECT_FALSE(view()->is_child_item(2));
    EXPECT_TRUE(view()->is_child_item(3));
    EXPECT_TRUE(view()->is_child_item(10));
    EXPECT_FALSE(view()->is_child_item(11));
    EXPECT_EQ(view()->get_child_item_count(2), 8);
    EXPECT_EQ(view()->get_child_item_count(3), 0);
    EXPECT_EQ(view()->get_child_item_count(0), 0);

    // A selected group row is a parent, not a child; with a child also selected there is one.
    select_only({2, 6});
    EXPECT_TRUE(view()->is_selected_parent(2));
    EXPECT_EQ(view()->get_selected_child(), 6);
    // Row 0 is a plain row rather than a group, so unlike row 2 above it keeps row 6 from counting
    // as the one selected child.
    select_only({0, 6});
    EXPECT_EQ(view()->get_selected_child(), -1);

    select_only({});
    // The result matches the index of the last member, 2 + 8 = 10, and not the nine rows selected.
    EXPECT_EQ(view()->select_all_group_member_items(2, true), 10);
    EXPECT_EQ(selected(), (std::set<int>{2, 3, 4, 5, 6, 7, 8, 9, 10}));
    // A plain row and a member row are not groups: both calls give 0 and select nothing.
    EXPECT_EQ(view()->select_all_group_member_items(0, true), 0);
    EXPECT_EQ(view()->select_all_group_member_items(5, true), 0);
    EXPECT_FALSE(view()->is_item_selected(0));
}

// ---- Sized to the list ----

TEST_F(ViewSelectionTest, SelectAllCountsOnlyTheRowsOfTheList)
{
    open_rows(plain_rows(1));
    view()->select_all_items(true);
    EXPECT_EQ(view()->get_selection_count(), 1);
    EXPECT_EQ(view()->get_selected_item(), 0);
    // Rows 1 and 4095 are past the one-row list, so select_all_items must not have flagged them.
    EXPECT_FALSE(view()->is_item_selected(1));
    EXPECT_FALSE(view()->is_item_selected(4095));
    // Select All is offered only while some row is still unselected.
    EXPECT_FALSE(view()->on_update_edit_select_all());
    view()->select_all_items(false);
    EXPECT_TRUE(view()->on_update_edit_select_all());
}

TEST_F(ViewSelectionTest, DeletingARowMovesTheFlagsBelowItUp)
{
    open_rows(plain_rows(6));
    select_only({1, 3, 5});
    // Only the flags move; the list keeps its six rows. Row 4 was off, so row 3 ends off, while
    // row 5 has nothing below it to copy.
    view()->delete_select_item(2);
    // 3 -> 2, 5 -> 4, and the last flag keeps its value.
    EXPECT_EQ(selected(), (std::set<int>{1, 2, 4, 5}));
    // Both -1 and 6 are just outside the six rows and must leave the flags alone.
    view()->delete_select_item(-1);
    view()->delete_select_item(6);
    EXPECT_EQ(selected(), (std::set<int>{1, 2, 4, 5}));
}

TEST_F(ViewSelectionTest, PlugInMembersLeaveTheSelectionOnceWithOneMessage)
{
    // Row 0 is the plug-in group with members 1 to 3, row 4 the ordinary group with members 5 and
    // 6, and row 7 is plain.
    open_rows(group("p", 3, 12) + group("q", 2) + plain_rows(1));
    select_only({0, 1, 2, 4, 5, 6});
    view()->unselect_plugin_group_member_items();
    // The plug-in group's row stays; the members of the ordinary bus right after it too.
    EXPECT_EQ(selected(), (std::set<int>{0, 4, 5, 6}));
    const auto& messages = host_test::messages();
    // Two members, rows 1 and 2, were dropped, yet the user gets one message. The second call
    // finds none left to drop and must stay silent.
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text,
              "The selected member nodes of the bus added with Plug-In command are excluded from this operation.  "
              "Please select a bus node of this type only.");
    view()->unselect_plugin_group_member_items();
    EXPECT_EQ(host_test::messages().size(), 1u);
}

TEST_F(ViewSelectionTest, ToggleItemCollapsesAGroupInOneUndoStepAndEnsureVisibleOpensIt)
{
    open_rows(plain_rows(30) + group("bus", 4), QSize(1200, 300));
    SDR_TX_INSTANCE* instance = manager()->get_tx_instance();
    const int depth = host_test::undo_depth(instance);
    // With false the call only reports whether the group is collapsed; with true it switches the
    // state. Later checks use the false form as a query.
    EXPECT_FALSE(view()->toggle_item(30, false));
    EXPECT_TRUE(view()->toggle_item(30, true));
    EXPECT_EQ(host_test::undo_depth(instance), depth + 1);
    EXPECT_TRUE(view()->toggle_item(30, false));
    // Height indexes run three ahead of list rows, so member row 32 is at 35. A height of 0 means
    // it is hidden by the collapsed group.
    EXPECT_EQ(view()->get_row_height(3 + 32), 0);
    EXPECT_FALSE(view()->toggle_item(-1, true));
    EXPECT_FALSE(view()->toggle_item(0, true));

    // The earlier selection is there to show that ensure_visible replaces it and does not add to
    // it.
    select_only({3, 4});
    view()->ensure_visible(32);
    EXPECT_EQ(selected(), (std::set<int>{32}));
    EXPECT_FALSE(view()->toggle_item(30, false));
    ASSERT_FALSE(view()->get_vertical_scroll_bar()->isHidden());
    // The bar counts in rows. Row 32 is near the end of the 35 rows, so the bar may stop at its
    // maximum before that row reaches the top.
    EXPECT_EQ(view()->get_vertical_scroll_bar()->value(),
              std::min(32, view()->get_vertical_scroll_bar()->maximum()));
}

// ---- Select All ----

TEST_F(ViewSelectionTest, SelectAllActsOnlyWithTheFocus)
{
    open_rows(plain_rows(3));
    // Called directly, the command checks the focus itself; it does not depend on the action being
    // connected.
    view()->on_edit_select_all();
    EXPECT_TRUE(selected().empty());
    ASSERT_TRUE(focus_view());
    view()->on_edit_select_all();
    EXPECT_EQ(selected(), (std::set<int>{0, 1, 2}));
}

// ---- Find ----

TEST_F(ViewSelectionTest, FindNextShowsTheNextRowWhoseNameMatchesWithoutTheDialog)
{
    open_rows(plain_rows(4) + group("bus", 3) + "<row name=\"tail\" type=\"4\"/>", QSize(1200, 160));
    // The group is row 4 and its members are 5 to 7, so "bus[1]" is row 6. Collapsing the group
    // first makes the search find a row that is not on display.
    ASSERT_TRUE(view()->toggle_item(4, true));
    RURU_FIND_STATE& state = view()->get_find_state();
    state.m_find_text = "bus[1]";
    state.m_direction = QStringLiteral("Down");
    select_only({0, 2});
    view()->on_edit_find_next();
    // The row alone is selected, its group opened and the row scrolled into view.
    EXPECT_EQ(selected(), (std::set<int>{6}));
    EXPECT_FALSE(view()->toggle_item(4, false));
    EXPECT_NE(state.m_last_result, 0u);

    // Nothing typed finds nothing and leaves the selection.
    state.m_find_text.clear();
    view()->on_edit_find_next();
    EXPECT_EQ(selected(), (std::set<int>{6}));
}

// Edit > Find Next on a list that fits without scrolling: the row found is shown selected at
// once, not only at the next repaint that something else causes.
TEST_F(ViewSelectionTest, FindNextFromTheMenuPaintsTheRowItFindsWhenNothingScrolls)
{
    open_rows(plain_rows(4));
    ASSERT_TRUE(focus_view());
    // Scrolling could cause a repaint by itself and hide a missing update, so the list has to fit.
    ASSERT_TRUE(view()->get_vertical_scroll_bar()->isHidden());
    RURU_FIND_STATE& state = view()->get_find_state();
    state.m_find_text = "n2";
    state.m_direction = QStringLiteral("Down");
    select_only({0});
    // Paints still pending from the focus and selection changes are used up here, before the
    // filter starts to count.
    process();
    struct PAINTS : QObject {
        int count = 0;
        bool eventFilter(QObject*, QEvent* event) override
        {
            count += event->type() == QEvent::Paint;
            // False lets the event go on to the view, so counting does not stop the painting.
            return false;
        }
    } paints;
    view()->installEventFilter(&paints);
    QAction* find_next = manager()->get_action(168);
    // A disabled QAction ignores trigger(), so this is checked first to keep a routing failure
    // apart from a failed search.
    ASSERT_TRUE(find_next->isEnabled());
    find_next->trigger();
    process();
    view()->removeEventFilter(&paints);
    EXPECT_EQ(selected(), (std::set<int>{2}));
    EXPECT_GT(paints.count, 0);
}

TEST_F(ViewSelectionTest, FindIsAvailableOnceRowsWerePainted)
{
    open_rows(plain_rows(2));
    // grab() renders the view at once, so rows get painted without showing or activating the
    // window.
    view()->grab();
    EXPECT_TRUE(view()->on_update_edit_find());
    EXPECT_TRUE(view()->on_update_edit_find_next());
}

// ---- Focus-routed actions ----

TEST_F(ViewSelectionTest, FocusInOutInConnectsEachActionOnce)
{
    open_rows(plain_rows(3));
    QAction* select_all = manager()->get_action(442);
    // Takes the view's connections to the action away, counting them.
    const auto connections = [&] {
        int n = 0;
        while (QObject::disconnect(select_all, SIGNAL(triggered(bool)), view(), SLOT(on_edit_select_all())))
            ++n;
        return n;
    };
    ASSERT_TRUE(focus_view());
    EXPECT_TRUE(view()->are_actions_connected());
    EXPECT_TRUE(select_all->isEnabled());

    // Select All stays enabled: the frame routes it itself to whatever has the focus.
    QAction* invert = manager()->get_action(308);
    EXPECT_TRUE(invert->isEnabled());
    other_widget()->setFocus(Qt::OtherFocusReason);
    process();
    EXPECT_FALSE(view()->are_actions_connected());
    EXPECT_TRUE(select_all->isEnabled());
    // Unlike Select All, this action is turned off when the focus leaves and on again when it
    // returns.
    EXPECT_FALSE(invert->isEnabled());
    ASSERT_TRUE(focus_view());
    EXPECT_TRUE(invert->isEnabled());
    // Focusing again while connected connects nothing more.
    QFocusEvent again(QEvent::FocusIn, Qt::OtherFocusReason);
    // The event is sent by hand because setFocus does nothing on a widget that already has the
    // focus.
    QCoreApplication::sendEvent(view(), &again);

    // The one connection runs the command once.
    select_all->trigger();
    // The trigger has to come before connections(), which removes the connections it finds and
    // would leave the action with nothing to run.
    EXPECT_EQ(selected(), (std::set<int>{0, 1, 2}));
    EXPECT_EQ(connections(), 1);

    other_widget()->setFocus(Qt::OtherFocusReason);
    process();
    ASSERT_TRUE(focus_view());
    other_widget()->setFocus(Qt::OtherFocusReason);
    process();
    EXPECT_EQ(connections(), 0);
}

TEST_F(ViewSelectionTest, TheMenuBarTakingTheFocusKeepsTheActionsConnected)
{
    open_rows(plain_rows(3));
    QAction* select_all = manager()->get_action(442);
    ASSERT_TRUE(focus_view());
    // The focus really moves to another widget here; only the reason tells the view that a menu is
    // being opened. Letting go of the actions then would cut the menu's commands off from the
    // view.
    other_widget()->setFocus(Qt::MenuBarFocusReason);
    process();
    EXPECT_TRUE(view()->are_actions_connected());
    EXPECT_TRUE(select_all->isEnabled());
    // A popup of the view leaves the view the focus widget.
    view()->setFocus(Qt::OtherFocusReason);
    process();
    // Sent by hand so that the view receives the focus-out while it is still the focus widget, as
    // happens with a popup.
    QFocusEvent popup(QEvent::FocusOut, Qt::PopupFocusReason);
    QCoreApplication::sendEvent(view(), &popup);
    EXPECT_TRUE(view()->are_actions_connected());
}

TEST_F(ViewSelectionTest, TheListViewActionIsTakenOverWithTheFocus)
{
    open_rows(plain_rows(3));
    // 299 (the text listing of captured data) reaches the view's show_list_view.
    QAction* search = manager()->get_action(299);
    // Disabled beforehand, so that the enabled state seen later can only come from the view
    // gaining the focus.
    search->setEnabled(false);
    ASSERT_TRUE(focus_view());
    EXPECT_TRUE(search->isEnabled());
}

// ---- Keys and wheel ----

class ViewScrollTest : public ViewSelectionTest {
protected:
    void SetUp() override
    {
        ViewSelectionTest::SetUp();
        // Ten trigger levels do not fit 500 pixels; forty rows do not fit 300.
        open_rows(plain_rows(40), QSize(500, 300), "levels=\"10\" sq=\"0\" flow=\"0\"");
        // A fatal failure in SetUp keeps googletest from running the test body, so the tests can
        // count on both bars being shown and the view having the focus.
        ASSERT_FALSE(vertical()->isHidden());
        ASSERT_FALSE(horizontal()->isHidden());
        ASSERT_TRUE(focus_view());
    }
    QScrollBar* vertical() const { return view()->get_vertical_scroll_bar(); }
    QScrollBar* horizontal() const { return view()->get_horizontal_scroll_bar(); }
};

TEST_F(ViewScrollTest, CtrlHomeAndEndMoveTheHorizontalBarPlainOnesTheVertical)
{
    // Both bars start away from zero, so a key that moved the wrong one would show.
    vertical()->setValue(5);
    horizontal()->setValue(50);
    key(Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(horizontal()->value(), 0);
    EXPECT_EQ(vertical()->value(), 5);
    key(Qt::Key_Home);
    EXPECT_EQ(vertical()->value(), 0);
    key(Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(horizontal()->value(), horizontal()->maximum());
    EXPECT_EQ(vertical()->value(), 0);
    key(Qt::Key_Down);
    EXPECT_EQ(vertical()->value(), 1);
    key(Qt::Key_PageDown);
    // The Down key before this left the bar at 1, so one page further is 1 + pageStep.
    EXPECT_EQ(vertical()->value(), 1 + vertical()->pageStep());
    horizontal()->setValue(50);
    key(Qt::Key_Right);
    EXPECT_NE(horizontal()->value(), 50);
    EXPECT_EQ(vertical()->value(), 1 + vertical()->pageStep());

    // Without the focus the keys do not scroll.
    other_widget()->setFocus(Qt::OtherFocusReason);
    process();
    key(Qt::Key_Home);
    EXPECT_EQ(vertical()->value(), 1 + vertical()->pageStep());
}

TEST_F(ViewScrollTest, ScrollingWithTheWheelEndsAnEditInPlace)
{
    manager()->set_lock_mode(RURU_LOCK_MODE_ALLOW_ALL, false);
    // on_node_set_alias takes no row, so the node to edit has to be set before it is called.
    view()->set_edit_node(0);
    view()->on_node_set_alias();
    ASSERT_NE(view()->get_edit(), nullptr);
    process();
    wheel(QPoint(0, -120), Qt::NoModifier);
    process();
    EXPECT_EQ(view()->get_edit(), nullptr);
}

TEST_F(ViewScrollTest, CtrlWheelScrollsHorizontallyAndSentWheelsAreIgnored)
{
    wheel(QPoint(0, -120), Qt::NoModifier);
    // How far one notch goes is left open; the position is kept as the reference for the checks
    // that follow.
    const int down = vertical()->value();
    EXPECT_GT(down, 0);
    EXPECT_EQ(horizontal()->value(), 0);

    // The angle is the same vertical one as before, so Ctrl alone makes the difference to which
    // bar moves.
    wheel(QPoint(0, -120), Qt::ControlModifier);
    EXPECT_GT(horizontal()->value(), 0);
    EXPECT_EQ(vertical()->value(), down);

    // A wheel event that code sends on is not the user's.
    const int across = horizontal()->value();
    wheel(QPoint(0, -120), Qt::NoModifier, false);
    wheel(QPoint(0, -120), Qt::ControlModifier, false);
    EXPECT_EQ(vertical()->value(), down);
    EXPECT_EQ(horizontal()->value(), across);
}

}  // namespace
