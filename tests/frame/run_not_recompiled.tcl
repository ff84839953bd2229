# brimlow on a copy of the example saved with lumi_0's sample depth changed since the design was
# compiled (and with the chain it was scanned on), so Run asks "The design has changed. Do you
# wish to recompile before running the logic analyzer?". Run without recompiling (No), or not
# at all (Cancel), captures nothing: the setup stays as saved, and opening another file asks
# nothing, with data logging on or off (one temporary log, shown in place of the log shown
# before), after one Run or two. A change made before the Run stays a change.
# brimlow runs it with --regtest --exit-after-script: an error here ends the run with exit code 1.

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

set folder [open_example_copy "run not recompiled"]
set copy [file join $folder demo.lmx]
set text [read_file $::env(RURU_DEMO_SETUP)]
set text [replace_first $text {depth="128"} {depth="256"}]
foreach logging {0 1} {
    set stored($logging) [replace_first $text {<session gui_logging="1"} \
        "<session gui_logging=\"$logging\" jtag_hardware=\"SimCable \[SIM-1\]\" jtag_device=\"dev1: SIMDEV\""]
}
# Each row opens the copy from the example, where the row before leaves the window.
expect "the example opened" [brimlow::test::open $::env(RURU_DEMO_SETUP)] 1

# data logging, the answers to the question (one Run each), a change made before the first
# Run, whether the window holds a change after
foreach {logging answers change modified} {
    1 7      no  0
    1 2      no  0
    1 7      yes 1
    1 {2 7}  no  0
    0 7      no  0
    0 {2 7}  no  0
    0 {2 7}  yes 1
} {
    set what "logging $logging, answers $answers, change before Run: $change"
    set saved $stored($logging)
    write_file $copy $saved
    expect "$what: the copy opened" [brimlow::test::open $copy] 1
    brimlow::test::process_events
    click {Scan Chain}
    expect "$what: lock mode" [brimlow::test::choose {Allow all changes}] 1
    brimlow::test::select lumi_0 RURU_INSTANCE_WIDGET
    click Setup
    if {$change eq "yes"} {
        expect "$what: the depth" [brimlow::test::choose 512] 1
        brimlow::test::process_events
    }
    foreach answer $answers {
        set questions [asked "The design has changed"]
        brimlow::test::answers $answer
        click Run
        brimlow::test::run_until_idle
        brimlow::test::process_events
        expect "$what: the question to recompile" [asked "The design has changed"] [expr {$questions + 1}]
        expect "$what: answers left" [brimlow::test::answers] 0
    }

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
    expect "$what: the copy as saved" [read_file $copy] $saved
}
expect_no_failure "Run without recompiling"
file delete -force $folder
