// Pruning the tree of an instance while it acquires, on the simulated target.

#include "manager_fixture.h"
#include "status_pane.h"

#include <memory>

namespace {

class ManagerAcquiringTest : public ManagerFixture {
protected:
    void SetUp() override
    {
        ManagerFixture::SetUp();
        ASSERT_NO_FATAL_FAILURE(load_design_stepped(RURU_DEMO_DESIGN));
        ASSERT_TRUE(manager()->new_document(nullptr));
        manager()->get_signal_nodes(-1)->set_clock_name("clk", false);
        manager()->get_trigger_nodes(-1)->insert("count[0]", SDR_STYPE_REGISTER, SDR_TAP_PRE_SYNTHESIS, false);
        manager()->set_logging(true);
        m_sink.reset(new STATUS_PANE(manager()));
        // The pane's status words are all these tests need of it.
        m_sink->m_attach_logs = false;
    }
    void TearDown() override
    {
        m_sink.reset();
        host_test::unload_design();
        ManagerFixture::TearDown();
    }
    // Starts a run of the current instance and steps it until it acquires.
    void start()
    {
        host_test::acq().program(manager()->get_tx_session());
        CHI_CONTROL::ACQ_PARAMETER_VECTOR params(1);
        params[0].receiver = m_sink->make_receiver(0);
        manager()->run(&params);
        ASSERT_EQ(host_test::acq().running(), 1);
        host_test::acq().step(2);
        ASSERT_TRUE(manager()->is_instance_acquiring(0));
    }
    std::unique_ptr<STATUS_PANE> m_sink;
};

TEST_F(ManagerAcquiringTest, AnInstanceGoesOnlyOnceItsAcquisitionHasEnded)
{
    manager()->add_instance();
    manager()->set_instance(0);
    start();
    // A rename to nothing in the log pane asks for the whole current instance.
    manager()->remove_log_tree_item("", nullptr, nullptr);
    EXPECT_EQ(manager()->get_tx_session()->get_num_instances(), 2);
    ASSERT_EQ(host_test::messages().size(), 1u);
    EXPECT_EQ(host_test::messages()[0].text, "Cannot delete an instance while acquisition is in progress");

    // The acquisition is still the instance's own and ends normally.
    manager()->stop(0);
    host_test::acq().run_until_idle();
    EXPECT_EQ(host_test::acq().running(), 0);
    EXPECT_FALSE(manager()->is_instance_acquiring(0));
    manager()->remove_log_tree_item("", nullptr, nullptr);
    EXPECT_EQ(manager()->get_tx_session()->get_num_instances(), 1);
    EXPECT_STREQ(manager()->get_instance(), "lumi_1");
}

}  // namespace
