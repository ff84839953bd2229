// Damaged setup files through the manager and the panes: every open either succeeds or shows
// an error and returns false with nothing left open; no crash, no internal error, and a setup
// open in another window stays as it was and can still be saved.

#include "damaged_copies.h"
#include "manager_fixture.h"

#include <QCoreApplication>
#include <QFile>

namespace {

class ManagerDamagedTest : public ManagerFixture {
protected:
    static std::string read(const QString& file)
    {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll().toStdString() : std::string();
    }
    static void write(const QString& file, const std::string& bytes)
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes.data(), qint64(bytes.size()));
    }

    // Two instances, one with a power-up trigger, groups, conditions in both copies, an
    // advanced level, a state-based flow, named values and a log.
    QString make_setup()
    {
        EXPECT_TRUE(manager()->new_document(nullptr));
        manager()->add_instance();
        manager()->enable_powerup_trigger(0, true);
        manager()->set_instance(0);
        SDR_TX_TRIGGER* trigger = manager()->get_trigger_nodes(-1);
        for (const char* name : {"a", "bus[1]", "bus[0]", "b"})
            trigger->insert(name, SDR_STYPE_REGISTER, SDR_TAP_PRE_SYNTHESIS, false);
        trigger->group_node(1, 2, 0);
        trigger->set_trigger_level(2);
        trigger->set_trigger_condition(0, 0, SDR_COND_RISING_EDGE);
        trigger->set_trigger_condition(2, 1, SDR_COND_LOW);
        trigger->set_tap_mode(4, SDR_TAP_POST_FITTING);
        trigger->set_trigger_level_basic_condition(1, false);
        trigger->set_power_up_trigger_view(true);
        trigger->set_trigger_condition(0, 0, SDR_COND_HIGH);
        trigger->set_power_up_trigger_view(false);
        manager()->set_instance(2);
        SDR_TX_TRIGGER* second = manager()->get_trigger_nodes(-1);
        second->insert("c", SDR_STYPE_REGISTER, SDR_TAP_PRE_SYNTHESIS, false);
        second->set_state_machine_flow_control(true);
        second->get_state_machine_flow_control()->set_attribute("state_machine_flow_expression",
                                                                "state ST1:\n  trigger;");
        SDR_TX_SESSION* session = manager()->get_tx_session();
        session->set_gui_logging(true);
        session->create_new_log(2);
        session->get_log_at(2)->set_sample_depth(16);
        session->get_log_at(2)->set_wire_bit("c", 5, true);
        manager()->set_int_state(0, "active tab", 1);
        manager()->set_size_state("frame size", QSize(640, 480));
        const QString file = path("small.lmx");
        EXPECT_TRUE(manager()->save_document(file.toUtf8().constData()));
        manager()->close_document();
        host_test::reset();
        return file;
    }
};

TEST_F(ManagerDamagedTest, DamagedFilesOpenCleanlyOrNotAtAll)
{
    const QString original = make_setup();
    const std::string bytes = read(original);
    ASSERT_FALSE(bytes.empty());

    // Another window keeps the good setup open throughout.
    RURU_FRAME_WND other(qui_get_lmx_frame_info(), QUI_FW_NORMAL);
    RURU_TX_MANAGER* keeper = other.get_tx_manager();
    ASSERT_TRUE(keeper->open_document(original.toUtf8().constData()));
    const std::string kept = host_test::canonical_text(keeper->get_tx_session());
    host_test::reset();

    const QString damaged = path("damaged.lmx");
    int opened = 0;
    int refused = 0;
    auto try_open = [&](const std::string& text) {
        write(damaged, text);
        // A damaged version mark may bring the upgrade question: decline it.
        if (host_test::pending_answers() == 0)
            host_test::push_answers({7});
        const std::size_t shown = host_test::messages().size();
        if (manager()->open_document(damaged.toUtf8().constData())) {
            ++opened;
            for (std::size_t i = shown; i < host_test::messages().size(); ++i)
                EXPECT_NE(host_test::messages()[i].kind, "E") << host_test::messages()[i].text;
            // What opened is a setup the editor can work on.
            EXPECT_FALSE(manager()->get_tx_session() == nullptr);
            EXPECT_GE(manager()->get_current_instance(), -1);
            EXPECT_LT(manager()->get_current_instance(), manager()->get_tx_session()->get_num_instances());
            // The panes rebuild from it on their queued updates.
            QCoreApplication::processEvents();
        } else {
            ++refused;
            ASSERT_GT(host_test::messages().size(), shown);
            const std::string& id = host_test::messages().back().id;
            EXPECT_TRUE(id == "EHOST_LMX_OPEN" || id == "ORURU_NEWER_VERSION") << id;
            EXPECT_EQ(manager()->get_tx_session(), nullptr);
            EXPECT_TRUE(manager()->is_empty());
        }
        // Internal errors fail the test in the fixture; stop at the first case that has one.
        ASSERT_TRUE(host_test::failures().empty()) << text;
        host_test::reset();
    };

    ASSERT_NO_FATAL_FAILURE(for_each_damaged_copy(bytes, 3, 2000, "<>/\"'=&;: \n0123456789XRFE-_", try_open));
    EXPECT_GT(opened, 0);
    EXPECT_GT(refused, 0);

    // The other window's setup is as it was, and still saves and reopens the same.
    EXPECT_EQ(host_test::canonical_text(keeper->get_tx_session()), kept);
    keeper->set_instance(0);
    keeper->begin_action(-1);
    keeper->get_trigger_nodes(-1)->insert("after", SDR_STYPE_REGISTER, SDR_TAP_PRE_SYNTHESIS, false);
    keeper->end_action(RURU_NO_CHECK, -1);
    const QString again = path("again.lmx");
    EXPECT_TRUE(keeper->save_document(again.toUtf8().constData()));
    const std::string edited = host_test::canonical_text(keeper->get_tx_session());
    keeper->close_document();
    ASSERT_TRUE(manager()->open_document(again.toUtf8().constData()));
    EXPECT_EQ(host_test::canonical_text(manager()->get_tx_session()), edited);
    host_test::reset();
}

}  // namespace
