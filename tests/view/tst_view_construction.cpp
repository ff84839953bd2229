// The view as built: its starting state, its column menus, its focus-routed records, its
// lock-mode choice and the bare view of the embedded editor.

#include "view_fixture.h"

#include "afcq_dialog.h"
#include "ntfq_notify.h"
#include "ruru_frame_wnd.h"
#include "ruru_util.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>
#include <QScrollBar>
#include <QSignalSpy>

#include <memory>

namespace {

// One entry of a menu as a test names it: an action id, 0 a separator, or a submenu.
struct ENTRY {
    int id;
    // Tested before id, so {0, plugin_menu} is a submenu entry although its id is 0, while {0}
    // alone leaves this null and stands for a separator.
    QMenu* submenu = nullptr;
};

class ViewConstructionTest : public ViewFixture {
protected:
    // The menu's entries compared one by one with the ids (submenus by identity).
    void expect_menu(int column, const std::vector<ENTRY>& expected)
    {
        // The column and, in the loop, the index are added to each failure message, since one
        // helper serves many menus and the failing line alone would not tell which entry differs.
        SCOPED_TRACE(column);
        QMenu* menu = view()->get_column_menu(column);
        // A fatal assertion returns from this helper only, not from the calling test, so the menus
        // of the later columns are still compared.
        ASSERT_NE(menu, nullptr);
        const QList<QAction*> actions = menu->actions();
        // Equal sizes are required before the loop; with fewer actions than expected entries,
        // actions.at() would run past the end of the list.
        ASSERT_EQ(actions.size(), qsizetype(expected.size()));
        for (std::size_t i = 0; i < expected.size(); ++i) {
            SCOPED_TRACE(i);
            const ENTRY& e = expected[i];
            QAction* action = actions.at(qsizetype(i));
            // A submenu is recognised by the QMenu its action opens. A plain entry must be the
            // very QAction that the manager holds for the id, so a separate action with the same
            // text would fail.
            if (e.submenu != nullptr)
                EXPECT_EQ(action->menu(), e.submenu);
            else if (e.id == 0)
                EXPECT_TRUE(action->isSeparator());
            else
                EXPECT_EQ(action, manager()->get_action(e.id));
        }
    }
};

TEST_F(ViewConstructionTest, ANewViewSelectsNothingAndShowsTheWholeCaptureUnscrolled)
{
    for (int node : {0, 1, 4095})
        EXPECT_FALSE(view()->is_item_selected(node));
    EXPECT_EQ(view()->get_focus_item(), 0);
    // Starts as true so that the check for false proves get_drop_item() writes the flag even when
    // it returns -1 for no item.
    bool before = true;
    EXPECT_EQ(view()->get_drop_item(&before), -1);
    EXPECT_FALSE(before);
    EXPECT_EQ(view()->get_timebar_count(), 0);
    EXPECT_EQ(view()->get_zoom_level().get_numerator(), 1);
    EXPECT_EQ(view()->get_zoom_level().get_denominator(), 1);
    EXPECT_EQ(view()->get_zoom_offset().get_numerator(), 0);
    EXPECT_EQ(view()->get_fudge_factor(), 0);
    // isHidden() reports the widget's own state, whereas isVisible() would also be false merely
    // because a parent is not shown.
    EXPECT_TRUE(view()->get_horizontal_scroll_bar()->isHidden());
    EXPECT_TRUE(view()->get_vertical_scroll_bar()->isHidden());
    EXPECT_TRUE(view()->acceptDrops());
    EXPECT_EQ(view()->get_help_prefix(), "RURU");
    EXPECT_TRUE(view()->hide_signal_probe());

    // The stated widths, each widened where the header font needs more for the column's title.
    const int stated[] = {34, 34, 140, 74, 68, 70, 88, 88, 98, 98, 88, 88,
                          110, 101, 101, 101, 101, 101, 101, 101, 101, 107, 78};
    for (int c = 0; c < 23; ++c) {
        EXPECT_EQ(view()->get_stored_column_width(c), default_column_width(c)) << c;
        // A lower bound that does not depend on the fixture's own calculation. Columns 1, 3 to 9
        // and 12 are left out of the exact comparison below, because the header font may widen
        // them.
        EXPECT_GE(view()->get_stored_column_width(c), stated[c]) << c;
    }
    // Columns whose titles fit keep the stated width.
    for (int c : {0, 2, 10, 11, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22})
        EXPECT_EQ(view()->get_stored_column_width(c), stated[c]) << c;
}

TEST_F(ViewConstructionTest, EachColumnMenuHoldsItsActionsInOrder)
{
    QMenu* plugin_menu = m_frame->get_plugin_menu();
    QMenu* format_menu = m_frame->get_bus_display_format_menu();
    QMenu* locate_menu = m_frame->get_locate_menu();
    // expect_menu() compares a submenu by identity and never looks inside it, so the number of
    // entries is checked here.
    EXPECT_EQ(locate_menu->actions().size(), 7);

    expect_menu(2, {{113}, {442}, {0}, {167}, {168}, {0}, {304}, {305}, {306}, {0},
                    {0, plugin_menu}, {283}, {312}, {0}, {284}, {313}, {0},
                    {0, locate_menu}, {0},
                    {307}, {329}, {314}, {0}, {310}, {0}, {299}, {0}, {308}, {0},
                    {285}, {286}, {0}, {311}, {309}, {0}, {0, format_menu}});
    expect_menu(1, {{315}, {302}});
    expect_menu(5, {{301}, {300}});
    expect_menu(6, {{328}, {327}});
    expect_menu(7, {{317}, {316}});
    expect_menu(8, {{319}, {318}});
    expect_menu(9, {{320}, {325}, {322}, {326}, {323}, {321}, {0}, {324}});
    // Index 23 lies past the 23 columns, 0 to 22, whose widths are stored, yet it has a menu of
    // its own for time bars, units and zoom.
    expect_menu(23, {{603}, {601}, {602}, {0}, {604}, {608}, {605}, {0}, {609}, {610}, {0},
                     {619}, {620}, {621}, {599}});

    for (int column : {0, 3, 4, 22})
        EXPECT_EQ(view()->get_column_menu(column), nullptr) << column;
    // Columns 10 to 21 share one menu object with column 9, so the entries checked above for
    // column 9 hold for them as well.
    for (int column = 10; column <= 21; ++column)
        EXPECT_EQ(view()->get_column_menu(column), view()->get_column_menu(9)) << column;
}

TEST_F(ViewConstructionTest, TheConditionActionsCarryTheirConditionAndFormOneChoice)
{
    const struct {
        int id;
        int condition;
    } conditions[] = {{320, 8}, {325, 4}, {322, 6}, {326, 5}, {323, 3}, {321, 7}};
    // The group of 320 serves as the reference; the loop then requires the same object from all
    // six actions.
    QActionGroup* group = manager()->get_action(320)->actionGroup();
    ASSERT_NE(group, nullptr);
    EXPECT_TRUE(group->isExclusive());
    for (const auto& c : conditions) {
        QAction* action = manager()->get_action(c.id);
        // toInt() gives 0 for an action without data, and no condition here is 0, so missing data
        // fails too. Action 322, for example, must carry 6.
        EXPECT_EQ(action->data().toInt(), c.condition) << c.id;
        EXPECT_EQ(action->actionGroup(), group) << c.id;
        EXPECT_FALSE(action->icon().isNull()) << c.id;
    }
    QActionGroup* alignment = manager()->get_action(285)->actionGroup();
    // Checked first because two actions without a group would both return null and compare equal.
    ASSERT_NE(alignment, nullptr);
    EXPECT_EQ(manager()->get_action(286)->actionGroup(), alignment);
}

TEST_F(ViewConstructionTest, FortySevenActionsAreRecordedForTheFocusInOrder)
{
    // The order follows the column menus 2, 1, 5, 6, 7, 8, 9 and 23, then 606 and 607, which are
    // in none of them. An action group has a single record whose slot takes the QAction: 320
    // stands for all six trigger conditions. Slots may repeat, as for 604 and 608.
    const std::pair<int, const char*> expected[] = {
        {113, "on_edit_delete()"}, {442, "on_edit_select_all()"}, {167, "on_edit_find()"},
        {168, "on_edit_find_next()"}, {304, "on_find_bus_value()"}, {305, "on_find_next_bus_value()"},
        {306, "on_find_previous_bus_value()"}, {283, "on_node_insert()"}, {312, "on_plugin_options()"},
        {284, "on_node_add_state_machine()"}, {313, "on_node_recreate_state_machine_mnemonics()"},
        {307, "on_node_group()"}, {329, "on_node_ungroup()"}, {314, "on_node_rename()"},
        {310, "on_mnemonic_table_setup()"}, {299, "show_list_view()"}, {308, "on_invert_signal()"},
        {285, "on_view_align_left()"}, {286, "on_view_align_right()"}, {311, "on_bus_order(QAction*)"},
        {290, "on_bus_display_format(QAction*)"}, {315, "on_node_set_alias()"},
        {302, "on_node_remove_alias()"}, {301, "on_data_enable()"}, {300, "on_data_disable()"},
        {328, "on_trigger_enable()"}, {327, "on_trigger_disable()"}, {317, "on_storage_enable()"},
        {316, "on_storage_disable()"}, {319, "on_transition_enable()"}, {318, "on_transition_disable()"},
        {320, "on_trigger_condition(QAction*)"}, {324, "on_insert_trigger_value()"},
        {603, "on_insert_time_bar()"}, {601, "on_delete_time_bar()"}, {602, "on_delete_all_time_bars()"},
        {604, "on_insert_master_time_bar()"}, {608, "on_insert_master_time_bar()"},
        {605, "on_move_master_time_bar()"}, {609, "on_sample_numbers()"}, {610, "on_time_units()"},
        {619, "on_fit_in_window()"}, {620, "on_zoom_in()"}, {621, "on_zoom_out()"},
        {599, "on_center_on_trigger()"}, {606, "on_next_transition()"}, {607, "on_previous_transition()"},
    };
    const QList<RURU_CONNECTION>& records = view()->get_connections();
    // Fatal, because the loop indexes both lists up to 46.
    ASSERT_EQ(records.size(), 47);
    for (int i = 0; i < 47; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(records[i].m_action, expected[i].first);
        // Recorded as SLOT() gives it: the slot's code first.
        EXPECT_EQ(QByteArray(records[i].m_slot), QByteArray("1") + expected[i].second);
    }
}

struct LOCK_CASE {
    // Becomes the last part of the test's name, so it must be unique in the table and hold only
    // letters, digits and underscores.
    const char* what;
    bool incremental_available;
    // Loads a design with incremental=on before the view is opened. It takes one entry off the
    // list even where the route is available: IncrementalCompile expects 2 entries,
    // RouteTriggerOnly 3.
    bool incremental_compile;
    RURU_LOCK_MODE mode;
    int count;
    // Index of the mode in force. Allow-all comes first and trigger-only last, so trigger-only is
    // 1 in a list of two and 2 in a list of three, with the incremental mode between them at 1.
    int current;
};

class LockModeComboTest : public ViewFixture, public ::testing::WithParamInterface<LOCK_CASE> {};

TEST_P(LockModeComboTest, ListsTheModesTheSetupAllowsAndShowsTheOneInForce)
{
    const LOCK_CASE& c = GetParam();
    if (c.incremental_compile)
        ASSERT_TRUE(host_test::load_design("brimlow-design 1\nproject p revision=p family=Alpha incremental=on "
                                           "compiled=yes\ntop top\ninput clk clock\n"))
            << host_test::design_error();
    SETUP_INSTANCE instance;
    instance.signal_set_attrs = "depth=\"128\" reserved_data=\"4\" reserved_trigger=\"4\"";
    if (c.incremental_available)
        instance.instance_attrs = "incremental_available=\"1\"";
    open(instance);
    manager()->set_lock_mode(c.mode, false);
    // The mode must have been accepted before the list is judged; otherwise the checks below would
    // compare against a mode that is not in force.
    ASSERT_EQ(manager()->get_lock_mode(false), c.mode);
    relayout();

    QComboBox* combo = view()->get_lock_mode_combo();
    EXPECT_EQ(combo->count(), c.count);
    EXPECT_EQ(combo->currentIndex(), c.current);
    // Checks the entry by its text as well as its index. The explicit fallback of -1 keeps an
    // unknown text from turning into the default value 0, which could pass for a real mode.
    EXPECT_EQ(RURU_LOCK_MODE_MAP.value(combo->currentText(), RURU_LOCK_MODE(-1)), c.mode);
    // Filling the choice changes no mode and sends nothing.
    EXPECT_EQ(manager()->get_lock_mode(false), c.mode);
    EXPECT_TRUE(take_hints().empty());
    host_test::unload_design();
}

const LOCK_CASE LOCK_CASES[] = {
    {"NoRouteTriggerOnly", false, false, RURU_LOCK_MODE_ALLOW_TRIGGER, 2, 1},
    {"NoRouteAll", false, false, RURU_LOCK_MODE_ALLOW_ALL, 2, 0},
    {"RouteTriggerOnly", true, false, RURU_LOCK_MODE_ALLOW_TRIGGER, 3, 2},
    {"RouteIncremental", true, false, RURU_LOCK_MODE_ALLOW_INCREMENTAL, 3, 1},
    {"RouteAll", true, false, RURU_LOCK_MODE_ALLOW_ALL, 3, 0},
    {"IncrementalCompile", true, true, RURU_LOCK_MODE_ALLOW_TRIGGER, 2, 1},
    // A stored incremental-route lock stays in the list where the route is gone, so the
    // choice never shows another mode than the one in force.
    {"StoredIncrementalWithoutRoute", false, false, RURU_LOCK_MODE_ALLOW_INCREMENTAL, 3, 1},
};
// The lambda names each case after its what field, so a failure reads as NoRouteAll instead of a
// bare number.
INSTANTIATE_TEST_SUITE_P(View, LockModeComboTest, ::testing::ValuesIn(LOCK_CASES),
                         [](const auto& info) { return std::string(info.param.what); });

// The embedded editor: a manager without a frame window.
class WizardViewTest : public HostFixture {};

TEST_F(WizardViewTest, HasNoMenusSelectorsButtonsOrDropsAndNeverReadsTheDeviceFamily)
{
    // A project whose family would hide the Brook/Creek types and send a hint.
    ASSERT_TRUE(host_test::load_design("brimlow-design 1\nproject p revision=p family=Zeta compiled=yes\n"
                                       "top top\ninput clk clock\n"))
        << host_test::design_error();
    RURU_TX_MANAGER manager(nullptr);
    // Attached before the view is created, so that hints sent during its construction are counted
    // too.
    QSignalSpy hints(&manager, &RURU_TX_MANAGER::updated);
    auto parent = std::make_unique<QWidget>();
    // Owned by parent through Qt's parent-child rule, hence the raw pointer.
    auto* view = new RURU_VIEW(parent.get(), &manager);

    EXPECT_FALSE(view->acceptDrops());
    // Runs to 23, so it also covers the menu beyond the last column.
    for (int column = 0; column < 24; ++column)
        EXPECT_EQ(view->get_column_menu(column), nullptr) << column;
    EXPECT_TRUE(view->get_connections().isEmpty());
    EXPECT_TRUE(view->get_lock_mode_combo()->isHidden());
    // A null parentWidget() shows that the widget exists but was never placed in the view. The
    // getter has to return an object for each level from -3 to 9, since the result is
    // dereferenced.
    for (int level = -3; level <= 9; ++level)
        EXPECT_EQ(view->get_advanced_trigger_combo(level)->parentWidget(), nullptr) << level;
    EXPECT_EQ(view->get_previous_transition_button()->parentWidget(), nullptr);
    EXPECT_EQ(view->get_next_transition_button()->parentWidget(), nullptr);

    // Sent before the flags are read, so the checks below cover both construction and this
    // notification: neither may take anything from the loaded family.
    ntfq_broadcast(ntfq_get_message("NTFQ_MSG_ACF_ASSIGNMENTS_CHANGED"));
    EXPECT_FALSE(view->hide_ram_type());
    EXPECT_FALSE(view->hide_brook_creek_ram_type());
    EXPECT_FALSE(view->get_family_flag());
    EXPECT_EQ(hints.count(), 0);
    // Deletes the view along with its parent while the manager and the design still exist.
    parent.reset();
    host_test::unload_design();
}

}  // namespace
