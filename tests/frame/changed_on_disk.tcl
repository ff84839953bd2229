# brimlow on a copy of the example, in the regression-test mode. While it holds the setup,
# something else changes the file, as DISK_CASE says: "other" a second brimlow on the same file
# adds a mnemonic table and saves; "saved other" the same after this window saved the file;
# "rewritten" another program writes the file's bytes again, in place; "deleted" it removes the
# file; "none" nothing happens. Then the user changes a trigger (lumi_0's level 1 made
# Advanced) and saves, with DISK_ANSWERS queued for the questions after the project's (No).
# With DISK_END set the script ends instead of saving and the end of the run asks. Tells on its
# output each question about a change on disk ("asked: TEXT") and the save's result
# ("saved: 0|1").

set common [file join [file dirname [file normalize [info script]]] .. common setup_copies.tcl]
source $common

set setup [brimlow::test::file]
proc change_trigger {} {
    click Setup
    ruru_switch_to_advanced_view -combobox_type 3
    brimlow::test::process_events
}
# A second brimlow on the same file: it adds the mnemonic table FROM_OTHER and saves.
proc other_brimlow_saves {} {
    set script [file join $::env(DISK_SCRATCH) other.tcl]
    write_file $script [string map [list @COMMON@ [list $::common]] {
        source @COMMON@
        ruru_on_mnemonic_dialog -action {add table} -table_name FROM_OTHER -table_width 8
        save [brimlow::test::file]
        expect_no_failure "the other brimlow"
    }]
    exec [info nameofexecutable] $::setup --regtest --design $::env(DISK_DESIGN) \
        --settings-dir $::env(DISK_SCRATCH) --script $script --exit-after-script 2>@ stderr
    if {[string first FROM_OTHER [read_file $::setup]] < 0} {
        error "the other brimlow did not save its table"
    }
}

brimlow::test::process_events
brimlow::test::choose {Allow all changes}
switch -- $::env(DISK_CASE) {
    none {}
    other { other_brimlow_saves }
    {saved other} {
        save $setup
        other_brimlow_saves
    }
    rewritten {
        set channel [open $setup r+]
        set text [read $channel]
        seek $channel 0
        puts -nonewline $channel [string map {lumi_1 lumi_9} $text]
        close $channel
    }
    deleted { file delete $setup }
}
change_trigger
expect_no_failure "before the save"
if {[info exists ::env(DISK_END)]} {
    # The end asks whether to save the change first: Yes.
    brimlow::test::answers 6 7 {*}$::env(DISK_ANSWERS)
    return
}
brimlow::test::answers 7 {*}$::env(DISK_ANSWERS)
puts "saved: [brimlow::test::save]"
foreach message [brimlow::test::messages] {
    if {[lindex $message 1] eq "QHOST_CHANGED_ON_DISK"} {
        puts "asked: [lindex $message 2]"
    }
}
# The window keeps what it did not save; the end of the run asks about it: No.
brimlow::test::answers 7
