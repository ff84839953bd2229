# brimlow on a copy of the example saved with lumi_0's sample depth changed since the design was
# compiled and with no JTAG hardware or device named, so that Scan Chain finds and stores them and
# Run asks "The design has changed. Do you wish to recompile before running the logic
# analyzer?". Whether Save comes before Scan Chain or after it, No to that question leaves the
# window unchanged: the names a scan found are no change of the user's, and opening another file
# asks nothing; a change the user makes is one, in either order. brimlow runs it with --regtest
# --exit-after-script: an error here ends the run with exit code 1.

source [file join [file dirname [info script]] .. common setup_copies.tcl]

proc asked {id} {
    set n 0
    foreach message [brimlow::test::messages] {
        if {[lindex $message 1] eq $id || [string match "$id*" [lindex $message 2]]} {
            incr n
        }
    }
    return $n
}

set folder [open_example_copy "scan names"]
set copy [file join $folder demo.lmx]
set saved [replace_first [read_file $::env(RURU_DEMO_SETUP)] {depth="128"} {depth="256"}]
expect "the example opened" [brimlow::test::open $::env(RURU_DEMO_SETUP)] 1

# the steps in order, whether the window holds a change after
foreach {steps modified} {
    {save scan}         0
    {scan save}         0
    {save scan change}  1
    {scan save change}  1
    {change save scan}  0
} {
    set what "[join $steps {, }]"
    write_file $copy $saved
    expect "$what: the copy opened" [brimlow::test::open $copy] 1
    brimlow::test::process_events
    expect "$what: lock mode" [brimlow::test::choose {Allow all changes}] 1
    brimlow::test::select lumi_0 RURU_INSTANCE_WIDGET
    click Setup
    foreach step $steps {
        switch -- $step {
            save {
                save $copy
            }
            scan {
                click {Scan Chain}
            }
            change {
                expect "$what: the depth" [brimlow::test::choose 512] 1
                brimlow::test::process_events
            }
        }
    }
    expect "$what: the names the scan found" [regexp {jtag_hardware=} [read_file $copy]] \
        [expr {[lsearch $steps scan] < [lsearch $steps save]}]
    set questions [asked "The design has changed"]
    brimlow::test::answers 7
    click Run
    brimlow::test::run_until_idle
    brimlow::test::process_events
    expect "$what: the question to recompile" [asked "The design has changed"] [expr {$questions + 1}]
    expect "$what: answers left" [brimlow::test::answers] 0

    # Opening another file asks about the window's changes first: No drops them. Where there
    # are none, no answer waits (an unanswered question fails the run).
    set saves [asked QHOST_SAVE_CHANGES]
    if {$modified} {
        brimlow::test::answers 7
    }
    brimlow::test::open $::env(RURU_DEMO_SETUP)
    brimlow::test::process_events
    expect "$what: asked to save changes" [expr {[asked QHOST_SAVE_CHANGES] - $saves}] $modified
    expect "$what: answers left" [brimlow::test::answers] 0
    expect "$what: the window's file" [file tail [file dirname [brimlow::test::file]]] examples
}
expect_no_failure "Scan Chain and Save in either order"
file delete -force $folder
