# brimlow opened the example setup named on its command line, with the example design as the
# open project, in the regression-test mode. The script drives the editor with the package's
# commands as an automated GUI test does: it adds nodes by name and by location, sets a trigger
# condition, runs an acquisition and exports it as a Value Change Dump file, then runs every
# chain of commands that fills the editor's dialogs and checks what each one did. No internal
# error, no failure and no open dialog may be left, and only the commands that act inside a
# dialog may have answered "1".

proc expect {what got want} {
    if {$got ne $want} {
        error "$what: got \"$got\", expected \"$want\""
    }
}

# Whether the text holds the piece, character for character.
proc expect_in {what piece text} {
    if {[string first $piece $text] < 0} {
        error "$what: no \"$piece\""
    }
}

proc expect_not_in {what piece text} {
    if {[string first $piece $text] >= 0} {
        error "$what: \"$piece\" is still there"
    }
}

proc settle {} {
    for {set i 0} {$i < 5} {incr i} {
        brimlow::test::process_events
    }
}

proc read_file {path} {
    set channel [open $path]
    set text [read $channel]
    close $channel
    return $text
}

# The setup as a save writes it now.
proc saved {} {
    brimlow::test::answers 7
    if {![brimlow::test::save $::setup]} {
        error "cannot save $::setup"
    }
    return [read_file $::setup]
}

# The part of the saved setup that belongs to one instance.
proc instance_text {name} {
    set text [saved]
    set start [string first "<instance name=\"$name\"" $text]
    set end [string first "</instance>" $text $start]
    return [string range $text $start $end]
}

# Every ruru_ command answers through a wrapper that keeps its name and result; the armed
# commands that run inside dialogs go through it too.
namespace eval ::ruru_real {}
set ::results {}
foreach command [info commands ruru_*] {
    rename ::$command ::ruru_real::$command
    proc ::$command args [string map [list @ $command] {
        set result [::ruru_real::@ {*}$args]
        lappend ::results [list @ $result]
        return $result
    }]
}

set demo [file normalize $::env(RURU_DEMO_SETUP)]
expect "the example setup" [file normalize [brimlow::test::file]] $demo
# A folder of the run's own in the system's temporary folder.
close [file tempfile probe]
file delete $probe
set work [file normalize [file join [file dirname $probe] ruru_commands_[pid]]]
file delete -force $work
file mkdir $work
# The example stays as shipped: the script works on a copy from here on.
set setup [file join $work commands.lmx]
saved
settle

# ---- Nodes, a trigger condition, an acquisition and its export ----
expect "instance tab" [brimlow::test::click lumi_1] 1
expect "lock mode" [brimlow::test::choose {Allow all changes}] 1
settle
ruru_add_node -filename $setup -nodename count\[0\]
ruru_do_locate -schema [list -file $setup -nodes {ctrl|busy noise}]
set text [instance_text lumi_1]
foreach node {count[0] ctrl|busy noise} {
    expect_in "added node" "<row name=\"$node\"" $text
}

expect "focus on the node list" [brimlow::test::focus RURU_VIEW] 1
# A right click on the trigger condition of count[0] (level 1), then Rising Edge.
expect "condition menu" [brimlow::test::context RURU_VIEW 422 192] 1
expect "Rising Edge" [brimlow::test::action 326 5] 1
settle
expect_in "the trigger condition" {<row name="count[0]" type="16" cond="R"/>} [instance_text lumi_1]

# The instance runs on the simulated chain: its device scanned, the setup compiled (the run
# asks first) and programmed.
expect "instance lumi_1" [brimlow::test::select lumi_1 RURU_INSTANCE_WIDGET] 1
expect "scan" [brimlow::test::click {Scan Chain}] 1
settle
brimlow::test::answers 6
expect "run to compile" [brimlow::test::click Run] 1
settle
set sif [file join $work commands.sif]
expect "the programming file" [file exists $sif] 1
brimlow::test::arm [list brimlow::test::fill {File name:} $sif]
expect "programming file dialog" [brimlow::test::click {Browse for the programming file}] 1
expect "program" [brimlow::test::click {Program Device}] 1
settle
expect "run" [brimlow::test::click Run] 1
for {set i 0} {$i < 100 && [string first "<log name=" [instance_text lumi_1]] < 0} {incr i} {
    after 20
    settle
}
set text [instance_text lumi_1]
expect_in "the captured log" "<log name=" $text
regexp {<log name="([^"]*)"} $text -> log_name

# The capture in the Data tab, exported as a Value Change Dump file through File > Export.
expect "Data tab" [brimlow::test::click Data] 1
settle
set vcd [file join $work capture.vcd]
brimlow::test::arm [list brimlow::test::fill {File name:} $vcd {Export format:} {Value Change Dump - (*.vcd)}]
expect "File > Export" [brimlow::test::action 144] 1
settle
expect "the export" [file exists $vcd] 1
set dump [read_file $vcd]
expect_in "the dump's variables" {$var} $dump
expect_in "the dump's signal" {count[0]} $dump

# ---- Mnemonic tables: new table, new entry, import, delete entry, delete table ----
proc mnemonics {} {
    set text [saved]
    set start [string first "<mnemonics>" $text]
    return [string range $text $start [string first "</mnemonics>" $text $start]]
}
ruru_on_mnemonic_dialog -action {add table} -table_name T8 -table_width 8
expect_in "new table" {<table name="T8 : width = 8" width="8"/>} [mnemonics]
# The entry goes to the dialog's first table, 4 bits wide: 7 in hexadecimal (radix 0).
ruru_on_mnemonic_dialog -action {add entry} -entry_value 7 -entry_radix 0 -entry_mnemonic SEVEN
expect_in "new entry" {<entry symbol="SEVEN" pattern="0111"/>} [mnemonics]
# Import: the file dialog, then every table of the other setup (the one of the same name
# replaced, as the question allows).
brimlow::test::answers 1
ruru_on_mnemonic_dialog -action {import file} -import_filename $::env(RURU_DEMO_TABLES)
set tables [mnemonics]
foreach table {{timer : width = 8} {sum : width = 4}} {
    expect_in "imported table" "<table name=\"$table\"" $tables
}
expect_in "imported entry" {<entry symbol="STORE" pattern="1100"/>} $tables
# The first table is T8 now (the replaced one went to the end): empty, so its entries are
# taken from the next one after it is deleted.
ruru_on_mnemonic_dialog -action {delete table}
expect_not_in "deleted table" {T8 : width = 8} [mnemonics]
ruru_on_mnemonic_dialog -action {delete entry} -entry_row 1
set tables [mnemonics]
expect_not_in "deleted entry" {symbol="ARMED"} $tables
expect_in "the entries beside it" {<entry symbol="START" pattern="00000000"/>} $tables
expect_in "the entries beside it" {<entry symbol="LAST" pattern="11111111"/>} $tables

# ---- Time units and a time bar in the Data tab ----
# The time bars of lumi_1 as the setup keeps them: their samples.
proc timebars {} {
    regexp {<value name="timebars">([^<]*)</value>} [instance_text lumi_1] -> samples
    return [expr {[info exists samples] ? $samples : ""}]
}
expect "no time bar yet" [timebars] ""
# A sample period of 10 ns; then a time bar 20 ns after the trigger (sample 128 of 256).
ruru_on_time_units_dialog -time 10 -time_unit_index 3
ruru_on_insert_time_bar_dialog -time 20 -time_unit_index 3 -sample_number 5
expect "the time bar" [timebars] 130

# ---- The log, the list view, printing ----
brimlow::test::answers 6
ruru_set_active -signal_set_name set_1 -trigger_name trig_1 -log_name $log_name
set listing [file join $work listing.txt]
ruru_show_list_view -filename $listing
expect "the list file" [file exists $listing] 1
expect_in "the list file's node" {count[0]} [read_file $listing]
set pdf [file join $work print.pdf]
expect "File > Print to a file" [brimlow::test::print $pdf] 1
file delete $pdf
ruru_on_print_file
expect "printed" [file exists $pdf] 1

# ---- Setup tab: storage qualifier, undo and redo ----
expect "Setup tab" [brimlow::test::click Setup] 1
settle
ruru_set_storage_qualifier -type Start/Stop
expect_in "storage qualifier" {sq="2"} [instance_text lumi_1]
ruru_undo_view
expect_in "undone" {sq="0"} [instance_text lumi_1]
ruru_redo_view
expect_in "redone" {sq="2"} [instance_text lumi_1]

# ---- Locate ----
# The locate state of node row 0 goes to the debug channel, one line.
set lines [llength [brimlow::test::debug_log]]
ruru_check_locate_enable
set log [brimlow::test::debug_log]
expect "one debug line" [llength $log] [expr {$lines + 1}]
expect "the locate state" [expr {[lindex $log end] in {{locate enabled} {locate disabled}}}] 1

# ---- The advanced trigger canvas: property dialog by double click, context menu, keys, find ----
ruru_switch_to_advanced_view -combobox_type 3
settle
expect_in "advanced level" {Advanced} [instance_text lumi_1]
ruru_test_advanced_focus_in
ruru_on_property_dialog -x_coord 100 -y_coord 150
settle
expect_in "inserted object" {test} [instance_text lumi_1]
ruru_test_advanced_menu_actions -action properties -x_coord 503 -y_coord 160
settle
ruru_on_advanced_key_press -keyboard_key Enter -keyboard_modifier 3
settle
# I inserts an object before the selected one, through the properties dialog.
set objects [regexp -all {<attr } [instance_text lumi_1]]
ruru_on_advanced_key_press -keyboard_key I -keyboard_modifier 1
settle
expect "an object more" [expr {[regexp -all {<attr } [instance_text lumi_1]] > $objects}] 1
brimlow::test::answers 7 7
ruru_find -direction 3 -find_string test
settle

# ---- Delete all ----
expect "Setup tab" [brimlow::test::click Setup] 1
settle
ruru_delete_all_node_in_view
expect_not_in "deleted nodes" {<row name="dp|valid"} [instance_text lumi_1]

# ---- Open the file again ----
saved
ruru_open_file -filename $setup
settle

# ---- What the run leaves ----
# An armed command that found no dialog is reported after a second.
after 1100
settle
set answered {
    ruru_dlg_trigger_add_table_dialog_accept ruru_dlg_trigger_add_entry_dialog_accept
    ruru_dlg_trigger_file_dialog_accept ruru_dlg_trigger_import_dialog_accept
    ruru_dlg_trigger_delete_table ruru_dlg_trigger_delete_entry ruru_dlg_trigger_property_dialog
    ruru_dlg_trigger_property_dialog_accept ruru_dlg_trigger_property_dialog_insert
    ruru_dlg_trigger_time_units_dialog ruru_dlg_trigger_insert_time_bar_dialog
}
set ran {}
foreach row $::results {
    lassign $row command result
    lappend ran $command
    set want [expr {$command in $answered ? "1" : ""}]
    expect "result of $command" $result $want
}
expect "commands run" [llength [lsort -unique $ran]] 35
expect "internal errors" [brimlow::test::internal_errors] ""
expect "failures" [brimlow::test::failures] ""
expect "open dialogs" [brimlow::test::modal_dialogs] ""
file delete -force $work
