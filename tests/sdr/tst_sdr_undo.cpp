// Undo steps of an instance: snapshots of its state, nesting, no-op steps, depth, and what an
// undo does to the entries and the modified flag.

#include "sdr_test_support.h"

namespace {

// Every test starts with two nodes, 0 for "a" and 1 for "b". They are inserted outside any step,
// so they leave no undo step and no modified flag, which StepsThatChangeNothingAreDropped relies
// on.
class UndoTest : public SdrFixture {
protected:
    void SetUp() override
    {
        SdrFixture::SetUp();
        // A fatal failure in SetUp keeps the test body from running, so the tests can use the two
        // pointers without a null check.
        ASSERT_TRUE(m_t.session.create_session(nullptr));
        T = m_t.session.get_trigger_at(0);
        inst = m_t.session.get_instance_at(0);
        T->insert("a", SDR_STYPE_REGISTER, SDR_TAP_PRE_SYNTHESIS, false);
        T->insert("b", SDR_STYPE_REGISTER, SDR_TAP_PRE_SYNTHESIS, false);
    }
    // The whole setup as one text, so that a comparison also catches a side effect that an edit
    // has outside the field it names.
    std::string text() { return host_test::canonical_text(&m_t.session); }
    void step(void (*edit)(TEST_SESSION&))
    {
        inst->begin_action();
        edit(m_t);
        inst->end_action();
    }

    TEST_SESSION m_t;
    SDR_TX_TRIGGER* T = nullptr;
    SDR_TX_INSTANCE* inst = nullptr;
};

TEST_F(UndoTest, EachEditIsUndoneAndRedoneWhole)
{
    struct CASE {
        const char* what;
        void (*edit)(TEST_SESSION&);
    };
    // The cases run in one session, and each ends with a redo, so its edit stays for the next: the
    // group case already finds the inserted node "c".
    const CASE cases[] = {
        {"condition", [](TEST_SESSION& t) { t.session.get_trigger_at(0)->set_trigger_condition(1, 0, SDR_COND_EITHER_EDGE); }},
        {"insert", [](TEST_SESSION& t) { t.session.get_trigger_at(0)->insert("c", SDR_STYPE_INPUT, SDR_TAP_POST_FITTING, false); }},
        {"group", [](TEST_SESSION& t) { t.session.get_trigger_at(0)->group_node(0, 1, 0); }},
        {"capture, data list follows", [](TEST_SESSION& t) { t.session.get_trigger_at(0)->set_capture_type(0, SDR_CAPTURE_TRIGGER); }},
        {"settings", [](TEST_SESSION& t) {
             t.session.get_signal_set_at(0)->set_sample_depth(4096);
             t.session.get_trigger_at(0)->set_trigger_level(4);
             t.session.get_trigger_at(0)->set_storage_qualifier_port("q", true);
         }},
        {"flow text", [](TEST_SESSION& t) {
             SDR_TX_TRIGGER* tr = t.session.get_trigger_at(0);
             // The switch has to come first: until the flow is state-based,
             // get_state_machine_flow_control gives null, and the attribute call would go through
             // that null pointer.
             tr->set_state_machine_flow_control(true);
             tr->set_flow_control_counter_count(2);
             tr->get_state_machine_flow_control()->set_attribute("state_machine_flow_expression", "state ST1: trigger;");
         }},
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string before = text();
        const int depth = host_test::undo_depth(inst);
        step(c.edit);
        const std::string after = text();
        // Needed for the depth check that follows: an edit without effect would be dropped, and
        // the depth would not grow by one.
        ASSERT_NE(before, after);
        EXPECT_EQ(host_test::undo_depth(inst), depth + 1);
        ASSERT_TRUE(inst->undo());
        EXPECT_EQ(text(), before);
        EXPECT_TRUE(inst->is_redo_available());
        ASSERT_TRUE(inst->redo());
        EXPECT_EQ(text(), after);
        EXPECT_FALSE(inst->is_redo_available());
    }
}

TEST_F(UndoTest, StepsThatChangeNothingAreDropped)
{
    // 128 is the depth a new signal set has, so the call leaves the state as it was.
    step([](TEST_SESSION& t) { t.session.get_signal_set_at(0)->set_sample_depth(128); });
    step([](TEST_SESSION& t) {
        SDR_TX_TRIGGER* tr = t.session.get_trigger_at(0);
        // The state at the start of the step is compared with that at its end, not the calls
        // between, so HIGH followed by the default cancels out.
        tr->set_trigger_condition(0, 0, SDR_COND_HIGH);
        tr->set_trigger_condition(0, 0, SDR_COND_DONT_CARE);
    });
    EXPECT_FALSE(inst->is_undo_available());
    EXPECT_FALSE(inst->is_modified());
    // A no-op step leaves a redo in place.
    step([](TEST_SESSION& t) { t.session.get_trigger_at(0)->set_trigger_position(SDR_POSITION_POST); });
    ASSERT_TRUE(inst->undo());
    step([](TEST_SESSION&) {});
    EXPECT_TRUE(inst->is_redo_available());
}

TEST_F(UndoTest, NestedStepsMakeOneStepAndAnUnmatchedEndIsAWarning)
{
    inst->begin_action();
    inst->begin_action();
    T->set_trigger_condition(0, 0, SDR_COND_LOW);
    // The inner end closes one level of nesting and records nothing. The edit after it still
    // belongs to the outer step, so one undo takes back both conditions.
    inst->end_action();
    EXPECT_FALSE(inst->is_undo_available());
    T->set_trigger_condition(1, 0, SDR_COND_LOW);
    inst->end_action();
    EXPECT_EQ(host_test::undo_depth(inst), 1);
    ASSERT_TRUE(inst->undo());
    EXPECT_EQ(T->get_trigger_condition(0, 0), SDR_COND_DONT_CARE);
    EXPECT_EQ(T->get_trigger_condition(1, 0), SDR_COND_DONT_CARE);

    EXPECT_TRUE(host_test::contract_warnings().empty());
    inst->end_action();
    EXPECT_EQ(host_test::contract_warnings().size(), 1u);
}

// The editor's marks of a step: those of nested steps add up, and Undo and Redo of the step
// keep them, so that the editor can tell what the step it would take changed.
TEST_F(UndoTest, AStepKeepsItsMarksThroughUndoAndRedo)
{
    EXPECT_EQ(inst->get_undo_marks(), 0u);
    inst->begin_action();
    // The marks 1 and 4 from the two levels come out as 5 on the one step that is recorded.
    inst->mark_action(1u);
    inst->begin_action();
    inst->mark_action(4u);
    T->set_trigger_condition(0, 0, SDR_COND_LOW);
    inst->end_action();
    inst->end_action();
    step([](TEST_SESSION& t) { t.session.get_trigger_at(0)->set_trigger_level(2); });  // marked by nobody
    EXPECT_EQ(inst->get_undo_marks(), 0u);
    ASSERT_TRUE(inst->undo());
    EXPECT_EQ(inst->get_redo_marks(), 0u);
    EXPECT_EQ(inst->get_undo_marks(), 5u);
    ASSERT_TRUE(inst->undo());
    EXPECT_EQ(inst->get_redo_marks(), 5u);
    // No step is left to undo, which also reads as 0. Marks alone cannot tell an unmarked step
    // from an empty history; is_undo_available can.
    EXPECT_EQ(inst->get_undo_marks(), 0u);
    ASSERT_TRUE(inst->redo());
    EXPECT_EQ(inst->get_undo_marks(), 5u);

    // A new step starts unmarked; a mark outside any step is a warning.
    inst->begin_action();
    T->set_trigger_condition(1, 0, SDR_COND_LOW);
    inst->end_action();
    EXPECT_EQ(inst->get_undo_marks(), 0u);
    EXPECT_TRUE(host_test::contract_warnings().empty());
    inst->mark_action(2u);
    EXPECT_EQ(host_test::contract_warnings().size(), 1u);
}

TEST_F(UndoTest, OldestStepsGoBeyondTheDepth)
{
    EXPECT_EQ(inst->get_max_undo_steps(), 100);
    inst->set_max_undo_steps(3);
    // From the default 128, the five steps lead to 256, 512, 1024, 2048 and 4096. With room for
    // three, the first two are lost, and undoing the rest goes from 4096 back to 512.
    for (int depth : {256, 512, 1024, 2048, 4096}) {
        inst->begin_action();
        m_t.session.get_signal_set_at(0)->set_sample_depth(depth);
        inst->end_action();
    }
    EXPECT_EQ(host_test::undo_depth(inst), 3);
    while (inst->undo()) {
    }
    EXPECT_EQ(m_t.session.get_signal_set_at(0)->get_sample_depth(), 512);
    EXPECT_EQ(host_test::redo_depth(inst), 3);
}

TEST_F(UndoTest, UndoingThePowerUpTriggerRemovesItsEntry)
{
    inst->begin_action();
    // The extra entry is not edited by the step itself: it comes and goes with the trigger's mode,
    // so undo and redo have to renew the session's list of entries and not just the instance.
    ASSERT_TRUE(m_t.session.set_power_up_trigger_mode(0, true));
    inst->end_action();
    ASSERT_EQ(m_t.session.get_num_instances(), 2);
    ASSERT_TRUE(inst->undo());
    EXPECT_EQ(m_t.session.get_num_instances(), 1);
    ASSERT_TRUE(inst->redo());
    EXPECT_EQ(m_t.session.get_num_instances(), 2);
    EXPECT_TRUE(m_t.session.is_power_up_view(1));
}

TEST_F(UndoTest, ModifiedFollowsTheSavedState)
{
    ASSERT_TRUE(m_t.session.save_session(path("u.lmx").c_str()));
    EXPECT_FALSE(m_t.session.is_modified());
    step([](TEST_SESSION& t) { t.session.get_trigger_at(0)->set_trigger_level(2); });
    EXPECT_TRUE(inst->is_modified());
    ASSERT_TRUE(inst->undo());
    EXPECT_FALSE(m_t.session.is_modified());  // back at the saved state

    // A different edit at the same depth is still a modification.
    step([](TEST_SESSION& t) { t.session.get_trigger_at(0)->set_trigger_level(3); });
    // The saved state moves to level 3. The undo below returns to level 1, which was the saved
    // state after the first save but now differs from the file, so the setup counts as modified.
    ASSERT_TRUE(m_t.session.save_session(nullptr));
    EXPECT_FALSE(m_t.session.is_modified());
    ASSERT_TRUE(inst->undo());
    EXPECT_TRUE(m_t.session.is_modified());
}

// The editor asks for the flag before it closes its step.
TEST_F(UndoTest, AChangeInAnOpenStepIsAModification)
{
    ASSERT_TRUE(m_t.session.save_session(path("u.lmx").c_str()));
    inst->begin_action();
    inst->begin_action();
    // Open steps are no change by themselves. The flag goes by the state, so the edit below sets
    // it while both steps are still open.
    EXPECT_FALSE(m_t.session.is_modified());
    T->set_trigger_condition(0, 0, SDR_COND_HIGH);
    EXPECT_TRUE(inst->is_modified());
    EXPECT_TRUE(m_t.session.is_modified());
    inst->end_action();
    EXPECT_TRUE(m_t.session.is_modified());
    // Changed back before the step closes: nothing to save.
    T->set_trigger_condition(0, 0, SDR_COND_DONT_CARE);
    EXPECT_FALSE(m_t.session.is_modified());
    inst->end_action();
    EXPECT_FALSE(inst->is_undo_available());
    EXPECT_FALSE(m_t.session.is_modified());
}

TEST_F(UndoTest, StepsKeepToTheirInstanceAndLeaveNamesAndNamedValuesAlone)
{
    ASSERT_EQ(m_t.session.create_lumiscope_instance(nullptr), 1);
    SDR_TX_INSTANCE* other = m_t.session.get_instance_at(1);
    inst->begin_action();
    T->set_trigger_condition(0, 0, SDR_COND_HIGH);
    other->set_position_data("active tab", 3);
    inst->set_position_data("active tab", 2);
    // This edit falls within the step of the first instance but belongs to the second. It is not
    // taken back by the undo, and it leaves no step in the other instance either.
    m_t.session.get_trigger_at(1)->set_trigger_level(5);  // the other instance's trigger
    inst->get_data_instance()->set_name("renamed");
    inst->end_action();
    ASSERT_TRUE(inst->undo());
    EXPECT_EQ(T->get_trigger_condition(0, 0), SDR_COND_DONT_CARE);
    EXPECT_EQ(m_t.session.get_trigger_at(1)->get_trigger_level(), 5);
    EXPECT_EQ(inst->get_position_data("active tab"), 2);
    // The rename and the named value were both made inside the step and both survive the undo, as
    // neither is part of the snapshot.
    EXPECT_STREQ(inst->get_name(), "renamed");
    EXPECT_FALSE(other->is_undo_available());
}

}  // namespace
