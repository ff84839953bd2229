// Runs on the simulated target whose first level is an advanced condition: the acquisition
// triggers at the first cycle where the condition holds, and samples the design around it.

#include "acq_fixture.h"
#include "ruru_object.h"
#include "ruru_trigger_object.h"
#include "sci_advanced_trigger.h"

namespace {

class AdvancedAcquisitionTest : public AcqFixture {
protected:
    // The first level's condition, made from an expression as the host rebuilds one.
    void set_condition_text(const char* text)
    {
        auto* root = dynamic_cast<RURU_TRIGGER_OBJECT*>(trigger()->get_trigger_adv_condition_root(0));
        ASSERT_NE(root, nullptr);
        qDeleteAll(root->m_objects);
        root->m_objects.clear();
        SCI_ADVANCED_TRIGGER_FACTORY factory;
        ASSERT_TRUE(factory.parse(text)) << factory.get_error();
        root->create_child_object(SDR_TX_TREE_OBJECT::CHILD_TRIGGER_CONDITION)->generate_tree(&factory);
        std::string equation;
        ASSERT_TRUE(root->get_equation(&equation, nullptr, trigger(), 1, false));
        ASSERT_EQ(equation, text);
    }
};

TEST_F(AdvancedAcquisitionTest, RunTriggersWhereTheConditionFirstHolds)
{
    // count[15:0] counts cycles from 0; data[3:0] cycles through 0x1 0x3 0x7 0xF. The search
    // starts at cycle 64, once the 64 pre-trigger samples are there.
    struct Case {
        const char* text;
        int trigger_cycle;
    };
    const Case cases[] = {
        // count[3] high from cycle 72; count[0] rises at odd cycles.
        {"and(compare(1,==,{'count[3]'},cc,uc),mbpm('R',{'count[0]'}))", 73},
        // the third rising edge of count[2] after the search starts (68, 76, 84)
        {"ec(4,3,E,1,'count[2]')", 84},
        // data = 7 at cycles 2 mod 4, seen two cycles later
        {"(compare(7,==,{'data[3]','data[2]','data[1]','data[0]'},cc,uc))#2", 64},
        // count[4:3] = 3 and, one cycle late, count[0]
        {"and(('count[0]'@1),compare(3,==,{'count[4]','count[3]'},cc,uc))", 88},
    };
    add_nodes({"count[0]", "count[1]", "count[2]", "count[3]", "count[4]", "data[0]", "data[1]", "data[2]",
               "data[3]"});
    ASSERT_TRUE(trigger()->set_trigger_level_basic_condition(0, false));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ASSERT_NO_FATAL_FAILURE(set_condition_text(c.text));
        host_test::acq().program(session());
        m_pane->m_events.clear();
        auto params = request({0});
        manager()->run(&params);
        host_test::acq().run_until_idle();
        ASSERT_EQ(m_pane->words().back(), 0x40000);
        ASSERT_TRUE(manager()->is_stopped_at_trigger());
        SDR_DATA_LOG* log = session()->get_log_at(0, false);
        const int depth = 128;
        const int pre = 64;
        ASSERT_EQ(log->get_data_trigger_position(), pre);
        // Sample s holds cycle trigger - pre + s.
        for (int row = 0; row < 5; ++row) {
            bool wave[depth] = {};
            ASSERT_TRUE(manager()->get_wave(row, wave, -1, true, -1));
            for (int s = 0; s < depth; ++s)
                ASSERT_EQ(wave[s], (((c.trigger_cycle - pre + s) >> row) & 1) == 1) << "count[" << row << "] " << s;
        }
    }
}

TEST_F(AdvancedAcquisitionTest, ConditionThatNeverHoldsWaitsForStop)
{
    add_nodes({"count[0]"});
    ASSERT_TRUE(trigger()->set_trigger_level_basic_condition(0, false));
    ASSERT_NO_FATAL_FAILURE(set_condition_text("and(!'count[0]','count[0]')"));
    host_test::acq().program(session());
    auto params = request({0});
    manager()->run(&params);
    host_test::acq().run_until_idle();
    EXPECT_EQ(host_test::acq().running(), 1);
    manager()->stop(0);
    host_test::acq().run_until_idle();
    EXPECT_FALSE(manager()->is_stopped_at_trigger());
}

// The target would trigger on the last text it had for the level; a faulty condition stops
// the request before anything is made, and says which level it is.
TEST_F(AdvancedAcquisitionTest, AConditionWithAnErrorStartsNoAcquisition)
{
    add_nodes({"count[0]", "count[1]"});
    ASSERT_TRUE(trigger()->set_trigger_level_basic_condition(0, false));
    ASSERT_NO_FATAL_FAILURE(set_condition_text("and('count[0]','count[1]')"));
    host_test::acq().program(session());
    // The and gate loses its inputs: the diagram now has an error.
    auto* root = dynamic_cast<RURU_TRIGGER_OBJECT*>(trigger()->get_trigger_adv_condition_root(0));
    for (RURU_OBJECT* object : root->m_objects)
        if (object->get_type() == RURU_OBJECT::RURU_NODE_OBJECT)
            object->detach(nullptr);
    std::string text;
    ASSERT_FALSE(root->get_equation(&text, nullptr, trigger(), 1, false));

    SDR_DATA_LOG* before = session()->get_log_at(0, false);
    m_pane->m_events.clear();
    auto params = request({0});
    manager()->run(&params);
    EXPECT_EQ(host_test::acq().running(), 0);
    EXPECT_EQ(session()->get_log_at(0, false), before) << "no log was made";
    EXPECT_TRUE(m_pane->m_events.empty());
    const auto& messages = host_test::messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text,
              "Advanced Trigger 1 in instance \"" + std::string(instance()->get_name())
                  + "\" is incomplete or has an error that can cause compilation errors");
    m_pane.reset(new STATUS_PANE(manager()));  // their receivers never hear anything
}

// Below every refusal of Run and the status: the device's own pass. The instance triggers on
// 'count[3]', compiled into the device; then its condition is drawn anew as !'count[3]' (a
// change that needs a compile) and not compiled. The pass the device makes still triggers where
// count[3] is first high, at cycle 72, and never where the drawing says (cycle 64).
TEST_F(AdvancedAcquisitionTest, TheDevicesPassFollowsTheProgrammedConditionWhateverTheSetupNowDraws)
{
    add_nodes({"count[0]", "count[1]", "count[2]", "count[3]", "count[4]"});
    ASSERT_TRUE(trigger()->set_trigger_level_basic_condition(0, false));
    ASSERT_NO_FATAL_FAILURE(set_condition_text("'count[3]'"));
    host_test::acq().program(session());
    const unsigned programmed = host_test::acq().programmed_crc(instance());
    ASSERT_EQ(trigger()->get_data_trigger()->get_crc_value(false), programmed);

    ASSERT_NO_FATAL_FAILURE(set_condition_text("!'count[3]'"));
    ASSERT_NE(trigger()->get_data_trigger()->get_crc_value(false), programmed) << "the drawing needs a compile";
    ASSERT_TRUE(session()->create_new_log(0));
    SDR_DATA_LOG* log = session()->get_log_at(0, false);
    ASSERT_TRUE(host_test::acq().capture_as_programmed(instance(), log)) << "the device's pass captured nothing";
    const int depth = 128;
    const int pre = 64;
    const int cycle = 72;
    ASSERT_EQ(log->get_sample_depth(), depth);
    ASSERT_EQ(log->get_data_trigger_position(), pre);
    // Sample s holds cycle - pre + s.
    for (int bit = 0; bit < 5; ++bit) {
        const std::string wire = "count[" + std::to_string(bit) + "]";
        for (int s = 0; s < depth; ++s)
            ASSERT_EQ(log->get_wire_bit(wire.c_str(), s), ((cycle - pre + s) >> bit) & 1) << wire << " at sample " << s;
    }
}

}  // namespace
