#pragma once
// A frame window with its manager and an empty setup, plus a spy on the update hints.

#include "editor_fixture.h"
#include "ruru_layout_widget.h"

class ManagerFixture : public EditorFixture {
protected:
    void SetUp() override
    {
        EditorFixture::SetUp();
        open_frame();
    }

    RURU_LAYOUT_WIDGET* layout() const { return m_frame->get_layout_widget(); }

    // A compiled design with the clock "clk" and the input "go", held at 1: the nodes the
    // finder offers the settings' Browse buttons.
    static void load_clock_and_input_design()
    {
        ASSERT_TRUE(host_test::load_design("brimlow-design 1\n"
                                           "project demo revision=rev1 family=Alpha compiled=yes\n"
                                           "top top src=rtl/top.v:1\n"
                                           "input clk clock\n"
                                           "input go const 1\n"))
            << host_test::design_error();
    }

    // Builds the instance tabs as the queued update would.
    void rebuild_tabs()
    {
        layout()->update_instance_tabs();
    }
};
