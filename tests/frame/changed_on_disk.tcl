# brimlow on a copy of the example, in the regression-test mode. While it holds the setup,
# something else changes the file, as DISK_CASE says: "other" a second brimlow on the same file
# adds a mnemonic table and saves; "saved other" the same after this window saved the file;
# "rewritten" another program writes the file's bytes again, in place ("rewritten, time kept"
# and puts the modification time back; "after the end rewritten, time kept" the same of only
# the comment that follows the setup's end in the file); "deleted" it removes the file;
# "permissions changed" and "hard link made" change only the file's change time ("after the
# end, permissions changed" of a file with a comment after the setup's end); "none" nothing
# happens.
# The window's own writes before the change: "saved twice" it saved the file already, "saved
# as" it saved under another name and back, "compiled" a compile saved it, "exported" it saved
# and printed to a file. Then the user changes a trigger (lumi_0's level 1 made
# Advanced) and saves, with DISK_ANSWERS queued for the questions after the project's (No).
# With DISK_END set the script ends instead of saving and the end of the run asks. With
# DISK_HOLD set the save holds once its check is made (brimlow::test::hold_save) until a line
# comes on stdin: the test changes the file meanwhile. Tells on its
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

# Another program writes the file's bytes again, in place, lumi_1 renamed lumi_9: the same size.
proc rewrite_in_place {} {
    set channel [open $::setup r+]
    set text [read $channel]
    seek $channel 0
    puts -nonewline $channel [string map {lumi_1 lumi_9} $text]
    close $channel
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
    rewritten { rewrite_in_place }
    {rewritten, time kept} -
    {after the end rewritten, time kept} {
        # As `touch -r` of a copy does: the modification time put back to the nanosecond.
        set kept [file join $::env(DISK_SCRATCH) kept.lmx]
        exec cp -p $setup $kept
        if {[string match after* $::env(DISK_CASE)]} {
            set channel [open $::setup r+]
            set text [read $channel]
            seek $channel 0
            puts -nonewline $channel [replace_first $text {after the end} {AFTER THE END}]
            close $channel
        } else {
            rewrite_in_place
        }
        exec touch -r $kept $setup
        if {[file mtime $setup] != [file mtime $kept] || [file size $setup] != [file size $kept]} {
            error "the rewrite changed the file's size or time"
        }
    }
    deleted { file delete $setup }
    {permissions changed} -
    {after the end, permissions changed} { file attributes $setup -permissions 0600 }
    {hard link made} { file link -hard [file join $::env(DISK_SCRATCH) hard.lmx] $setup }
    {saved twice} { save $setup }
    {saved as} {
        save [file join $::env(DISK_SCRATCH) other.lmx]
        save $setup
    }
    compiled {
        # Yes to recompiling, Yes to saving the change first, No to the project question.
        click {Scan Chain}
        brimlow::test::select lumi_0 RURU_INSTANCE_WIDGET
        click Setup
        expect "the depth" [brimlow::test::choose 512] 1
        brimlow::test::process_events
        brimlow::test::answers 6 6 7
        click Run
        brimlow::test::run_until_idle
        expect "the compile's questions answered" [brimlow::test::answers] 0
        if {![file exists [file join $::env(DISK_SCRATCH) setup.sif]]} {
            error "the compile wrote no programming file: [brimlow::test::messages]"
        }
    }
    exported {
        save $setup
        if {![brimlow::test::print [file join $::env(DISK_SCRATCH) printed.pdf]]} {
            error "nothing printed"
        }
    }
}
change_trigger
expect_no_failure "before the save"
if {[info exists ::env(DISK_END)]} {
    # The end asks whether to save the change first: Yes.
    brimlow::test::answers 6 7 {*}$::env(DISK_ANSWERS)
    return
}
brimlow::test::answers 7 {*}$::env(DISK_ANSWERS)
if {[info exists ::env(DISK_HOLD)]} {
    brimlow::test::hold_save $setup
}
puts "saved: [brimlow::test::save]"
foreach message [brimlow::test::messages] {
    if {[lindex $message 1] eq "QHOST_CHANGED_ON_DISK"} {
        puts "asked: [lindex $message 2]"
    }
}
# The window keeps what it did not save; the end of the run asks about it: No.
brimlow::test::answers 7
