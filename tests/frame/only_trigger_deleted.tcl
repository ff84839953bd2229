# brimlow on a copy of the example: lumi_0's only trigger deleted in the Data Log pane (all
# changes allowed, Yes to "This modification ... cannot be undone"), then the instance's tabs
# shown, the flow tab's number of states tried, the chain scanned, Run and Program Device
# clicked. The panes of an instance without a trigger show and take no flow, Run and Program
# Device each say what lumi_0 lacks, and nothing raises an internal error.
# brimlow runs it with --regtest --exit-after-script: an error here ends the run with exit code 1.

source [file join [file dirname [info script]] .. common setup_copies.tcl]

set folder [open_example_copy "only trigger"]
expect "lock mode" [brimlow::test::choose {Allow all changes}] 1
brimlow::test::process_events
expect "trig_1 in the Data Log pane" [brimlow::test::select trig_1 RURU_LOG_WIDGET] 1
brimlow::test::answers 6
expect "Delete Data Log" [brimlow::test::action 107] 1
brimlow::test::run_until_idle
expect "answers left" [brimlow::test::answers] 0
foreach tab {Data Setup {State-Based Trigger Flow}} {
    expect "the $tab tab" [brimlow::test::click $tab] 1
    brimlow::test::process_events
}
# The flow tab shows no flow to change (no number of states to choose), and its check, which
# runs a pause after each refresh, finds nothing to check.
expect "a number of states to choose" [brimlow::test::choose 3] 0
flow_check_done
expect_no_failure "the flow tab without a trigger"
# The message a step gave, or "" when it gave none.
proc message_since {asked} {
    set texts {}
    foreach message [lrange [brimlow::test::messages] $asked end] {
        lappend texts [lindex $message 2]
    }
    return [join $texts "\n"]
}
click {Scan Chain}
brimlow::test::select lumi_0 RURU_INSTANCE_WIDGET
# Run and Program Device cannot act on lumi_0: each says what it lacks.
set asked [llength [brimlow::test::messages]]
click Run
brimlow::test::run_until_idle
expect "Run's message" [message_since $asked] \
    {Cannot run instance "lumi_0": it has no trigger, so it cannot acquire data}
set asked [llength [brimlow::test::messages]]
click {Program Device}
brimlow::test::run_until_idle
expect "Program Device's message" [message_since $asked] \
    {Instance "lumi_0" cannot acquire data from the programmed device: it has no trigger, so it cannot acquire data}
expect_no_failure "the only trigger deleted"
# The setup without lumi_0's trigger is not saved: the copy goes.
brimlow::test::answers 7
brimlow::test::open $::env(RURU_DEMO_SETUP)
file delete -force $folder
