// Runs on the simulated target of a state-based trigger flow: the target runs the flow cycle by
// cycle from the acquisition's first cycle, triggers where its trigger action runs once the
// pre-trigger samples can be stored (cycle 64 here), stores what its storing actions say, and
// keeps in the log where the flow stood when the capture ended.

#include "acq_fixture.h"
#include "ruru_object.h"
#include "ruru_trigger_object.h"
#include "sci_advanced_trigger.h"

#include <set>

namespace {

// count[15:0] counts cycles from 0: count[2] rises at cycles 4 mod 8, count[4] at 16 mod 32.
class FlowAcquisitionTest : public AcqFixture {
protected:
    void SetUp() override
    {
        AcqFixture::SetUp();
        std::initializer_list<const char*> bits = {"count[0]", "count[1]", "count[2]", "count[3]", "count[4]",
                                                   "count[5]", "count[6]", "count[7]", "count[8]", "count[9]"};
        ASSERT_NO_FATAL_FAILURE(add_nodes(bits));
        ASSERT_TRUE(trigger()->set_trigger_level(2));
        ASSERT_NO_FATAL_FAILURE(set_condition("count[2]", SDR_COND_RISING_EDGE, 0));
        ASSERT_NO_FATAL_FAILURE(set_condition("count[4]", SDR_COND_RISING_EDGE, 1));
        trigger()->set_state_machine_flow_control(true);
        trigger()->set_flow_control_flag_count(1);
        trigger()->set_flow_control_counter_count(1);
        const int width = 4;
        trigger()->set_flow_control_counter_at(0, nullptr, &width, nullptr);
    }

    // One run to its end; the log, or null when it did not trigger.
    SDR_DATA_LOG* run_flow(const char* text)
    {
        manager()->set_unified_state_text(QString::fromUtf8(text));
        RURU_STATE_MACHINE_ERROR error;
        manager()->check_state_machine(&error, 0);
        EXPECT_FALSE(error.m_is_error) << error.m_message.toStdString();
        host_test::acq().program(session());
        m_pane->m_events.clear();
        auto params = request({0});
        manager()->run(&params);
        host_test::acq().run_until_idle();
        return manager()->is_stopped_at_trigger() ? session()->get_log_at(0, false) : nullptr;
    }

    // The cycle a sample holds (count[9:0]), -1 for a sample nothing was stored in.
    static int cycle_of(SDR_DATA_LOG* log, int sample)
    {
        if (!log->is_sample_valid(sample))
            return -1;
        int cycle = 0;
        for (int b = 0; b < 10; ++b)
            cycle |= log->get_wire_bit(("count[" + std::to_string(b) + "]").c_str(), sample) << b;
        return cycle;
    }
};

TEST_F(FlowAcquisitionTest, TheTriggerComesWhereTheFlowRunsItAndTheLogKeepsWhereItStopped)
{
    // From cycle 0: count[2] rises at 4, 12, 20, so c1 is 3 after 20; at 21 the flow sets f1
    // and goes to ST2, where count[4] rises at 48, too early for the 64 samples before the
    // trigger, and next at 80.
    SDR_DATA_LOG* log = run_flow("state ST1:\n  if (c1 == 3) begin set f1; goto ST2; end\n"
                                 "  else if (condition1) increment c1;\n\n"
                                 "state ST2:\n  if (condition2) trigger;");
    ASSERT_NE(log, nullptr);
    ASSERT_EQ(log->get_sample_depth(), 128);
    EXPECT_EQ(log->get_data_trigger_position(), 64);
    for (int s = 0; s < 128; ++s)
        ASSERT_EQ(cycle_of(log, s), 80 - 64 + s) << "sample " << s;
    EXPECT_EQ(log->get_state_value(), 1);
    EXPECT_EQ(log->get_flag_value(0), 1);
    EXPECT_EQ(log->get_counter_value(0), 3u);
    // Each state reported as it is entered, between pre-trigger and post-trigger data.
    std::vector<int> codes;
    for (const auto& e : m_pane->m_events)
        if (e.word == 0x2000)
            codes.push_back(e.code);
    EXPECT_EQ(codes, (std::vector<int>{-1, -2}));
}

TEST_F(FlowAcquisitionTest, CountersWrapAtTheirWidthAndTheTargetWaitsForAFlowThatNeverTriggers)
{
    // A 4-bit counter goes round: the 16th rise of count[2] sets f1 and takes c1 from 15 to 0,
    // the 17th counts it to 1 and the 18th, at 4 + 17 * 8 = 140, goes to ST2, where count[4]
    // rises next at 144.
    SDR_DATA_LOG* log = run_flow("state ST1:\n  if (condition1 && c1 == 1 && f1) goto ST2;\n"
                                 "  else if (condition1 && c1 == 15) begin set f1; increment c1; end\n"
                                 "  else if (condition1) increment c1;\n\n"
                                 "state ST2:\n  if (condition2) trigger;");
    ASSERT_NE(log, nullptr);
    EXPECT_EQ(cycle_of(log, 64), 144);
    EXPECT_EQ(log->get_counter_value(0), 1u);
    EXPECT_EQ(log->get_flag_value(0), 1);

    // A flow whose trigger is never reached waits for stop.
    manager()->set_unified_state_text(QStringLiteral("state ST1:\n  goto ST1;\n\nstate ST2:\n  trigger;"));
    host_test::acq().program(session());
    auto params = request({0});
    manager()->run(&params);
    for (int i = 0; i < 20; ++i)
        host_test::acq().step(1);
    EXPECT_EQ(host_test::acq().running(), 1);
    manager()->stop(0);
    host_test::acq().run_until_idle();
    EXPECT_EQ(host_test::acq().running(), 0);
}

TEST_F(FlowAcquisitionTest, AStateBasedStorageQualifierStoresWhatTheFlowSays)
{
    ASSERT_TRUE(trigger()->set_storage_qualifier_type(SDR_SQTYPE_STATE_BASED));
    // Storing starts off (the flow has a start_store). At 4 the flow starts storing and goes
    // to B, where every rise of count[2] stops storing for the next cycle and every other
    // cycle starts it again: from 5 on, cycles 5 mod 8 but 5 are not stored. count[4] rises
    // at 16 and 48, before the 64 samples before the trigger could be stored, and at 80.
    SDR_DATA_LOG* log = run_flow("state A:\n  if (condition1) begin start_store; goto B; end\n\n"
                                 "state B:\n  if (condition2) trigger;\n  else if (condition1) stop_store;\n"
                                 "  else start_store;");
    ASSERT_NE(log, nullptr);
    ASSERT_EQ(log->get_data_trigger_position(), 64);
    std::vector<int> expected(128, -1);
    int s = 63;
    for (int t = 79; t >= 5 && s >= 0; --t)
        if (t == 5 || t % 8 != 5)
            expected[std::size_t(s--)] = t;
    expected[64] = 80;
    s = 65;
    for (int t = 81; s < 128; ++t)
        if (t % 8 != 5)
            expected[std::size_t(s++)] = t % 1024;
    for (int i = 0; i < 128; ++i)
        ASSERT_EQ(cycle_of(log, i), expected[std::size_t(i)]) << "sample " << i;
}

TEST_F(FlowAcquisitionTest, EachSegmentEndsAtASegmentTrigger)
{
    ASSERT_TRUE(trigger()->set_trigger_type(SDR_TRIGGER_SEGMENTED));
    ASSERT_TRUE(trigger()->set_segment_size(32));
    // Segments of 32 samples, 16 before each trigger: count[2] rises at 20, then the next
    // segments trigger at the first rise that leaves the samples before them to themselves.
    SDR_DATA_LOG* log = run_flow("state A:\n  if (condition1) segment_trigger;");
    ASSERT_NE(log, nullptr);
    EXPECT_EQ(log->get_trigger_marks(), (std::vector<int>{16, 48, 80, 112}));
    const int triggers[] = {20, 52, 84, 116};
    for (int k = 0; k < 4; ++k)
        for (int i = 0; i < 32; ++i)
            ASSERT_EQ(cycle_of(log, 32 * k + i), triggers[k] - 16 + i) << "segment " << k << " sample " << i;
}

TEST_F(FlowAcquisitionTest, AnAdvancedConditionHoldsWhereItsExpressionDoesAlsoLongAfterTheStart)
{
    // Condition 1 becomes advanced: count[4:3] reads 3 at cycles 24 to 31 mod 32.
    ASSERT_TRUE(trigger()->set_trigger_level_basic_condition(0, false));
    auto* root = dynamic_cast<RURU_TRIGGER_OBJECT*>(trigger()->get_trigger_adv_condition_root(0));
    ASSERT_NE(root, nullptr);
    qDeleteAll(root->m_objects);
    root->m_objects.clear();
    SCI_ADVANCED_TRIGGER_FACTORY factory;
    const char* const text = "compare(3,==,{'count[4]','count[3]'},cc,uc)";
    ASSERT_TRUE(factory.parse(text)) << factory.get_error();
    root->create_child_object(SDR_TX_TREE_OBJECT::CHILD_TRIGGER_CONDITION)->generate_tree(&factory);
    std::string equation;
    ASSERT_TRUE(root->get_equation(&equation, nullptr, trigger(), 1, false));
    ASSERT_EQ(equation, text);
    const int width = 8;
    trigger()->set_flow_control_counter_at(0, nullptr, &width, nullptr);

    // At once: the first cycle from 64 where count[4:3] is 3.
    SDR_DATA_LOG* log = run_flow("state A:\n  if (condition1) trigger;");
    ASSERT_NE(log, nullptr);
    EXPECT_EQ(cycle_of(log, 64), 88);
    // After 200 rises of count[4] (the 200th at 16 + 199 * 32 = 6384) the flow waits in B from
    // 6386 until count[4:3] reads 3, at 6392.
    log = run_flow("state A:\n  if (c1 == 200) goto B;\n  else if (condition2) increment c1;\n\n"
                   "state B:\n  if (condition1) trigger;");
    ASSERT_NE(log, nullptr);
    for (int s = 0; s < 128; ++s)
        ASSERT_EQ(cycle_of(log, s), (6392 - 64 + s) % 1024) << "sample " << s;
    EXPECT_EQ(log->get_counter_value(0), 200u);
}

} // namespace
