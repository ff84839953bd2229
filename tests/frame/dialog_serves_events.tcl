# brimlow on a copy of the example, lumi_0 captured, File > Export open: the command armed for
# the dialog arms a timer that opens another setup (which would free the capture the dialog
# exports), then serves events as SERVE says: Tcl's `update` or `update idletasks`, `vwait` for
# the timer's variable, brimlow::test::process_events, or a child interpreter's `update`. The
# timer waits for the dialog to close: the export writes its file, and the timer fires after it.
# A `vwait` inside the dialog would wait for ever: it fails at once, saying why.
# brimlow runs it with --regtest --exit-after-script: an error here ends the run with exit code 1.

source [file join [file dirname [info script]] .. common setup_copies.tcl]
source [file join [file dirname [info script]] .. common dialog_timer.tcl]

set serve $::env(SERVE)
set folder [captured_copy_with_other "serves $serve"]

proc open_other {} {
    timer_fired {
        # The capture is a change: not saved.
        brimlow::test::answers 7
        ruru_open_file -filename $::other
    }
}

set ::served {}
proc inside_export {serve exported} {
    switch -- $serve {
        update {
            after 0 open_other
            update
        }
        idletasks {
            after idle open_other
            update idletasks
        }
        vwait {
            after 0 open_other
            set ::served [list [catch {vwait ::fired} error] $error]
        }
        process_events {
            after 0 open_other
            brimlow::test::process_events
        }
        child_update {
            # A child interpreter serves the same events.
            interp create child
            after 0 open_other
            child eval update
            interp delete child
        }
    }
    set ::fired_inside $::fired
    brimlow::test::fill {File name:} $exported {Export format:} {Comma Separated Values - (*.csv)}
}

click Data
expect "focus on the node list" [brimlow::test::focus RURU_VIEW] 1
brimlow::test::arm [list inside_export $serve $exported]
expect "File > Export" [brimlow::test::action 144] 1
expect "the armed command" [brimlow::test::armed_error] {}
expect "the timer waited for the dialog" $::fired_inside 0
if {$serve eq "vwait"} {
    expect "vwait inside the dialog" $::served \
        {1 {can't wait for variable "::fired": Tcl's events wait while a modal window is open, so no event can set it before the window has closed; wait before arming the command, or pause with a blocking "after MS"}}
}
expect "the export written" [file exists $exported] 1
expect_no_failure "File > Export closed"

# The timer fires once the dialog has closed (the time-out only keeps a broken run from hanging).
set until [expr {[clock milliseconds] + 60000}]
while {!$::fired && [clock milliseconds] < $until} {
    brimlow::test::process_events
}
expect "the timer fired" $::fired 1
expect "no modal window open as it fired" $::open_when_fired {}
expect "the timer's open" $::timer_error {}
expect "the other setup open" [brimlow::test::file] $other
expect_no_failure "the timer after File > Export"
file delete -force $folder
