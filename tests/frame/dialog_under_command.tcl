# brimlow on a copy of the example, lumi_0 captured: one modal dialog of the editor (DIALOG) is
# open and the command armed for it runs, one after the other, every command that acts on the
# editor beneath the dialog (opens another setup, closes the window, deletes the instance, a data
# log or all nodes, Undo, Redo, a click or a menu choice, the project closed, also through a child
# interpreter): each fails at once, naming the dialog, and frees nothing the dialog works on,
# which then does its work. Every command of the host's and the module's is listed either among
# those or among the ones that act inside the dialog or only read.
# With END (exit or quit) the armed command ends the run instead, as it does anywhere.
# brimlow runs it with --regtest --exit-after-script: an error here ends the run with exit code 1.

source [file join [file dirname [info script]] .. common setup_copies.tcl]
source [file join [file dirname [info script]] .. common dialog_timer.tcl]

set dialog $::env(DIALOG)
set folder [captured_copy_with_other "under command $dialog"]

# {command line}: each acts on the editor beneath a modal window. The opens have their answer to
# "Save changes?" (the capture is a change) queued: refused, they leave it queued.
set beneath [list \
    [list ruru_open_file "brimlow::test::answers 7; [list ruru_open_file -filename $::other]"] \
    [list brimlow::test::open "brimlow::test::answers 7; [list brimlow::test::open $::other]"] \
    [list brimlow::test::close {brimlow::test::close}] \
    [list brimlow::test::open_project [list brimlow::test::open_project $::env(RURU_DEMO_DESIGN)]] \
    [list brimlow::test::close_project {brimlow::test::close_project}] \
    [list brimlow::test::action {brimlow::test::action 233}] \
    [list ruru_do_locate [list ruru_do_locate -schema [list -file $::other -nodes {ctrl|busy}]]] \
    [list ruru_show_list_view [list ruru_show_list_view -filename [file join $folder list.txt]]] \
    [list ruru_on_print_file {ruru_on_print_file}] \
    [list ruru_add_node [list ruru_add_node -filename [file join $folder demo.lmx] -nodename count\[0\]]] \
    [list ruru_on_mnemonic_dialog {ruru_on_mnemonic_dialog -action {delete table}}] \
    [list ruru_switch_to_advanced_view {ruru_switch_to_advanced_view -combobox_type 1}] \
    [list ruru_on_property_dialog {ruru_on_property_dialog -x_coord 10 -y_coord 10}] \
    [list ruru_test_advanced_menu_actions {ruru_test_advanced_menu_actions -action remove -x_coord 10 -y_coord 10}] \
    [list ruru_test_advanced_focus_in {ruru_test_advanced_focus_in}] \
    [list ruru_on_time_units_dialog {ruru_on_time_units_dialog -time 10 -time_unit_index ns}] \
    [list ruru_on_insert_time_bar_dialog {ruru_on_insert_time_bar_dialog -sample_number 1}] \
    [list ruru_on_advanced_key_press {ruru_on_advanced_key_press -keyboard_key R -keyboard_modifier 1}] \
    [list ruru_find {ruru_find -direction 1 -find_string x}] \
    [list ruru_check_locate_enable {ruru_check_locate_enable}] \
    [list ruru_set_storage_qualifier {ruru_set_storage_qualifier -type Continuous}] \
    [list ruru_undo_view {ruru_undo_view}] \
    [list ruru_redo_view {ruru_redo_view}] \
    [list ruru_set_active {ruru_set_active -signal_set_name set_1 -trigger_name trig_1}] \
    [list ruru_delete_all_node_in_view {ruru_delete_all_node_in_view}] \
]
# A user's input goes to the dialog: these find nothing of the editor's there.
set input {
    {brimlow::test::click {brimlow::test::click Undo}}
    {brimlow::test::select {brimlow::test::select lumi_0 RURU_INSTANCE_WIDGET}}
    {brimlow::test::focus {brimlow::test::focus RURU_VIEW}}
    {brimlow::test::click_text {brimlow::test::click_text RURU_STATE_TEXT_EDIT state}}
    {brimlow::test::choose {brimlow::test::choose {Allow trigger condition changes only}}}
    {brimlow::test::context {brimlow::test::context RURU_VIEW 10 10}}
    {brimlow::test::click_at {brimlow::test::click_at RURU_VIEW 10 10}}
}
# The commands that only read, serve events, queue answers, arm, or act inside the dialog open.
set inside {
    brimlow::test::type
    brimlow::test::messages brimlow::test::internal_errors brimlow::test::failures brimlow::test::debug_log
    brimlow::test::answers brimlow::test::file brimlow::test::save brimlow::test::process_events
    brimlow::test::run_until_idle brimlow::test::run_until_captured brimlow::test::grab brimlow::test::tooltips brimlow::test::labels
    brimlow::test::print brimlow::test::quit brimlow::test::family brimlow::test::arm brimlow::test::armed_error
    brimlow::test::fill brimlow::test::modal_dialogs brimlow::test::hold_save
    ruru_dlg_trigger_add_table_dialog ruru_dlg_trigger_add_table_dialog_accept ruru_dlg_trigger_add_entry_dialog
    ruru_dlg_trigger_add_entry_dialog_accept ruru_dlg_trigger_file_dialog ruru_dlg_trigger_file_dialog_accept
    ruru_dlg_trigger_import_dialog_accept ruru_dlg_trigger_delete_table ruru_dlg_trigger_delete_entry
    ruru_dlg_trigger_property_dialog ruru_dlg_trigger_property_dialog_accept ruru_dlg_trigger_property_dialog_insert
    ruru_dlg_trigger_time_units_dialog ruru_dlg_trigger_insert_time_bar_dialog ruru_dlg_trigger_find_dialog
}
set listed $inside
foreach row [concat $beneath $input] {
    lappend listed [lindex $row 0]
}
set commands {}
foreach name [concat [info commands ::brimlow::test::*] [info commands ::brimlow::ruru::*]] {
    lappend commands [string map {::brimlow::ruru:: {} ::brimlow:: brimlow::} $name]
}
expect "every command listed, beneath or inside" [lsort $listed] [lsort $commands]

# A child interpreter reaches the host's command through an alias.
proc child_open {} {
    interp create child
    interp alias child open {} brimlow::test::open
    set code [catch {child eval [list open $::other]} error]
    interp delete child
    return -code $code $error
}
lappend beneath [list brimlow::test::open child_open]

set ::tried {}
set ::input_tried {}
set ::title {}
proc try_beneath {beneath ok_fill} {
    set ::title [lindex [brimlow::test::modal_dialogs] 0]
    foreach row $beneath {
        lassign $row name line
        lappend ::tried $name [catch {uplevel #0 $line} error] $error
    }
    set ::left [brimlow::test::answers]
    foreach row $::input {
        lassign $row name line
        lappend ::input_tried $name [catch {uplevel #0 $line} error] $error
    }
    if {[info exists ::env(END)]} {
        # The capture is a change: not saved.
        brimlow::test::answers 7
        switch -- $::env(END) {
            exit { exit 0 }
            quit { brimlow::test::quit 0 }
        }
    }
    if {$::env(DIALOG) eq "state_machine_nodes"} {
        # Its OK stays disabled on the example.
        error Cancel
    }
    uplevel #0 $ok_fill
}

lassign [dialog_steps $dialog $folder] opener ok_fill
brimlow::test::arm [list try_beneath $beneath $ok_fill]
expect "$dialog opened" [eval $opener] 1
if {[info exists ::env(END)] && $::env(END) eq "exit"} {
    error "the run went on after the armed exit"
}
if {$dialog eq "state_machine_nodes"} {
    expect "Cancel" [brimlow::test::armed_error] Cancel
    expect "only the Cancel failed" [llength [brimlow::test::failures -clear]] 1
}
expect "a title" [expr {$::title ne ""}] 1
foreach {name code error} $::tried {
    expect "$name under $dialog" [list $code $error] [list 1 "$name: refused while the modal window \"$::title\" is open: it acts on the window beneath, whose contents the open window works on; run it once the window has closed"]
}
foreach {name code error} $::input_tried {
    expect "$name under $dialog finds none of the editor's" [list $code $error] \
        [expr {$name in {brimlow::test::context brimlow::test::click_at} ? {1 {the editor shows no RURU_VIEW}} : {0 0}}]
}
expect "the opens' answers left" $::left 2
expect_no_failure "$dialog after the commands beneath it"
if {$dialog ne "open_dialog"} {
    expect "the setup still open" [brimlow::test::file] [file join $folder demo.lmx]
}
expect "lumi_0 still there" [brimlow::test::select lumi_0 RURU_INSTANCE_WIDGET] 1
if {$dialog eq "export"} {
    expect "the export written" [file exists $::exported] 1
}
# The capture is not saved: the answers left say No.
brimlow::test::open $::env(RURU_DEMO_SETUP)
file delete -force $folder
