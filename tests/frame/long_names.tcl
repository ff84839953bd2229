# brimlow opened a copy of the example under the name the test gave it (as long as the file
# system takes), in a folder that is writable or not. The script saves the setup over itself,
# captures with lumi_1, saves again, and exports the capture as CSV twice to a name as long.
# Written (no reason given): each save and export succeeds. Refused: each says which file and
# the system's reason, and the changes are given up at the end. Any error ends the run with
# code 1.

source [file join [file dirname [info script]] .. common setup_copies.tcl]

set setup $::env(RURU_LONG_SETUP)
set csv $::env(RURU_LONG_EXPORT)
set reason $::env(RURU_LONG_REASON)
set written [expr {$reason eq ""}]

proc last_text {} {
    return [lindex [lindex [brimlow::test::messages] end] 2]
}

proc save_over_itself {what} {
    global setup reason written
    # With the example's project open, a save asks whether the setup becomes the project's: no.
    brimlow::test::answers 7
    set saved [brimlow::test::save]
    expect "$what: the project's question" [brimlow::test::answers] 0
    if {$written} {
        expect "$what: saved ([last_text])" $saved 1
    } else {
        expect "$what: saved" $saved 0
        expect "$what: the message" [last_text] \
            "Cannot save file \"$setup\": $reason.  Please save as a different file name or to a different path."
    }
}

expect "the window's file" [brimlow::test::file] $setup
save_over_itself "the save as opened"

click {Scan Chain}
click {Program Device}
expect "instance lumi_1" [brimlow::test::select lumi_1 RURU_INSTANCE_WIDGET] 1
click lumi_1
click Run
expect "captured" [brimlow::test::run_until_idle] 0
save_over_itself "the save of the capture"

click Data
expect "focus on the node list" [brimlow::test::focus RURU_VIEW] 1
foreach round {first second} {
    brimlow::test::arm [list brimlow::test::fill {File name:} $csv {Export format:} {Comma Separated Values - (*.csv)}]
    expect "File > Export, $round" [brimlow::test::action 144] 1
    brimlow::test::process_events
    if {$written} {
        expect "the $round export" [last_text] "Successfully exported data to file \"$csv\""
    } else {
        expect "the $round export" [last_text] "Cannot export data to file \"$csv\": $reason"
    }
}
expect_no_failure "the saves and exports"
if {!$written} {
    # The capture could not be kept: not saved at the end either.
    brimlow::test::answers 7
}
