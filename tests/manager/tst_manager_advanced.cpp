/*
 * Checks how the manager handles advanced trigger conditions: pattern texts built from the node
 * list, node usage, canvas changes, the enable and advanced flags, and switching the active
 * trigger. The tests share one pattern: prepare the setup through m_trigger, empty the hint spy
 * with take_hints, make one manager call, then compare the hints and state it left. m_trigger
 * points into the current setup, so a test that opens another new document has to fetch it again.
 * Tests of incremental patterns first wire a condition object to a Result, because an unattached
 * condition leaves the pattern disabled.
 */
#include "manager_fixture.h"

#include "logic_objects.h"
#include "ruru_trigger_object.h"

#include <QTabWidget>

namespace {

class ManagerAdvancedTest : public ManagerFixture {
protected:
    void SetUp() override
    {
        ManagerFixture::SetUp();
        ASSERT_TRUE(manager()->new_document(nullptr));
        m_trigger = manager()->get_trigger_nodes(-1);
    }
    // Level 0 advanced, with the condition for incrementally routed nodes wired to a Result.
    RURU_OBJECT* wire_incremental_condition()
    {
        manager()->set_advanced_trigger(0, true);
        auto* root = dynamic_cast<RURU_TRIGGER_OBJECT*>(m_trigger->get_trigger_adv_condition_root(0));
        // EXPECT is used because the fatal ASSERT macros return void and cannot stand in a
        // function that returns a pointer.
        EXPECT_NE(root, nullptr);
        auto* condition = new_object(RURU_OBJECT::RURU_INCREMENTAL_CONDITION);
        auto* result = new_object(RURU_OBJECT::RURU_RESULT);
        // Being in the root's list and being attached are separate: the pattern counts as enabled
        // through the attachment, which the first test later breaks with detach.
        root->m_objects = {result, condition};
        result->attach(condition, false);
        return condition;
    }
    // Returns the node's index in the trigger list, which set_trigger_condition and
    // set_capture_type take to address the node.
    int add_node(const char* name, SDR_DATA_WIRE_TAP_MODE tap)
    {
        return m_trigger->insert(name, SDR_STYPE_REGISTER, tap, false);
    }
    SDR_TX_TRIGGER* m_trigger = nullptr;
};

TEST_F(ManagerAdvancedTest, IncrementalConditionPatternsFromTheNodeList)
{
    // Of the four nodes below only a and b reach the pattern: pre is tapped before synthesis and
    // off captures data only. The texts hold one character per remaining node in insertion order,
    // and b, which gets no condition, contributes the X.
    RURU_OBJECT* condition = wire_incremental_condition();
    const int pre = add_node("pre", SDR_TAP_PRE_SYNTHESIS);
    const int a = add_node("a", SDR_TAP_POST_FITTING);
    const int b = add_node("b", SDR_TAP_POST_FITTING);
    const int off = add_node("off", SDR_TAP_POST_FITTING);
    m_trigger->set_capture_type(off, SDR_CAPTURE_DATA);  // not trigger-enabled
    (void)pre;
    // The view flag selects which set of conditions the next call writes, so node a holds High for
    // the normal trigger and Rising Edge for power-up. That gives 1X in one text and RX in the
    // other.
    m_trigger->set_power_up_trigger_view(false);
    m_trigger->set_trigger_condition(a, 0, SDR_COND_HIGH);
    m_trigger->set_power_up_trigger_view(true);
    m_trigger->set_trigger_condition(a, 0, SDR_COND_RISING_EDGE);
    m_trigger->set_power_up_trigger_view(false);
    (void)b;

    EXPECT_TRUE(manager()->is_advanced_trigger_pattern_enabled(0, -1));
    EXPECT_TRUE(manager()->is_advanced_trigger_pattern_enabled(-1, -1));
    EXPECT_TRUE(manager()->update_advanced_trigger_pattern());
    EXPECT_EQ(condition->m_incremental_pattern, QStringLiteral("1X"));
    EXPECT_EQ(condition->m_incremental_powerup_pattern, QStringLiteral("RX"));
    EXPECT_EQ(condition->m_incremental_nodes, QStringLiteral("'a','b'"));
    EXPECT_FALSE(m_trigger->is_power_up_trigger_view());  // the view flag is put back

    // With the condition cut off from the Result, level 0 and level -1 both stop reporting an
    // enabled pattern, although the nodes are unchanged.
    condition->detach(nullptr);
    EXPECT_FALSE(manager()->is_advanced_trigger_pattern_enabled(0, -1));
    EXPECT_FALSE(manager()->is_advanced_trigger_pattern_enabled(-1, -1));
}

TEST_F(ManagerAdvancedTest, ViewRefreshAfterAnEditRefreshesTheIncrementalConditionTexts)
{
    RURU_OBJECT* condition = wire_incremental_condition();
    const int a = add_node("a", SDR_TAP_POST_FITTING);
    process();
    m_trigger->set_trigger_condition(a, 0, SDR_COND_LOW);

    // Only an edit refresh of the node list reaches the texts.
    manager()->update_all_views(nullptr, 0x20000000);
    // X dates from before the Low condition was set, so it shows that this hint left the text
    // alone.
    process();
    EXPECT_EQ(condition->m_incremental_pattern, QStringLiteral("X"));
    // This hint differs from the previous one only in its lowest bit, and that is enough to turn
    // the text from X to 0.
    manager()->update_all_views(nullptr, 0x20000001);
    process();
    EXPECT_EQ(condition->m_incremental_pattern, QStringLiteral("0"));
    EXPECT_EQ(condition->m_incremental_nodes, QStringLiteral("'a'"));
}

TEST_F(ManagerAdvancedTest, AdvancedNodesUsedByAllocationOrByScan)
{
    struct Case { int allocated; int post_fitting_nodes; bool expected; };
    // The pre-synthesis node added in each round must not count by itself, which the middle case
    // shows. The first case is true by its reserved size of 10 alone, the last by its single
    // post-fitting node with nothing reserved.
    const Case cases[] = {{10, 0, true}, {0, 0, false}, {0, 1, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.allocated * 10 + c.post_fitting_nodes);
        // A new setup for each case keeps nodes of the previous round out of the scan; the trigger
        // pointer has to follow it.
        ASSERT_TRUE(manager()->new_document(nullptr));
        m_trigger = manager()->get_trigger_nodes(-1);
        add_node("pre", SDR_TAP_PRE_SYNTHESIS);
        for (int i = 0; i < c.post_fitting_nodes; ++i)
            add_node("post", SDR_TAP_POST_FITTING);
        manager()->get_signal_nodes(-1)->set_reserved_trigger_node_size(c.allocated);
        EXPECT_EQ(manager()->is_advanced_nodes_used(-1), c.expected);
    }
}

TEST_F(ManagerAdvancedTest, CanvasReportsChangesOfTheShownCondition)
{
    manager()->set_advanced_trigger(0, true);
    rebuild_tabs();
    QTabWidget* tabs = layout()->get_data_setup_tab_widget(-1);
    ASSERT_NE(tabs, nullptr);
    // Outside an advanced page nothing happens.
    take_hints();
    manager()->update_advanced_modified_flag(true, true);
    EXPECT_TRUE(take_hints().empty());
    EXPECT_EQ(manager()->get_object_array(), nullptr);
    EXPECT_EQ(manager()->get_undo_position(), 0);

    // Page 2 is the advanced page here; once it is current, the same call that did nothing above
    // sends two hints.
    tabs->setCurrentIndex(2);
    take_hints();  // the tab change's own hints
    manager()->update_advanced_modified_flag(true, true);
    EXPECT_EQ(take_hints(), (std::vector<unsigned>{0x80000020u, 0x4000410u}));
    ASSERT_NE(manager()->get_object_array(), nullptr);
    // Addresses are compared, so the canvas must get the root's own list and not a copy of it.
    EXPECT_EQ(manager()->get_object_array(),
              &dynamic_cast<RURU_TRIGGER_OBJECT*>(m_trigger->get_trigger_adv_condition_root(0))->m_objects);
    ASSERT_NE(manager()->get_undo_list(), nullptr);

    // A storage-qualifier page shows its own condition; a level outside the conditions gives
    // none, with the reason.
    QWidget* page = tabs->currentWidget();
    // The page's property decides which condition is shown. Storage-qualifier levels are negative
    // and map to root indexes from zero, so -2 gives root 1.
    page->setProperty("trigger level", -2);
    EXPECT_EQ(manager()->get_object_array(),
              &dynamic_cast<RURU_TRIGGER_OBJECT*>(m_trigger->get_storage_qualifier_adv_condition_root(1))->m_objects);
    page->setProperty("trigger level", -4);
    host_test::expect_internal_error("trigger_level >= -3 && trigger_level <= -1");
    EXPECT_EQ(manager()->get_object_array(), nullptr);
    page->setProperty("trigger level", 12);
    host_test::expect_internal_error("root != NULL");
    EXPECT_EQ(manager()->get_undo_list(), nullptr);
    // Level 0 is put back so that a later lookup through this page finds a real condition.
    page->setProperty("trigger level", 0);
}

TEST_F(ManagerAdvancedTest, PatternEnableFollowsFlowAndStorageQualifier)
{
    // Level -1 stands for the storage qualifier, so its answer turns with the disabled flag set
    // next.
    EXPECT_TRUE(manager()->is_pattern_enabled(-1));
    m_trigger->set_storage_qualifier_disabled(true);
    EXPECT_FALSE(manager()->is_pattern_enabled(-1));

    // The starting value is read rather than assumed, so the check holds whichever way level 0
    // begins.
    const bool before = manager()->is_pattern_enabled(0);
    take_hints();
    manager()->toggle_pattern(0);
    EXPECT_EQ(manager()->is_pattern_enabled(0), !before);
    EXPECT_EQ(take_hints(), std::vector<unsigned>{0x80000020u});
    // State-based flow: every level counts as enabled.
    m_trigger->set_state_machine_flow_control(true);
    EXPECT_TRUE(manager()->is_pattern_enabled(0));
}

TEST_F(ManagerAdvancedTest, AdvancedFlagsOfLevelsAndStorageQualifier)
{
    // Two levels are needed so that level 1 exists beside the untouched level 0.
    m_trigger->set_trigger_level(2);
    m_trigger->set_storage_qualifier_type(SDR_SQTYPE_START_STOP);
    take_hints();
    manager()->set_advanced_trigger(1, true);
    // Negative levels address the storage qualifier's conditions one by one: setting -1 leaves -2
    // plain, as checked below.
    manager()->set_advanced_trigger(-1, true);
    EXPECT_EQ(take_hints(), (std::vector<unsigned>{0x80000020u, 0x80000020u}));
    EXPECT_FALSE(manager()->is_advanced_trigger(0, -1));
    EXPECT_TRUE(manager()->is_advanced_trigger(1, -1));
    EXPECT_TRUE(manager()->is_advanced_trigger(-1, -1));
    EXPECT_FALSE(manager()->is_advanced_trigger(-2, -1));
    manager()->set_advanced_trigger(1, false);
    EXPECT_FALSE(manager()->is_advanced_trigger(1, -1));
}

TEST_F(ManagerAdvancedTest, SetActiveAsksBeforeDroppingUndoSteps)
{
    // Undo takes these steps back only where an edit of their kind is allowed.
    manager()->set_lock_mode(RURU_LOCK_MODE_ALLOW_ALL, false);
    SDR_TX_SESSION* session = manager()->get_tx_session();
    session->set_gui_logging(true);
    ASSERT_TRUE(session->create_new_log(0));
    // The log was created directly in the session, so the manager's cache has to be renewed before
    // get_log can name it.
    manager()->refresh_tx_cache();
    const QString log = QString::fromUtf8(manager()->get_log());
    // One recorded step leaves the instance modified with something to undo, which is what makes
    // set_active ask.
    manager()->begin_action(-1);
    add_node("a", SDR_TAP_PRE_SYNTHESIS);
    manager()->end_action(RURU_NO_CHECK, -1);
    ASSERT_TRUE(manager()->get_tx_instance()->is_modified());

    // Answer 7 refuses: set_active returns false and the undo step survives. Answer 6 below
    // accepts, and the switch goes through with a single hint.
    host_test::push_answers({7});
    EXPECT_FALSE(manager()->set_active("set_1", "trig_1", log));
    EXPECT_EQ(host_test::messages().back().id, "YNRURU_NO_UNDO_SUPPORT");
    EXPECT_TRUE(manager()->on_update_edit_undo());

    host_test::push_answers({6});
    take_hints();
    EXPECT_TRUE(manager()->set_active("set_1", "trig_1", log));
    EXPECT_EQ(take_hints(), std::vector<unsigned>{0x80000020u});
    EXPECT_STREQ(manager()->get_trigger(), "trig_1");
}

}  // namespace
