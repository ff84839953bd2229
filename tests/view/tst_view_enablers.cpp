// The enablers of whole menus: the frame's Edit menu while the view has the focus and the
// context menus of the Name and Data Enable columns.

#include "view_fixture.h"

#include "host_test.h"
#include "ruru_frame_wnd.h"
#include "ruru_tx_manager.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>

namespace {

std::string node(const std::string& name, const std::string& attrs = "")
{
    return "<row name=\"" + name + "\" type=\"16\" " + attrs + "/>";
}

enum TAB { SETUP = 1, DATA = 0, ADVANCED = 2 };

class ViewEnablersTest : public ViewFixture {
protected:
    void TearDown() override
    {
        host_test::unload_design();
        ViewFixture::TearDown();
    }
    void open_setup()
    {
        SETUP_INSTANCE instance;
        instance.rows = node("a", "alias=\"x\"") + "<row name=\"g\" kind=\"1\" gtype=\"5\"/>"
                        + "<row name=\"g[1]\" kind=\"3\" type=\"16\"/><row name=\"g[0]\" kind=\"4\" type=\"16\"/>";
        instance.instance_attrs = "active_log=\"capture_1\"";
        // Incremental route changes need allocated nodes.
        instance.signal_set_attrs = "depth=\"128\" reserved_data=\"8\" reserved_trigger=\"8\"";
        instance.trigger_attrs = "levels=\"2\" sq=\"0\" flow=\"0\"";
        instance.trigger_body = "<level index=\"1\" basic=\"0\"/>"
                                "<log name=\"capture_1\" depth=\"128\" segment=\"0\" trigger=\"0\"></log>";
        open(instance);
    }
    bool focus_view()
    {
        view()->window()->show();
        view()->window()->activateWindow();
        view()->setFocus(Qt::OtherFocusReason);
        process();
        return view()->hasFocus();
    }
    bool enabled(AFCQ_ACTION_ENUM id) { return manager()->get_action(id)->isEnabled(); }
    bool plugin_menu_enabled() { return m_frame->get_plugin_menu()->isEnabled(); }
};

// What the rules of the editor's state give, for one row of the tables.
struct STATE_CASE {
    const char* name;
    bool project;
    bool acquiring;
    RURU_LOCK_MODE lock;
    TAB tab;
    bool insert;     // 283, 284
    bool recreate;   // 313
    bool mnemonics;  // 310
    bool list_view;  // 299, Name menu only
};
const STATE_CASE STATE_CASES[] = {
    {"no project", false, false, RURU_LOCK_MODE_ALLOW_ALL, SETUP, false, false, true, false},
    {"project, idle, all changes", true, false, RURU_LOCK_MODE_ALLOW_ALL, SETUP, true, true, true, false},
    {"acquiring", true, true, RURU_LOCK_MODE_ALLOW_ALL, SETUP, false, false, true, false},
    {"incremental lock", true, false, RURU_LOCK_MODE_ALLOW_INCREMENTAL, SETUP, false, true, true, false},
    {"trigger lock", true, false, RURU_LOCK_MODE_ALLOW_TRIGGER, SETUP, false, true, true, false},
    {"data tab with a log", true, false, RURU_LOCK_MODE_ALLOW_ALL, DATA, true, true, true, true},
    {"advanced tab", true, false, RURU_LOCK_MODE_ALLOW_ALL, ADVANCED, true, true, false, false},
};

TEST_F(ViewEnablersTest, NameMenuFollowsProjectAcquisitionLockAndTab)
{
    for (const STATE_CASE& c : STATE_CASES) {
        SCOPED_TRACE(c.name);
        if (c.project)
            ASSERT_TRUE(host_test::load_design_file(RURU_DEMO_DESIGN)) << host_test::design_error();
        else
            host_test::unload_design();
        open_setup();
        show_tab(int(c.tab));
        manager()->set_lock_mode(c.lock, false);
        manager()->set_instance_acq_state(-1, c.acquiring ? 0x2000 : 0);
        ASSERT_TRUE(focus_view());
        view()->select_all_items(false);
        view()->select_item(1, true);  // the bus
        emit view()->get_column_menu(2)->aboutToShow();
        EXPECT_EQ(enabled(283), c.insert);
        EXPECT_EQ(enabled(284), c.insert);
        EXPECT_EQ(enabled(313), c.recreate);
        EXPECT_EQ(enabled(310), c.mnemonics);
        EXPECT_EQ(enabled(299), c.list_view);
        // The shipped plug-in is loaded from the module's directory.
        ASSERT_FALSE(manager()->get_plugin_names().isEmpty());
        EXPECT_EQ(plugin_menu_enabled(), c.insert);
        EXPECT_EQ(enabled(329), c.tab != ADVANCED);  // ungroup the selected bus
        EXPECT_FALSE(enabled(307));                   // a bus is no stand-alone node
        manager()->set_instance_acq_state(-1, 0);
    }
}

TEST_F(ViewEnablersTest, EditMenuFollowsTheSameRulesAndNeverOffersThePlugInMenu)
{
    for (const STATE_CASE& c : STATE_CASES) {
        SCOPED_TRACE(c.name);
        if (c.project)
            ASSERT_TRUE(host_test::load_design_file(RURU_DEMO_DESIGN)) << host_test::design_error();
        else
            host_test::unload_design();
        open_setup();
        show_tab(int(c.tab));
        manager()->set_lock_mode(c.lock, false);
        manager()->set_instance_acq_state(-1, c.acquiring ? 0x2000 : 0);
        ASSERT_TRUE(focus_view());
        view()->select_all_items(false);
        view()->select_item(0, true);  // the node with an alias
        m_frame->get_plugin_menu()->setEnabled(true);
        view()->on_update_edit_menu();
        EXPECT_EQ(enabled(283), c.insert);
        EXPECT_EQ(enabled(284), c.insert);
        EXPECT_EQ(enabled(313), c.recreate);
        EXPECT_EQ(enabled(310), c.mnemonics);
        EXPECT_FALSE(plugin_menu_enabled());
        EXPECT_TRUE(enabled(315));  // one row selected
        EXPECT_TRUE(enabled(302));  // it has an alias
        EXPECT_EQ(enabled(307), c.tab != ADVANCED);
        EXPECT_FALSE(enabled(329));
        manager()->set_instance_acq_state(-1, 0);
    }
}

TEST_F(ViewEnablersTest, TheNameMenuLeavesAliasAndEnableActionsAlone)
{
    open_setup();
    show_tab(1);
    manager()->set_lock_mode(RURU_LOCK_MODE_ALLOW_ALL, false);
    ASSERT_TRUE(focus_view());
    view()->select_all_items(false);
    view()->select_item(0, true);
    const AFCQ_ACTION_ENUM untouched[] = {315, 302, 300, 301, 316, 317, 318, 319, 327, 328};
    for (AFCQ_ACTION_ENUM id : untouched)
        manager()->get_action(id)->setEnabled(false);
    emit view()->get_column_menu(2)->aboutToShow();
    for (AFCQ_ACTION_ENUM id : untouched)
        EXPECT_FALSE(enabled(id)) << id;
    // The Data Enable column's menu sets its two.
    emit view()->get_column_menu(5)->aboutToShow();
    EXPECT_EQ(enabled(301) || enabled(300), true);
}

TEST_F(ViewEnablersTest, TheEditMenuLeavesTheActionsAloneWhileAnotherWidgetHasTheFocus)
{
    ASSERT_TRUE(host_test::load_design_file(RURU_DEMO_DESIGN)) << host_test::design_error();
    open_setup();
    show_tab(1);
    manager()->set_lock_mode(RURU_LOCK_MODE_ALLOW_ALL, false);
    view()->select_all_items(false);
    view()->select_item(0, true);
    auto* other = new QLineEdit(view()->window());
    other->show();
    view()->window()->activateWindow();
    other->setFocus(Qt::OtherFocusReason);
    process();
    ASSERT_FALSE(view()->hasFocus());
    const AFCQ_ACTION_ENUM ids[] = {113, 283, 284, 313, 307, 315, 302, 310};
    for (bool state : {true, false}) {
        for (AFCQ_ACTION_ENUM id : ids)
            manager()->get_action(id)->setEnabled(state);
        view()->on_update_edit_menu();
        for (AFCQ_ACTION_ENUM id : ids)
            EXPECT_EQ(enabled(id), state) << id;
    }
}

}  // namespace
