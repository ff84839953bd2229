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

    // Builds the instance tabs as the queued update would.
    void rebuild_tabs()
    {
        layout()->update_instance_tabs();
    }
};
