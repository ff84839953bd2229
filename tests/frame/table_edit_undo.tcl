# brimlow on a copy of the example: lumi_0's trigger level 1 made Advanced (an undo step), then a
# mnemonic table added in Mnemonic Table Setup; Edit > Undo right after takes the table back and
# leaves the level Advanced (it never reaches past the table edit to the step before), and a
# second Undo then takes the level back.
# brimlow runs it with --regtest --exit-after-script: an error here ends the run with exit code 1.

source [file join [file dirname [info script]] .. common setup_copies.tcl]

# What the saved copy holds: whether table T_UNDO is there, and whether lumi_0's level 1 is
# advanced.
proc saved_state {folder name} {
    set file [file join $folder $name]
    save $file
    set text [read_file $file]
    return [list [expr {[string first {T_UNDO} $text] >= 0}] \
                [expr {[string first {<level index="0" basic="0">} $text] >= 0}]]
}

set folder [open_example_copy "table undo"]
expect "lock mode" [brimlow::test::choose {Allow all changes}] 1
click Setup
ruru_switch_to_advanced_view -combobox_type 3
brimlow::test::process_events
click Setup
ruru_on_mnemonic_dialog -action {add table} -table_name T_UNDO -table_width 8
brimlow::test::process_events
expect "table and level after the edits" [saved_state $folder edited.lmx] {1 1}
expect "Edit > Undo" [brimlow::test::action 585] 1
brimlow::test::process_events
expect "after one Undo" [saved_state $folder undone_once.lmx] {0 1}
expect "Edit > Undo again" [brimlow::test::action 585] 1
brimlow::test::process_events
expect "after two" [saved_state $folder undone_twice.lmx] {0 0}
expect_no_failure "the edits and their undo"
file delete -force $folder
