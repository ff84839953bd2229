#pragma once
// An editor frame that is not the host's main window (so node insertion runs its clock and
// tappability checks) with a new setup, a spy on its update hints, and helpers to load small
// designs and to read node lists back as text.

#include "editor_fixture.h"
#include "hdb_design.h"
#include "node_rows.h"
#include "ruru_layout_widget.h"

#include <string>
#include <vector>

class NodesFixture : public EditorFixture {
protected:
    void SetUp() override
    {
        EditorFixture::SetUp();
        open_frame_beside_main();
        ASSERT_FALSE(m_frame->is_main_window());
        ASSERT_TRUE(manager()->new_document(nullptr));
        take_hints();
    }
    void TearDown() override
    {
        EXPECT_EQ(host_test::hdb_outstanding(""), 0);
        close_frame();
        host_test::unload_design();
        EditorFixture::TearDown();
    }

    SDR_TX_TRIGGER* trigger() const { return manager()->get_trigger_nodes(-1); }
    SDR_TX_SIGNAL_SET* signals_list() const { return manager()->get_signal_nodes(-1); }

    // A design text of the given body lines under a fixed header.
    static std::string design(const std::string& body, const std::string& project_options = "")
    {
        return "brimlow-design 1\n"
               "project demo revision=rev1 family=Alpha" + project_options + "\n"
               "top top src=rtl/top.v:1\n" + body;
    }
    void load(const std::string& body, const std::string& project_options = "")
    {
        ASSERT_TRUE(host_test::load_design(design(body, project_options))) << host_test::design_error();
    }

    // Appends standalone nodes to the trigger's list (and so the data list) without checks.
    void add_nodes(std::initializer_list<const char*> names, SDR_DATA_WIRE_TAP_MODE tap = SDR_TAP_PRE_SYNTHESIS)
    {
        for (const char* name : names)
            ASSERT_GE(trigger()->insert(name, SDR_STYPE_REGISTER, tap, false), 0) << name;
    }

    // One undo step of the current instance, as the view makes it around an edit.
    void begin_edit() { manager()->begin_action(-1); }
    void end_edit() { manager()->end_action(RURU_CHECK, -1); }

    // Messages recorded since the last reset, of one help id.
    static std::vector<host_test::MESSAGE_RECORD> messages_of(const std::string& id)
    {
        std::vector<host_test::MESSAGE_RECORD> found;
        for (const auto& m : host_test::messages()) {
            if (m.id == id)
                found.push_back(m);
        }
        return found;
    }
};
