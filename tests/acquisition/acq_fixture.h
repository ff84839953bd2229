#pragma once
// An editor frame (not the host's main window) with a new setup on a loaded design, a
// stand-in for the instance manager pane that receives the status events, and helpers to
// build node lists and logs. The simulated acquisition is stepped by hand.

#include "editor_fixture.h"
#include "status_pane.h"

#include <memory>
#include <string>
#include <vector>

class AcqFixture : public EditorFixture {
protected:
    void SetUp() override
    {
        EditorFixture::SetUp();
        ASSERT_NO_FATAL_FAILURE(load_design_stepped(RURU_DEMO_DESIGN));
        open_frame_beside_main();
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
        close_frame();
        host_test::unload_design();
        EditorFixture::TearDown();
    }

    SDR_TX_SESSION* session() const { return manager()->get_tx_session(); }
    SDR_TX_TRIGGER* trigger(int instance = 0) const { return session()->get_trigger_at(instance, false); }
    SDR_TX_SIGNAL_SET* signal_set(int instance = 0) const { return session()->get_signal_set_at(instance, false); }
    SDR_TX_INSTANCE* instance(int index = 0) const { return session()->get_instance_at(index, false); }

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

    std::unique_ptr<STATUS_PANE> m_pane;
    bool m_saved_auto_recompile = false;
};
