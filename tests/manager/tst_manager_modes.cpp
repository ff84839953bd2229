/*
 * Checks the modes that the manager derives from the current tab, the stored active tab, and how
 * instance entries are added, removed and paired with a power-up trigger. The mode tests prepare
 * the trigger or the stored state, let the layout build its tabs, and then compare the manager's
 * answers with the tab widget. The instance tests work on one list of entries, in which an enabled
 * power-up trigger has an entry of its own right behind its owner and so shifts the indices after
 * it. Hints are taken before an action so that only its own are compared.
 */
#include "manager_fixture.h"

#include <QTabWidget>

namespace {

class ManagerModesTest : public ManagerFixture {
protected:
    void SetUp() override
    {
        ManagerFixture::SetUp();
        ASSERT_TRUE(manager()->new_document(nullptr));
    }
};

TEST_F(ManagerModesTest, ModesFollowTheCurrentTab)
{
    // No tab widget yet: Setup.
    EXPECT_TRUE(manager()->is_setup_mode());
    EXPECT_FALSE(manager()->is_data_mode(-1));
    EXPECT_FALSE(manager()->is_advanced_mode(nullptr));

    // Two trigger levels make index 1 usable. That advanced level and the state flow each add a
    // tab to Data and Setup, which gives the four tabs expected once they are rebuilt.
    SDR_TX_TRIGGER* trigger = manager()->get_trigger_nodes(-1);
    trigger->set_trigger_level(2);
    manager()->set_advanced_trigger(1, true);
    trigger->set_state_machine_flow_control(true);
    rebuild_tabs();
    QTabWidget* tabs = layout()->get_data_setup_tab_widget(-1);
    ASSERT_NE(tabs, nullptr);
    ASSERT_EQ(tabs->count(), 4);
    EXPECT_EQ(tabs->tabText(2), "Advanced Trigger 2");
    EXPECT_EQ(tabs->tabText(3), "State-Based Trigger Flow");

    // The value -9 marks a level that was not written. Tab 2 alone reports one: 1, the zero-based
    // index behind the title "Advanced Trigger 2".
    struct Case { int tab; bool data, setup, advanced, state; int level; };
    const Case cases[] = {
        {0, true, false, false, false, -9},
        {1, false, true, false, false, -9},
        {2, false, false, true, false, 1},
        {3, false, false, false, true, -9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tab);
        tabs->setCurrentIndex(c.tab);
        // Set anew in each round, so that a level written for one tab cannot pass for the next.
        int level = -9;
        EXPECT_EQ(manager()->is_data_mode(-1), c.data);
        EXPECT_EQ(manager()->is_setup_mode(), c.setup);
        EXPECT_EQ(manager()->is_advanced_mode(&level), c.advanced);
        EXPECT_EQ(manager()->is_state_mode(), c.state);
        EXPECT_EQ(level, c.level);
    }
}

TEST_F(ManagerModesTest, StoredActiveTabOutsideTheTabsBecomesSetup)
{
    // With two tabs only 0 and 1 are valid. 2 is the first index past the end and -3 lies before
    // the start; both lead to tab 1, Setup, just as 99 does.
    struct Case { int stored; int current; };
    // A file may hold any number: only the tabs that exist are taken.
    const Case cases[] = {{0, 0}, {1, 1}, {-3, 1}, {2, 1}, {99, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        manager()->set_int_state(-1, "active tab", c.stored);
        // Storing the number does not move the tabs by itself; the layout takes it up while
        // handling this hint.
        layout()->on_update(nullptr, 0x20000040);
        QTabWidget* tabs = layout()->get_data_setup_tab_widget(-1);
        ASSERT_NE(tabs, nullptr);
        ASSERT_EQ(tabs->count(), 2);
        EXPECT_EQ(tabs->currentIndex(), c.current);
        // The corrected index is also written back: a stored 99 reads as 1 afterwards. The default
        // of -9 would show up if the state were missing.
        EXPECT_EQ(manager()->get_int_state(-1, "active tab", -9), c.current);
    }
}

TEST_F(ManagerModesTest, WizardModeIsAlwaysAdvancedAtItsLevel)
{
    // This manager has no document and no tabs, so its mode can come only from the wizard level,
    // which is returned unchanged as 3.
    RURU_TX_MANAGER wizard(nullptr);
    wizard.set_wizard_trigger_level(3);
    int level = 0;
    EXPECT_TRUE(wizard.is_advanced_mode(&level));
    EXPECT_EQ(level, 3);
    EXPECT_FALSE(wizard.is_data_mode(-1));
    EXPECT_FALSE(wizard.is_setup_mode());
}

TEST_F(ManagerModesTest, StorageQualifierPatternsNeedTheirType)
{
    SDR_TX_TRIGGER* trigger = manager()->get_trigger_nodes(-1);
    // All three patterns are made non-basic first, which leaves the qualifier type as the only
    // thing that differs between the cases.
    for (int index = 0; index < 3; ++index)
        trigger->set_storage_qualifier_level_basic_condition(index, false);
    // m3, m2 and m1 are the answers for the levels -3, -2 and -1. The conditional type uses the
    // first, start/stop the other two, and continuous none.
    struct Case { SDR_DATA_STORAGE_QUALIFIER_TYPE type; bool m3, m2, m1; };
    const Case cases[] = {
        {SDR_SQTYPE_CONTINUOUS, false, false, false},
        {SDR_SQTYPE_CONDITIONAL, true, false, false},
        {SDR_SQTYPE_START_STOP, false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.type));
        trigger->set_storage_qualifier_type(c.type);
        EXPECT_EQ(manager()->is_advanced_trigger(-3, -1), c.m3);
        EXPECT_EQ(manager()->is_advanced_trigger(-2, -1), c.m2);
        EXPECT_EQ(manager()->is_advanced_trigger(-1, -1), c.m1);
    }
}

TEST_F(ManagerModesTest, PowerUpEnableDisableAndDuplicate)
{
    // Undo takes these steps back only where an edit of their kind is allowed.
    manager()->set_lock_mode(RURU_LOCK_MODE_ALLOW_ALL, false);
    take_hints();
    EXPECT_TRUE(manager()->enable_powerup_trigger(0, true));
    // An undo step without a re-check: only the modified flag is told.
    EXPECT_EQ(take_hints(), std::vector<unsigned>{0x80000020u});
    // This asks whether there is a step to undo and does not undo it: both entries are still there
    // in the next check.
    EXPECT_TRUE(manager()->on_update_edit_undo());
    // The owner stays entry 0 and its power-up view becomes entry 1, which is also made current;
    // the -1 below therefore refers to the view.
    EXPECT_EQ(manager()->get_num_instances(), 2);
    EXPECT_EQ(manager()->get_current_instance(), 1);
    EXPECT_TRUE(manager()->is_powerup_trigger(-1));
    EXPECT_TRUE(manager()->is_powerup_trigger_enabled(0));
    EXPECT_EQ(manager()->get_int_state(0, "active tab", -1), 1);

    // Enabling again, through the owner or the view, is a broken invariant and changes nothing.
    host_test::expect_internal_error("!is_enabled");
    manager()->enable_powerup_trigger(0, true);
    host_test::expect_internal_error("!is_enabled");
    // Entry 1 is the view itself; the call finds the owner through it and meets the same check as
    // entry 0 did.
    manager()->enable_powerup_trigger(1, true);
    EXPECT_EQ(manager()->get_num_instances(), 2);

    // Duplicate normal -> power-up copies the conditions.
    SDR_TX_TRIGGER* trigger = manager()->get_trigger_nodes(0);
    trigger->insert("a", SDR_STYPE_REGISTER, SDR_TAP_PRE_SYNTHESIS, false);
    // One trigger object holds both sets of conditions, and this switch selects which of them the
    // condition calls reach. It is off to write the normal set and on to read the power-up copy.
    trigger->set_power_up_trigger_view(false);
    trigger->set_trigger_condition(0, 0, SDR_COND_RISING_EDGE);
    take_hints();
    EXPECT_TRUE(manager()->duplicate_powerup_trigger(0));
    EXPECT_EQ(take_hints(), std::vector<unsigned>{0x80000020u});
    trigger->set_power_up_trigger_view(true);
    EXPECT_EQ(trigger->get_trigger_condition(0, 0), SDR_COND_RISING_EDGE);
    // And back, from the view's entry: power-up -> normal.
    trigger->set_trigger_condition(0, 0, SDR_COND_FALLING_EDGE);
    // The entry decides the direction: 0, the owner, copies normal to power-up, and 1, the view,
    // copies back. The falling edge differs from the rising edge copied before, so a copy the
    // wrong way would show.
    EXPECT_TRUE(manager()->duplicate_powerup_trigger(1));
    trigger->set_power_up_trigger_view(false);
    EXPECT_EQ(trigger->get_trigger_condition(0, 0), SDR_COND_FALLING_EDGE);

    // Disabling through the view's entry removes the view and makes the owner current.
    take_hints();
    EXPECT_TRUE(manager()->enable_powerup_trigger(1, false));
    EXPECT_EQ(take_hints(), std::vector<unsigned>{0x80000020u});
    EXPECT_EQ(manager()->get_num_instances(), 1);
    EXPECT_EQ(manager()->get_current_instance(), 0);
    EXPECT_FALSE(manager()->is_powerup_trigger_enabled(0));
}

// One removal. Entry numbers count the power-up views: with three instances and powerup_of 1, the
// entries are lumi_0, lumi_1, the view of lumi_1, and lumi_2 as entry 3.
struct RemoveCase {
    const char* name;
    int instances;          // plain instances to build
    int powerup_of;         // instance (by build order) given a power-up trigger, or -1
    int current;            // entry made current before the removal
    int removed;            // entry removed
    // Owner and view go together, whichever of the two is removed: four entries become two.
    int entries_after;
    int current_after;
    const char* current_name_after;  // name of the current instance afterwards ("" for none)
};

TEST_F(ManagerModesTest, RemoveInstanceTable)
{
    // After removing the last entry, the current one may not land on a view: with lumi_0, its view
    // and lumi_1, removing entry 2 selects entry 0 and not 1. Where entries before the current one
    // vanish, it moves down: lumi_2 goes from 3 to 1 when lumi_1 and its view are removed.
    const RemoveCase cases[] = {
        {"only instance", 1, -1, 0, 0, 0, -1, ""},
        {"current, not last", 3, -1, 1, 1, 2, 1, "lumi_2"},
        {"current, last", 3, -1, 2, 2, 2, 1, "lumi_1"},
        {"not current, before it", 3, -1, 2, 0, 2, 1, "lumi_2"},
        {"not current, after it", 3, -1, 0, 2, 2, 0, "lumi_0"},
        {"current last, view before it", 2, 0, 2, 2, 2, 0, "lumi_0"},
        {"view of a non-current instance", 2, 0, 2, 1, 1, 0, "lumi_1"},
        {"owner with view, current elsewhere", 3, 1, 0, 1, 2, 0, "lumi_0"},
        {"owner with view, current behind it", 3, 1, 3, 1, 2, 1, "lumi_2"},
        {"view of the current instance", 2, 1, 2, 2, 1, 0, "lumi_0"},
    };
    for (const RemoveCase& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(manager()->new_document(nullptr));
        for (int i = 1; i < c.instances; ++i)
            manager()->add_instance();
        if (c.powerup_of >= 0)
            manager()->enable_powerup_trigger(c.powerup_of, true);
        // Adding instances and enabling the power-up trigger both change the current entry, so the
        // wanted one is set last.
        manager()->set_instance(c.current);
        take_hints();
        EXPECT_TRUE(manager()->remove_instance(c.removed));
        // Removing a power-up view first is a modified-flag change of its own.
        const bool with_view = c.powerup_of >= 0 && (c.removed == c.powerup_of || c.removed == c.powerup_of + 1);
        // A view elsewhere in the list does not count: with powerup_of 0, removing entry 2 sends
        // one hint, while removing 0 or 1 sends two.
        const std::vector<unsigned> flag_hints(with_view ? 2 : 1, 0x80000020u);
        EXPECT_EQ(take_hints(), flag_hints);
        EXPECT_EQ(manager()->get_tx_session()->get_num_instances(), c.entries_after);
        EXPECT_EQ(manager()->get_current_instance(), c.current_after);
        // The name is null when no instance is left; the table writes that as an empty string.
        const char* name = manager()->get_instance();
        EXPECT_STREQ(name ? name : "", c.current_name_after);
    }
}

TEST_F(ManagerModesTest, AddInstanceMakesItCurrent)
{
    take_hints();
    EXPECT_TRUE(manager()->add_instance());
    EXPECT_EQ(manager()->get_current_instance(), 1);
    EXPECT_STREQ(manager()->get_instance(), "lumi_1");
    EXPECT_EQ(take_hints(), std::vector<unsigned>{0x80000020u});
    // The session's own flag must be set too, not only announced by the hint.
    EXPECT_TRUE(manager()->get_tx_session()->is_modified());
}

}  // namespace
