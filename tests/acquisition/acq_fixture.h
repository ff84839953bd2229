#pragma once
// An editor frame (not the host's main window) with a new setup on a loaded design, a
// stand-in for the instance manager pane that receives the status events, and helpers to
// build node lists and logs. The simulated acquisition is stepped by hand.

#include "host_fixture.h"
#include "chi_control.h"
#include "ruru_control_cmd.h"
#include "ruru_frame_wnd.h"
#include "ruru_tx_manager.h"

#include <QCoreApplication>
#include <QEvent>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <memory>
#include <set>
#include <string>
#include <vector>

// What the instance manager pane does with a status event, as far as these tests need it:
// it stores the word, attaches an offloaded log and deletes the receiver on the final status.
class STATUS_PANE : public QObject {
public:
    struct EVENT {
        int instance;
        int word;
        int code;
        SDR_DATA_LOG* log;
    };

    explicit STATUS_PANE(RURU_TX_MANAGER* manager) : m_manager(manager) {}
    // Receivers the host still holds outlive the pane and go at their final status.
    ~STATUS_PANE() override
    {
        for (RURU_CONTROL_CMD_ELA_INT* receiver : m_live) {
            if (CHI_CONTROL::is_receiver_active(receiver))
                receiver->orphan();
            else
                delete receiver;
        }
    }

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
        EXPECT_EQ(m_live.count(receiver), 1u) << "a status for a receiver already deleted";
        const int word = update->get_state();
        const int masked = word & 0x1ffe000;
        m_manager->set_instance_acq_state(receiver->get_instance(), word);
        m_events.push_back({receiver->get_instance(), word, receiver->get_code(),
                            masked == 0x400000 ? receiver->get_data_log() : nullptr});
        if (masked == 0x400000 && m_attach_logs)
            m_manager->set_view_log(receiver->get_instance(), receiver->get_data_log());
        if (masked == 0x40000 || masked == 0x80000) {
            m_live.erase(receiver);
            delete receiver;
        }
        return true;
    }

    std::vector<int> words() const
    {
        std::vector<int> list;
        for (const EVENT& e : m_events)
            list.push_back(e.word);
        return list;
    }

    RURU_TX_MANAGER* m_manager;
    std::vector<EVENT> m_events;
    std::set<RURU_CONTROL_CMD_ELA_INT*> m_live;
    bool m_attach_logs = true;
};

class AcqFixture : public HostFixture {
protected:
    void SetUp() override
    {
        HostFixture::SetUp();
        ASSERT_TRUE(host_test::load_design_file(RURU_DEMO_DESIGN)) << host_test::design_error();
        host_test::acq().set_manual(true);
        // The first frame is the host's main window; the editor under test is the second.
        m_main.reset(new RURU_FRAME_WND(qui_get_lmx_frame_info(), QUI_FW_NORMAL));
        m_frame.reset(new RURU_FRAME_WND(qui_get_lmx_frame_info(), QUI_FW_NORMAL));
        ASSERT_TRUE(manager()->new_document(nullptr));
        m_pane.reset(new STATUS_PANE(manager()));
        m_saved_auto_recompile = RURU_TX_MANAGER::m_cfg_auto_recompile;
        RURU_TX_MANAGER::m_cfg_auto_recompile = false;
    }
    void TearDown() override
    {
        EXPECT_EQ(host_test::acq().running(), 0) << "a test left an acquisition running";
        RURU_TX_MANAGER::m_cfg_auto_recompile = m_saved_auto_recompile;
        m_pane.reset();
        m_frame.reset();
        m_main.reset();
        host_test::unload_design();
        HostFixture::TearDown();
    }

    RURU_TX_MANAGER* manager() const { return m_frame->get_tx_manager(); }
    SDR_TX_SESSION* session() const { return manager()->get_tx_session(); }
    SDR_TX_TRIGGER* trigger(int instance = 0) const { return session()->get_trigger_at(instance, false); }
    SDR_TX_SIGNAL_SET* signal_set(int instance = 0) const { return session()->get_signal_set_at(instance, false); }
    SDR_TX_INSTANCE* instance(int index = 0) const { return session()->get_instance_at(index, false); }
    QString path(const char* name) const { return m_dir.filePath(QString::fromLatin1(name)); }

    // Standalone rows sampled on the design's clock "clk".
    void add_nodes(std::initializer_list<const char*> names, int instance = 0)
    {
        signal_set(instance)->set_clock_name("clk", false);
        for (const char* name : names)
            ASSERT_GE(trigger(instance)->insert(name, SDR_STYPE_REGISTER, SDR_TAP_PRE_SYNTHESIS, false), 0) << name;
    }
    void set_condition(const char* name, SDR_DATA_TRIGGER_CONDITION condition, int level = 0, int instance = 0)
    {
        const int row = trigger(instance)->find_node(name);
        ASSERT_GE(row, 0) << name;
        ASSERT_TRUE(trigger(instance)->set_trigger_condition(row, level, condition)) << name;
    }

    // A run request of the pane for these instances (receivers owned by the pane).
    CHI_CONTROL::ACQ_PARAMETER_VECTOR request(std::initializer_list<int> instances, bool repeat = false)
    {
        CHI_CONTROL::ACQ_PARAMETER_VECTOR params;
        for (int i : instances) {
            CHI_CONTROL::ACQ_PARAMETER p;
            p.receiver = m_pane->make_receiver(i);
            p.repeat = repeat;
            params.push_back(p);
        }
        return params;
    }

    // A log of the instance holding the given wires, made the active one.
    SDR_DATA_LOG* make_log(int depth, const std::vector<std::pair<std::string, std::vector<int>>>& wires,
                           int instance = 0)
    {
        EXPECT_TRUE(session()->create_new_log(instance));
        SDR_DATA_LOG* log = session()->get_log_at(instance, false);
        log->set_sample_depth(depth);
        for (const auto& wire : wires)
            for (int s = 0; s < depth; ++s)
                log->set_wire_bit(wire.first.c_str(), s, wire.second[std::size_t(s)] != 0);
        manager()->refresh_data_log_cache();
        return log;
    }

    int log_count(int instance) { return manager()->get_num_logs(instance, 0, 0); }

    // Saves the setup under a name in the test's folder; with a project open, the setup is not
    // made the project's analyser file.
    bool save_setup(const char* name)
    {
        QUI_PRJ_UI_MGR* project = QUI_PRJ_UI_MGR::get_prj_ui_mgr();
        if (project != nullptr && project->project_is_open())
            host_test::push_answers({7});
        const bool saved = m_frame->save_file(path(name));
        EXPECT_EQ(host_test::pending_answers(), 0);
        return saved;
    }

    QTemporaryDir m_dir;
    std::unique_ptr<RURU_FRAME_WND> m_main;
    std::unique_ptr<RURU_FRAME_WND> m_frame;
    std::unique_ptr<STATUS_PANE> m_pane;
    bool m_saved_auto_recompile = false;
};
