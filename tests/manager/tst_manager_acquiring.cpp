// Pruning the tree of an instance while it acquires, on the simulated target.

#include "manager_fixture.h"

#include "ruru_control_cmd.h"

#include <QCoreApplication>

#include <set>

namespace {

// Stores each status word with the manager and deletes a receiver at its final status, as
// the instance manager pane does.
class STATUS_SINK : public QObject {
public:
    explicit STATUS_SINK(RURU_TX_MANAGER* manager) : m_manager(manager) {}
    ~STATUS_SINK() override { qDeleteAll(m_live); }
    RURU_CONTROL_CMD_ELA_INT* make_receiver(int instance)
    {
        auto* receiver = new RURU_CONTROL_CMD_ELA_INT(this, instance);
        m_live.insert(receiver);
        return receiver;
    }
    bool event(QEvent* e) override
    {
        if (e->type() != RURU_UPDATE_STATE_EVENT::TYPE)
            return QObject::event(e);
        auto* update = static_cast<RURU_UPDATE_STATE_EVENT*>(e);
        RURU_CONTROL_CMD_ELA_INT* receiver = update->get_sender();
        const int word = update->get_state();
        m_manager->set_instance_acq_state(receiver->get_instance(), word);
        const int masked = word & 0x1ffe000;
        if (masked == 0x40000 || masked == 0x80000) {
            m_live.erase(receiver);
            delete receiver;
        }
        return true;
    }

private:
    RURU_TX_MANAGER* m_manager;
    std::set<RURU_CONTROL_CMD_ELA_INT*> m_live;
};

class ManagerAcquiringTest : public ManagerFixture {
protected:
    void SetUp() override
    {
        ManagerFixture::SetUp();
        ASSERT_TRUE(host_test::load_design_file(RURU_DEMO_DESIGN)) << host_test::design_error();
        host_test::acq().set_manual(true);
        ASSERT_TRUE(manager()->new_document(nullptr));
        manager()->get_signal_nodes(-1)->set_clock_name("clk", false);
        manager()->get_trigger_nodes(-1)->insert("count[0]", SDR_STYPE_REGISTER, SDR_TAP_PRE_SYNTHESIS, false);
        manager()->set_logging(true);
        m_sink.reset(new STATUS_SINK(manager()));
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
    std::unique_ptr<STATUS_SINK> m_sink;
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
