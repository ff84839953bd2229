// The Name column's "Add Nodes with Plug-In" submenu: offered while a project is open, the
// setup idle and unlocked and at least one plug-in loaded; one entry per plug-in, sorted.

#include "plugin_fixture.h"

#include "ruru_frame_wnd.h"
#include "ruru_layout_widget.h"
#include "ruru_view.h"
#include "timers_due.h"

#include <QAction>
#include <QMenu>
#include <QTest>

namespace {

// Opens a frame for each plug-in and project setup and checks when the submenu is enabled and what
// it lists. Modules and design are set before the frame opens; then the view takes the focus and
// aboutToShow is emitted by hand, first on the column menu, then on the submenu. The frame goes at
// the end of the case, so the next one opens its own.
class PluginMenuTest : public PluginFixture {
protected:
    void TearDown() override
    {
        // The frames go first, while the design is still loaded.
        m_frames.clear();
        host_test::unload_design();
        PluginFixture::TearDown();
    }
};

TEST_F(PluginMenuTest, TheNameMenuOffersTheLoadedPlugInsWhileAProjectIsOpen)
{
    struct CASE {
        const char* name;
        const char* folder;
        bool project;
        int plugins;
        bool submenu;
    };
    const CASE cases[] = {
        {"no plug-in", "", true, 0, false},
        {"two plug-ins", "good", true, 2, true},
        {"two plug-ins, no project", "good", false, 2, false},
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.name);
        use_modules(c.folder);
        if (c.project)
            ASSERT_TRUE(host_test::load_design_file(RURU_DEMO_DESIGN)) << host_test::design_error();
        else
            host_test::unload_design();
        RURU_TX_MANAGER* manager = open_frame();
        RURU_FRAME_WND* frame = m_frames.back().get();
        manager->set_lock_mode(RURU_LOCK_MODE_ALLOW_ALL, false);
        RURU_VIEW* view = frame->get_layout_widget()->get_view();
        frame->show();
        frame->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(frame, SAFETY_TIMEOUT_MS));
        view->setFocus(Qt::OtherFocusReason);
        QCoreApplication::processEvents();
        ASSERT_TRUE(view->hasFocus());
        ASSERT_EQ(manager->get_plugin_names().size(), c.plugins);

        emit view->get_column_menu(2)->aboutToShow();
        QMenu* submenu = frame->get_plugin_menu();
        EXPECT_EQ(submenu->isEnabled(), c.submenu);
        QStringList sorted = manager->get_plugin_names();
        sorted.sort();
        // The second pass shows that filling the submenu replaces its entries: two plug-ins must
        // give two texts again, not four.
        for (int twice = 0; twice < 2; ++twice) {
            emit submenu->aboutToShow();
            QStringList texts;
            for (QAction* action : submenu->actions()) {
                texts << action->text();
                // Without a project the entries are still listed, but disabled like the submenu
                // itself.
                EXPECT_EQ(action->isEnabled(), c.project) << action->text().toStdString();
            }
            EXPECT_EQ(texts, sorted);
        }
        m_frames.clear();
    }
}

}  // namespace
