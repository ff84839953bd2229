/*
 * Checks the manager's basic services: preferences, lock modes, undo steps, host actions, named
 * GUI values, the choice of instance and the two scope guards. Preferences are read when a manager
 * is constructed and partly land in static members shared by the whole process, so those tests
 * construct throwaway managers to load them and restore the defaults afterwards. Most other tests
 * open a new setup, empty the hint spy, act, and compare the exact hints in order. Where an
 * internal error is part of the behaviour, it is announced with expect_internal_error before the
 * call that raises it.
 */
#include "manager_fixture.h"

#include "cfgq_registry.h"
#include "ruru_util.h"

#include <QAction>

namespace {

class ManagerCoreTest : public ManagerFixture {};

// Every preference the manager reads: its default with the key absent, and the stored value
// once the key is there.
struct PreferenceCase {
    const char* key;
    QVariant default_value;
    QVariant stored;
    // A plain function pointer, which the captureless lambdas convert to. It takes the manager
    // because some values sit in the object while others are static and ignore the argument.
    QVariant (*read)(const RURU_TX_MANAGER&);
};
// Link groups is stored as true, its default, because false would force the three dependent link
// preferences off and their own stored false would then prove nothing.
// LinkPreferencesFollowLinkGroups covers the false case.
const PreferenceCase PREFERENCES[] = {
    {CFGQ_RURU_SHOW_DUPLICATE_BUTTONS_STR, true, false,
     [](const RURU_TX_MANAGER&) { return QVariant(RURU_TX_MANAGER::m_cfg_show_duplicate_buttons); }},
    {CFGQ_RURU_LINK_GROUPS_STR, true, true,
     [](const RURU_TX_MANAGER&) { return QVariant(RURU_TX_MANAGER::m_cfg_link_groups); }},
    {CFGQ_RURU_LINK_PROPERTIES_STR, true, false,
     [](const RURU_TX_MANAGER&) { return QVariant(RURU_TX_MANAGER::m_cfg_link_properties); }},
    {CFGQ_RURU_LINK_ORDER_STR, true, false,
     [](const RURU_TX_MANAGER&) { return QVariant(RURU_TX_MANAGER::m_cfg_link_order); }},
    {CFGQ_RURU_LINK_MNEMONICS_STR, true, false,
     [](const RURU_TX_MANAGER&) { return QVariant(RURU_TX_MANAGER::m_cfg_link_mnemonics); }},
    {CFGQ_RURU_AUTO_RECOMPILE_STR, false, true,
     [](const RURU_TX_MANAGER&) { return QVariant(RURU_TX_MANAGER::m_cfg_auto_recompile); }},
    {CFGQ_RURU_SHOW_HORZ_GRID_STR, true, false,
     [](const RURU_TX_MANAGER&) { return QVariant(RURU_TX_MANAGER::m_cfg_show_horz_grid); }},
    {CFGQ_RURU_INTER_LINE_SPACING_STR, 0, 3,
     [](const RURU_TX_MANAGER&) { return QVariant(RURU_TX_MANAGER::m_cfg_inter_line_spacing); }},
    {CFGQ_RURU_ALIGN_LEFT_STR, false, true, [](const RURU_TX_MANAGER& m) { return QVariant(m.get_align_left()); }},
    {CFGQ_RURU_MSB_FIRST_STR, true, false,
     [](const RURU_TX_MANAGER&) { return QVariant(RURU_TX_MANAGER::m_cfg_msb_first); }},
    {CFGQ_RURU_SHOW_LEADING_ZEROES_STR, true, false,
     [](const RURU_TX_MANAGER&) { return QVariant(RURU_TX_MANAGER::m_cfg_show_leading_zeroes); }},
    {CFGQ_RURU_SHOW_VERT_GRID_STR, false, true,
     [](const RURU_TX_MANAGER&) { return QVariant(RURU_TX_MANAGER::m_cfg_show_vert_grid); }},
    {CFGQ_RURU_SHOW_TIME_BARS_STR, true, false,
     [](const RURU_TX_MANAGER&) { return QVariant(RURU_TX_MANAGER::m_cfg_show_time_bars); }},
    {CFGQ_RURU_FIT_DATA_STR, 0, 1, [](const RURU_TX_MANAGER& m) { return QVariant(m.get_print_fit_data()); }},
    {CFGQ_RURU_ROWPP_STR, 35, 50, [](const RURU_TX_MANAGER& m) { return QVariant(m.get_print_rows_per_page()); }},
    {CFGQ_RURU_COLUMNPP_STR, 30, 12,
     [](const RURU_TX_MANAGER& m) { return QVariant(m.get_print_columns_per_page()); }},
    {CFGQ_RURU_PAGES_WIDE_STR, 1, 2, [](const RURU_TX_MANAGER& m) { return QVariant(m.get_print_pages_wide()); }},
    {CFGQ_RURU_PAGES_TALL_STR, 1, 4, [](const RURU_TX_MANAGER& m) { return QVariant(m.get_print_pages_tall()); }},
    {CFGQ_RURU_NAME_WIDTH_STR, 20, 33, [](const RURU_TX_MANAGER& m) { return QVariant(m.get_print_name_width()); }},
    {CFGQ_RURU_SHOW_TYPE_STR, true, false, [](const RURU_TX_MANAGER& m) { return QVariant(m.get_print_show_type()); }},
    {CFGQ_RURU_SHOW_ALIAS_STR, true, false,
     [](const RURU_TX_MANAGER& m) { return QVariant(m.get_print_show_alias()); }},
    {CFGQ_RURU_DISPLAY_MODE_STR, false, true,
     [](const RURU_TX_MANAGER& m) { return QVariant(m.get_state_display_mode()); }},
};

// Preferences in a directory of their own; afterwards the shared values are the defaults
// again and the process's directory is back.
class PREFERENCE_SCOPE {
public:
    // The process's directory is saved in the initializer list, before the body switches to the
    // temporary one.
    PREFERENCE_SCOPE() : m_previous(cfgq_settings_dir())
    {
        host_test::set_settings_dir(m_dir.path().toStdString());
    }
    // The order matters: the defaults are written and read back while the process's own directory
    // is still out of use, so none of these writes lands in its preferences.
    ~PREFERENCE_SCOPE()
    {
        for (const PreferenceCase& c : PREFERENCES)
            cfgq_set_value(c.key, c.default_value);
        // Constructing a manager is what copies the stored values into the static members; the
        // object itself is not needed.
        RURU_TX_MANAGER reread(nullptr);
        host_test::set_settings_dir(m_previous.toStdString());
    }

private:
    QString m_previous;
    // Removed only after the destructor body has run, by which time the settings no longer point
    // into it.
    QTemporaryDir m_dir;
};

TEST_F(ManagerCoreTest, PreferenceTable)
{
    PREFERENCE_SCOPE scope;
    {
        // Earlier managers of the process may have left other values in the shared members:
        // absent keys leave every target as it is, so start from the defaults.
        for (const PreferenceCase& c : PREFERENCES)
            cfgq_set_value(c.key, c.default_value);
        RURU_TX_MANAGER reread(nullptr);
    }
    // A second directory without a single key: what the manager reports from here must come from
    // values already in place, not from the defaults just written.
    QTemporaryDir empty;
    host_test::set_settings_dir(empty.path().toStdString());
    {
        RURU_TX_MANAGER wizard(nullptr);
        for (const PreferenceCase& c : PREFERENCES) {
            SCOPED_TRACE(c.key);
            EXPECT_EQ(c.read(wizard), c.default_value);
        }
    }
    for (const PreferenceCase& c : PREFERENCES)
        cfgq_set_value(c.key, c.stored);
    // A new manager is needed because the one above read its preferences before these values were
    // stored.
    RURU_TX_MANAGER wizard(nullptr);
    for (const PreferenceCase& c : PREFERENCES) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(c.read(wizard), c.stored);
    }
}

TEST_F(ManagerCoreTest, LinkPreferencesFollowLinkGroups)
{
    struct Case { bool groups; bool own; bool expected; };
    // A dependent preference takes effect only if the group preference is on as well: true and
    // true gives true, while either one being false gives false. The last case shows that a stored
    // true is overruled by the group.
    const Case cases[] = {{true, true, true}, {true, false, false}, {false, true, false}};
    PREFERENCE_SCOPE scope;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.groups);
        cfgq_set_value(CFGQ_RURU_LINK_GROUPS_STR, c.groups);
        // All three keys get the same value, so one expected result serves for each of them.
        for (const char* key : {CFGQ_RURU_LINK_PROPERTIES_STR, CFGQ_RURU_LINK_ORDER_STR,
                                CFGQ_RURU_LINK_MNEMONICS_STR})
            cfgq_set_value(key, c.own);
        RURU_TX_MANAGER wizard(nullptr);
        EXPECT_EQ(RURU_TX_MANAGER::m_cfg_link_groups, c.groups);
        EXPECT_EQ(RURU_TX_MANAGER::m_cfg_link_properties, c.expected);
        EXPECT_EQ(RURU_TX_MANAGER::m_cfg_link_order, c.expected);
        EXPECT_EQ(RURU_TX_MANAGER::m_cfg_link_mnemonics, c.expected);
    }
}

TEST_F(ManagerCoreTest, LockModeStartsByFrameKind)
{
    EXPECT_TRUE(m_frame->is_main_window());
    EXPECT_EQ(manager()->get_lock_mode(false), RURU_LOCK_MODE_ALLOW_TRIGGER);
    // A normal frame beside the main window starts with all changes allowed, while the main window
    // starts restricted to trigger changes.
    RURU_FRAME_WND second(qui_get_lmx_frame_info(), QUI_FW_NORMAL);
    EXPECT_EQ(second.get_tx_manager()->get_lock_mode(false), RURU_LOCK_MODE_ALLOW_ALL);
    RURU_TX_MANAGER wizard(nullptr);
    // Without a frame the manager ignores the request and stays at allowing all changes.
    wizard.set_lock_mode(RURU_LOCK_MODE_ALLOW_TRIGGER, false);
    EXPECT_EQ(wizard.get_lock_mode(false), RURU_LOCK_MODE_ALLOW_ALL);
}

TEST_F(ManagerCoreTest, SetLockModeTable)
{
    ASSERT_TRUE(manager()->new_document(nullptr));
    struct Case {
        const char* name;
        // Both at zero means that no manual allocation exists yet, which is what the incremental
        // lock requires.
        int allocated_data, allocated_trigger;  // reserved node sizes before
        int inserted_nodes;                      // nodes in the list (used data and trigger)
        std::vector<int> answers;
        RURU_LOCK_MODE expected;
        const char* message;                     // id of the message shown, or ""
    };
    // Manual sizes of 4 let the lock in without a question. With sizes of 0, an empty node list
    // gives nothing to allocate and the lock is refused with a message; with two nodes the user is
    // asked, and the lock depends on answer 1 for OK or 2 for Cancel.
    const Case cases[] = {
        {"manual allocation", 4, 4, 0, {}, RURU_LOCK_MODE_ALLOW_INCREMENTAL, ""},
        {"nothing used", 0, 0, 0, {}, RURU_LOCK_MODE_ALLOW_ALL, "ORURU_SET_ALLOCATE_NODES_POSITIVE"},
        {"forced, OK", 0, 0, 2, {1}, RURU_LOCK_MODE_ALLOW_INCREMENTAL, "OCRURU_FORCING_ALLOCATE_NODES_TO_MANUAL"},
        {"forced, Cancel", 0, 0, 2, {2}, RURU_LOCK_MODE_ALLOW_ALL, "OCRURU_FORCING_ALLOCATE_NODES_TO_MANUAL"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(manager()->new_document(nullptr));
        // Starting from the open mode makes a refused lock visible, since the mode then stays at
        // allowing all changes.
        manager()->set_lock_mode(RURU_LOCK_MODE_ALLOW_ALL, false);
        SDR_TX_SIGNAL_SET* set = manager()->get_signal_nodes(-1);
        SDR_TX_TRIGGER* trigger = manager()->get_trigger_nodes(-1);
        set->set_reserved_data_node_size(c.allocated_data);
        set->set_reserved_trigger_node_size(c.allocated_trigger);
        for (int i = 0; i < c.inserted_nodes; ++i)
            trigger->insert(i == 0 ? "a" : "b", SDR_STYPE_REGISTER, SDR_TAP_PRE_SYNTHESIS, false);
        // Clears messages left by the preparation, and has to come before the answers are queued
        // for this case.
        host_test::reset();
        for (int a : c.answers)
            host_test::push_answers({a});
        take_hints();
        manager()->set_lock_mode(RURU_LOCK_MODE_ALLOW_INCREMENTAL, true);
        EXPECT_EQ(manager()->get_lock_mode(false), c.expected);
        const auto& shown = host_test::messages();
        if (*c.message) {
            ASSERT_EQ(shown.size(), 1u);
            EXPECT_EQ(shown[0].id, c.message);
        } else {
            EXPECT_TRUE(shown.empty());
        }
        const std::vector<unsigned> hints = take_hints();
        ASSERT_FALSE(hints.empty());
        // The lock hint comes last in every case, even when the lock was refused.
        EXPECT_EQ(hints.back(), 0x24000015u);
        // Forcing manual allocation is one undo step closed with a re-check; nothing else
        // changes the setup, so the lock hint is all the panes hear. The allocation is what
        // the compile uses: the lock it let in keeps Undo from taking it back.
        if (c.answers == std::vector<int>{1}) {
            ASSERT_GE(hints.size(), 2u);
            // The same hint that a step closed with RURU_CHECK sends, here just ahead of the lock
            // hint.
            EXPECT_EQ(hints[hints.size() - 2], 0x4000010u);
            EXPECT_TRUE(manager()->get_tx_instance()->is_undo_available());
            EXPECT_FALSE(manager()->on_update_edit_undo());
        } else {
            EXPECT_EQ(hints, std::vector<unsigned>{0x24000015u});
        }
        // Forcing fixes both sizes at the number of nodes in use, so two inserted nodes give 2 and
        // 2.
        if (c.expected == RURU_LOCK_MODE_ALLOW_INCREMENTAL && c.inserted_nodes > 0) {
            EXPECT_EQ(set->get_reserved_data_node_size(), c.inserted_nodes);
            EXPECT_EQ(set->get_reserved_trigger_node_size(), c.inserted_nodes);
        }
    }
}

TEST_F(ManagerCoreTest, LockModeTextsAndPowerUpAndAcquiring)
{
    ASSERT_TRUE(manager()->new_document(nullptr));
    manager()->set_lock_mode(QStringLiteral("Allow all changes"));
    EXPECT_EQ(manager()->get_lock_mode(false), RURU_LOCK_MODE_ALLOW_ALL);
    manager()->set_lock_mode(QStringLiteral("Allow trigger condition changes only"));
    EXPECT_EQ(manager()->get_lock_mode(false), RURU_LOCK_MODE_ALLOW_TRIGGER);

    // An unknown text is reported and leaves the mode alone.
    host_test::expect_internal_error("RURU_LOCK_MODE_MAP.contains(lock_mode)");
    manager()->set_lock_mode(QStringLiteral("Allow everything"));
    EXPECT_EQ(manager()->get_lock_mode(false), RURU_LOCK_MODE_ALLOW_TRIGGER);

    manager()->set_lock_mode(RURU_LOCK_MODE_ALLOW_ALL, false);
    // With power-up enabled, asking with true reports the trigger-only restriction, while asking
    // with false still gives the mode that was set.
    ASSERT_TRUE(manager()->enable_powerup_trigger(0, true));
    EXPECT_EQ(manager()->get_lock_mode(true), RURU_LOCK_MODE_ALLOW_TRIGGER);
    EXPECT_EQ(manager()->get_lock_mode(false), RURU_LOCK_MODE_ALLOW_ALL);

    // In this state the lock change sends 0x28000015 instead of the 0x24000015 seen for an idle
    // instance.
    manager()->set_instance_acq_state(-1, 0x2000);
    take_hints();
    manager()->set_lock_mode(RURU_LOCK_MODE_ALLOW_ALL, true);
    EXPECT_EQ(take_hints(), std::vector<unsigned>{0x28000015u});
    // Back to idle, so that the instance does not count as busy after the test.
    manager()->set_instance_acq_state(-1, RURU_TX_MANAGER::IDLE_STATUS);
}

TEST_F(ManagerCoreTest, EndActionHintsByStatusAndPowerUp)
{
    ASSERT_TRUE(manager()->new_document(nullptr));
    ASSERT_TRUE(manager()->enable_powerup_trigger(0, true));  // entry 1 is the view
    struct Case { RURU_CHECK_COMPILATION_STATUS status; int entry; bool hint; };
    // RURU_NO_CHECK stays silent and RURU_CHECK sends the hint for both entries.
    // RURU_CHECK_IF_POWERUP depends on the entry: silent for the plain instance 0, sent for its
    // power-up view at 1.
    const Case cases[] = {
        {RURU_NO_CHECK, 0, false}, {RURU_NO_CHECK, 1, false},
        {RURU_CHECK, 0, true}, {RURU_CHECK, 1, true},
        {RURU_CHECK_IF_POWERUP, 0, false}, {RURU_CHECK_IF_POWERUP, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.status) * 10 + c.entry);
        take_hints();
        // Begin and end have to name the same entry; the step itself is empty, so the hint can
        // only come from the status.
        manager()->begin_action(c.entry);
        manager()->end_action(c.status, c.entry);
        EXPECT_EQ(take_hints(), c.hint ? std::vector<unsigned>{0x4000010u} : std::vector<unsigned>{});
    }
}

TEST_F(ManagerCoreTest, EndActionEnablesUndoAndRedoFromTheHost)
{
    ASSERT_TRUE(manager()->new_document(nullptr));
    // Undo takes these steps back only where an edit of their kind is allowed.
    manager()->set_lock_mode(RURU_LOCK_MODE_ALLOW_ALL, false);
    QAction* undo = manager()->get_action(585);
    QAction* redo = manager()->get_action(396);
    // Undo and Redo are the host's Edit entries, which keep the host's state until a step.
    manager()->begin_action(-1);
    manager()->get_trigger_nodes(-1)->insert("a", SDR_STYPE_REGISTER, SDR_TAP_PRE_SYNTHESIS, false);
    manager()->end_action(RURU_NO_CHECK, -1);
    // Closing the first step makes Undo available, and there is nothing to redo yet.
    EXPECT_TRUE(undo->isEnabled());
    EXPECT_FALSE(redo->isEnabled());
    manager()->on_edit_undo();
    // Undo has taken the inserted node out again, leaving the list empty.
    EXPECT_EQ(manager()->get_node_count(-1), 0);
    manager()->end_action(RURU_NO_CHECK, 7);  // unknown instance: no step, still refreshed
    EXPECT_FALSE(undo->isEnabled());
    EXPECT_TRUE(redo->isEnabled());
    host_test::reset();  // the unmatched end above is a host contract warning
}

TEST_F(ManagerCoreTest, UndoThatRemovesTheLastEntryClampsThenSendsHintsInOrder)
{
    ASSERT_TRUE(manager()->new_document(nullptr));
    // Undo takes these steps back only where an edit of their kind is allowed.
    manager()->set_lock_mode(RURU_LOCK_MODE_ALLOW_ALL, false);
    // The step is opened for edits of the instance list, because enabling power-up adds an entry
    // rather than changing instance 0 alone.
    manager()->begin_action(0, RURU_EDIT_INSTANCES);
    ASSERT_TRUE(manager()->get_tx_session()->set_power_up_trigger_mode(0, true));
    manager()->end_action(RURU_NO_CHECK, 0);
    // The view becomes the current entry, so that undoing its creation removes the entry the
    // manager stands on.
    manager()->set_instance(1);
    ASSERT_TRUE(manager()->is_powerup_trigger(-1));
    take_hints();
    manager()->on_edit_undo();
    EXPECT_EQ(manager()->get_tx_session()->get_num_instances(), 1);
    // Index 1 no longer exists with one entry left, so the current entry drops to 0.
    EXPECT_EQ(manager()->get_current_instance(), 0);
    EXPECT_EQ(take_hints(), (std::vector<unsigned>{0x80000020u, 0x20000047u, 0x60000010u, 0x4000010u}));
    // The cache follows the session before anyone is told: the trigger is no longer shown
    // as a power-up view.
    EXPECT_FALSE(manager()->is_powerup_trigger(-1));
    // The cached instance has to be the one the session now holds at index 0, not a pointer to the
    // removed view.
    EXPECT_EQ(manager()->get_tx_instance(), manager()->get_tx_session()->get_instance_at(0, false));
    ASSERT_NE(manager()->get_trigger_nodes(-1), nullptr);
    EXPECT_FALSE(manager()->get_trigger_nodes(-1)->is_power_up_trigger_view());

    // Redo brings the view back as the last entry; the current entry stays where it is.
    manager()->on_edit_redo();
    EXPECT_EQ(manager()->get_tx_session()->get_num_instances(), 2);
    EXPECT_EQ(manager()->get_current_instance(), 0);
    EXPECT_EQ(take_hints(), (std::vector<unsigned>{0x80000020u, 0x20000047u, 0x60000010u, 0x4000010u}));
}

TEST_F(ManagerCoreTest, UndoSeenFromAListenerReadsTheRefreshedCache)
{
    ASSERT_TRUE(manager()->new_document(nullptr));
    // Undo takes these steps back only where an edit of their kind is allowed.
    manager()->set_lock_mode(RURU_LOCK_MODE_ALLOW_ALL, false);
    // Same preparation as in the test before: the current entry is a power-up view that Undo will
    // remove.
    manager()->begin_action(0, RURU_EDIT_INSTANCES);
    ASSERT_TRUE(manager()->get_tx_session()->set_power_up_trigger_mode(0, true));
    manager()->end_action(RURU_NO_CHECK, 0);
    manager()->set_instance(1);
    // A pane reads the manager inside its update, as a direct connection would.
    std::vector<bool> seen_as_view;
    // Sender and receiver live in one thread, so the lambda runs inside the emit and reads the
    // manager in the middle of the undo.
    QObject::connect(manager(), &RURU_TX_MANAGER::updated, manager(), [&](QObject*, int) {
        seen_as_view.push_back(manager()->is_powerup_trigger(-1)
                               || manager()->get_trigger_nodes(-1)->is_power_up_trigger_view());
    });
    manager()->on_edit_undo();
    // One reading for each of the four hints that Undo sends. A single true would mean that a hint
    // went out before the cache was refreshed.
    EXPECT_EQ(seen_as_view, std::vector<bool>(4, false));
}

TEST_F(ManagerCoreTest, GetActionKeepsTheFirstAndShapesNewOnes)
{
    // A new action with this id starts disabled. Asking again with other data returns the same
    // object, and the data of the first call stays.
    QAction* first = manager()->get_action(600, QVariant(1));
    EXPECT_FALSE(first->isEnabled());
    EXPECT_EQ(manager()->get_action(600, QVariant(2)), first);
    EXPECT_EQ(first->data().toInt(), 1);
    // This one is created checked and is added to the frame's own actions.
    QAction* grid = manager()->get_action(592);
    EXPECT_TRUE(grid->isChecked());
    EXPECT_TRUE(m_frame->actions().contains(grid));
    manager()->enable_action(600, true);
    EXPECT_TRUE(first->isEnabled());
    host_test::reset();  // 600 is not in the host's action table
}

TEST_F(ManagerCoreTest, NamedValues)
{
    ASSERT_TRUE(manager()->new_document(nullptr));
    // An absent name gives the caller's fallback and not zero; once 7 is stored, the fallback of
    // 42 no longer counts.
    EXPECT_EQ(manager()->get_int_state("splitter", 42), 42);
    EXPECT_TRUE(manager()->set_int_state("splitter", 7));
    EXPECT_EQ(manager()->get_int_state("splitter", 42), 7);
    EXPECT_TRUE(manager()->get_visible_state("pane visible", true));
    // A stored 2 reads as hidden although the fallback says visible, so not every nonzero number
    // means visible.
    manager()->set_int_state("pane visible", 2);
    EXPECT_FALSE(manager()->get_visible_state("pane visible", true));
    manager()->set_visible_state("pane visible", true);
    EXPECT_TRUE(manager()->get_visible_state("pane visible", false));
    EXPECT_EQ(manager()->get_size_state("frame size", QSize(1, 2)), QSize(1, 2));
    manager()->set_size_state("frame size", QSize(640, 480));
    EXPECT_EQ(manager()->get_size_state("frame size", QSize()), QSize(640, 480));
    // The stored size is overwritten with a value of the wrong shape, and the reader then returns
    // its fallback instead of a partial size.
    manager()->set_int_state("frame size", 5);  // one int is not a size
    EXPECT_EQ(manager()->get_size_state("frame size", QSize(1, 2)), QSize(1, 2));
    EXPECT_EQ(manager()->get_int_state(-1, "active tab", 1), 1);
    // Instance -1 means the current one, which is instance 0 here, so the value is found again
    // under index 0.
    manager()->set_int_state(-1, "active tab", 3);
    EXPECT_EQ(manager()->get_int_state(0, "active tab", 1), 3);
    // Writing GUI state never marks the setup modified.
    EXPECT_FALSE(manager()->get_tx_session()->is_modified());

    host_test::expect_internal_error("sdr_tx_instance != NULL");
    // An unknown instance is reported, and the fallback of 4 still comes back.
    EXPECT_EQ(manager()->get_int_state(9, "active tab", 4), 4);
    // Without a setup there is nowhere to look, so the read is reported and answers with the
    // fallback as well.
    manager()->close_document();
    host_test::expect_internal_error("this->m_tx_session != NULL");
    EXPECT_EQ(manager()->get_int_state("splitter", 42), 42);
}

TEST_F(ManagerCoreTest, LoadActiveInstanceClampsTheStoredValue)
{
    ASSERT_TRUE(manager()->new_document(nullptr));
    manager()->add_instance();
    manager()->add_instance();
    struct Case { int stored; int expected; };
    // Three instances make 0 to 2 the valid range. Both -1 and -5 end at 0, 1 is kept, and 7 comes
    // down to 2, the last instance.
    const Case cases[] = {{-1, 0}, {1, 1}, {7, 2}, {-5, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        manager()->set_int_state("active instance", c.stored);
        manager()->load_active_instance_tab();
        EXPECT_EQ(manager()->get_current_instance(), c.expected);
    }
}

TEST_F(ManagerCoreTest, SetInstanceByName)
{
    ASSERT_TRUE(manager()->new_document(nullptr));
    manager()->add_instance();
    manager()->add_instance();
    // The name is changed directly in the session, so the lookup by name must find the current one
    // and give index 2.
    manager()->get_tx_session()->get_instance_at(2, false)->get_data_instance()->set_name("x");
    manager()->set_instance(QStringLiteral("x"));
    EXPECT_EQ(manager()->get_current_instance(), 2);
    // A name that matches no instance changes nothing and raises no error, unlike the empty name
    // below.
    manager()->set_instance(QStringLiteral("nobody"));
    EXPECT_EQ(manager()->get_current_instance(), 2);
    manager()->set_instance(QStringLiteral("lumi_0"));
    EXPECT_EQ(manager()->get_current_instance(), 0);
    host_test::expect_internal_error("name != \"\"");
    // The empty name counts as a caller's mistake: it is reported and the current instance stays
    // at 0.
    manager()->set_instance(QString());
    EXPECT_EQ(manager()->get_current_instance(), 0);
}

TEST_F(ManagerCoreTest, AManagerWithoutASetupAnswersDefaults)
{
    // Without a frame there is no layout widget, session or trigger behind the manager, so the
    // calls below must cope with null pointers.
    RURU_TX_MANAGER wizard(nullptr);
    host_test::expect_internal_error("this->m_layout_widget != NULL");
    EXPECT_EQ(wizard.get_layout_widget(), nullptr);
    host_test::expect_internal_error("this->m_tx_trigger != NULL");
    wizard.set_state_machine_modified();
    EXPECT_TRUE(wizard.is_empty());
    EXPECT_EQ(wizard.get_instance(), nullptr);
    EXPECT_EQ(wizard.get_signal_set(), nullptr);
    EXPECT_EQ(wizard.get_num_instances(), 0);
    // The answer is -1 and not 0, so it cannot be taken for a real state number.
    EXPECT_EQ(wizard.get_state_current_value(0), -1);
    EXPECT_FALSE(wizard.on_update_edit_undo());
    EXPECT_FALSE(wizard.on_update_edit_redo());
    // Connected to this manager directly, since the hint spy of the fixture belongs to the manager
    // of the frame.
    QSignalSpy spy(&wizard, &RURU_TX_MANAGER::updated);
    wizard.begin_action(-1);
    wizard.end_action(RURU_CHECK, -1);  // no instance: no step and no re-check
    wizard.on_edit_undo();
    wizard.on_edit_redo();
    EXPECT_EQ(spy.count(), 0);
    EXPECT_STREQ(wizard.get_help_prefix(), "SED");
}

TEST_F(ManagerCoreTest, StateMachineChangeMarksTheWindowOnly)
{
    ASSERT_TRUE(manager()->new_document(nullptr));
    // The mark is cleared first, so that finding it set afterwards can only be due to the call
    // under test.
    m_frame->setWindowModified(false);
    take_hints();
    manager()->set_state_machine_modified();
    EXPECT_TRUE(m_frame->isWindowModified());
    EXPECT_TRUE(take_hints().empty());
}

TEST_F(ManagerCoreTest, GuardsDoNotNestAndBlocksDo)
{
    ASSERT_TRUE(manager()->new_document(nullptr));
    {
        RURU_ACTION outer(manager());
        host_test::expect_internal_error("this->m_action_done");
        // The guard shares one static flag, so a second one opened while the first is alive is
        // reported.
        RURU_ACTION inner(manager());
    }
    // Once both guards have gone out of scope, the flag is true again and the next action can
    // start.
    EXPECT_TRUE(RURU_ACTION::m_action_done);
    {
        RURU_BLOCK outer;
        {
            RURU_BLOCK inner;
            EXPECT_TRUE(RURU_BLOCK::m_blocked);
        }
        // The end of the inner block must not release the outer one: the static flag stays set
        // until the last block is gone.
        EXPECT_TRUE(RURU_BLOCK::m_blocked);
    }
    EXPECT_FALSE(RURU_BLOCK::m_blocked);
}

}  // namespace
