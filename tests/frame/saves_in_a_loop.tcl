# brimlow on a large setup, in the regression-test mode, one of two on the same file. As
# LOOP_ROLE says: "loop" adds a mnemonic table, then saves again and again, answering No to
# every question about a change on disk, until the file LOOP_STOP exists, and then saves once
# more; "once" adds the table FROM_OTHER and saves once, answering Yes. Tells on its output each
# save's result and how many questions about a change on disk were asked so far.

source [file join [file dirname [info script]] .. common setup_copies.tcl]

proc asked {} {
    set n 0
    foreach message [brimlow::test::messages] {
        if {[lindex $message 1] eq "QHOST_CHANGED_ON_DISK"} {
            incr n
        }
    }
    return $n
}

brimlow::test::process_events
if {$::env(LOOP_ROLE) eq "once"} {
    ruru_on_mnemonic_dialog -action {add table} -table_name FROM_OTHER -table_width 8
    # Yes to the question at the start and to one at the commit, should the other save between.
    brimlow::test::answers 6 6
    puts "saved [brimlow::test::save] asked [asked]"
    expect_no_failure "the save"
    return
}
# One change, then saves of it alone: the saves take the loop's time.
ruru_on_mnemonic_dialog -action {add table} -table_name LOOPING -table_width 8
set last 0
for {set i 1} {$i <= 200 && !$last} {incr i} {
    set last [file exists $::env(LOOP_STOP)]
    if {[brimlow::test::answers] == 0} {
        brimlow::test::answers 7
    }
    puts "save $i: saved [brimlow::test::save] asked [asked]"
    flush stdout
}
expect_no_failure "the saves"
# The window keeps what it did not save; the end of the run asks about it: No.
if {[brimlow::test::answers] == 0} {
    brimlow::test::answers 7
}
