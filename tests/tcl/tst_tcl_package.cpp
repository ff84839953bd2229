// The package's life cycle: the frame factory's require reaches Ruru_Init through the static
// package, which creates the 35 commands and provides both names; unloading deletes them.

#include "tcl_fixture.h"

#include "ruru_frame_wnd.h"

#include <memory>

namespace {

// The names stand in lsort order, parted by single spaces, because the tests compare this string
// with Tcl's list output character by character. A new command needs its name at the sorted place
// here and a higher count where 35 is tested. Adjacent literals join directly, so a dropped
// trailing space would fuse two names.
const char* const COMMAND_NAMES =
    "ruru_add_node ruru_check_locate_enable ruru_delete_all_node_in_view "
    "ruru_dlg_trigger_add_entry_dialog ruru_dlg_trigger_add_entry_dialog_accept "
    "ruru_dlg_trigger_add_table_dialog ruru_dlg_trigger_add_table_dialog_accept "
    "ruru_dlg_trigger_delete_entry ruru_dlg_trigger_delete_table ruru_dlg_trigger_file_dialog "
    "ruru_dlg_trigger_file_dialog_accept ruru_dlg_trigger_find_dialog "
    "ruru_dlg_trigger_import_dialog_accept ruru_dlg_trigger_insert_time_bar_dialog "
    "ruru_dlg_trigger_property_dialog ruru_dlg_trigger_property_dialog_accept "
    "ruru_dlg_trigger_property_dialog_insert ruru_dlg_trigger_time_units_dialog ruru_do_locate "
    "ruru_find ruru_on_advanced_key_press ruru_on_insert_time_bar_dialog ruru_on_mnemonic_dialog "
    "ruru_on_print_file ruru_on_property_dialog ruru_on_time_units_dialog ruru_open_file "
    "ruru_redo_view ruru_set_active ruru_set_storage_qualifier ruru_show_list_view "
    "ruru_switch_to_advanced_view ruru_test_advanced_focus_in ruru_test_advanced_menu_actions "
    "ruru_undo_view";

using TclPackageTest = TclFixture;

TEST_F(TclPackageTest, FrameFactoryRequiresThePackageThatProvidesBothNamesAndTheCommands)
{
    // An empty list at this point shows that the commands found further down come from creating
    // the frame, not from the fixture.
    EXPECT_EQ(eval("info commands ruru_*"), "");
    std::unique_ptr<QUI_FRAME_WND> frame(dbg_ruru_create_frame_wnd(QUI_FW_NORMAL, qui_get_lmx_frame_info()));
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(host_test::internal_errors().empty());
    EXPECT_EQ(eval("package present ::brimlow::ruru"), "1.0");
    EXPECT_EQ(eval("package present ruru"), "1.0");
    EXPECT_EQ(eval("llength [info commands ruru_*]"), "35");
    EXPECT_EQ(eval("lsort [info commands ruru_*]"), COMMAND_NAMES);
    // An unqualified pattern lists the commands visible from the namespace, its own and the global
    // ones, with a shared name given once, so the same 35 names come back.
    EXPECT_EQ(eval("lsort [namespace eval ::brimlow::ruru {info commands ruru_*}]"), COMMAND_NAMES);
    // Requiring again, by either name, changes nothing.
    EXPECT_EQ(eval("package require ::brimlow::ruru"), "1.0");
    EXPECT_EQ(m_code, TCL_OK);
    EXPECT_EQ(eval("llength [info commands ruru_*]"), "35");
}

TEST_F(TclPackageTest, UnloadingDeletesTheCommands)
{
    EXPECT_EQ(eval("package require ::brimlow::ruru"), "1.0");
    EXPECT_EQ(eval("llength [info commands ruru_*]"), "35");
    EXPECT_EQ(Ruru_Unload(), 0);
    EXPECT_EQ(eval("info commands ruru_*"), "");
    EXPECT_EQ(eval("info commands ::brimlow::ruru::*"), "");
    eval("ruru_undo_view");
    EXPECT_EQ(m_code, TCL_ERROR);
}

TEST_F(TclPackageTest, FailedRegistrationIsReturnedToTcl)
{
    // Another version of "ruru" is there already: providing 1.0 fails, and so does the load.
    eval("package provide ruru 2.0");
    eval("load {} Ruru");
    EXPECT_EQ(m_code, TCL_ERROR);
    // Called directly, the entry point meets the same version conflict, since ruru 2.0 is still
    // provided.
    EXPECT_NE(Ruru_Init(m_interp), TCL_OK);

    // Ruru_Init still gets a valid interpreter as its argument, yet fails because the one set
    // through atcl_set_interpreter is gone. The expected error is announced before the call that
    // raises it.
    atcl_set_interpreter(nullptr);
    host_test::expect_internal_error("A Tcl interpreter must exist before registering ::brimlow::ruru!");
    EXPECT_EQ(Ruru_Init(m_interp), TCL_ERROR);
    atcl_set_interpreter(m_interp);
}

TEST_F(TclPackageTest, UnregisteringWithoutAnInterpreterIsAnInternalError)
{
    atcl_set_interpreter(nullptr);
    host_test::expect_internal_error("A Tcl interpreter must exist before registering ::brimlow::ruru!");
    // Unloading returns 0 even without an interpreter, so the return value does not tell of the
    // failure; the expected internal error does.
    EXPECT_EQ(Ruru_Unload(), 0);
    atcl_set_interpreter(m_interp);
}

}  // namespace
