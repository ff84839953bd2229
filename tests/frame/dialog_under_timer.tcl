# brimlow on a copy of the example, lumi_0 captured: one modal dialog of the editor (DIALOG) is
# open when an `after` timer of the script is due that changes the setup under it (TIMER: opens
# another setup, closes the window, deletes the instance, the capture's data log or all nodes,
# runs, programs, saves, exits). The dialog stays open past the timer's time, then OK or Cancel
# (ANSWER) closes it. The timer is armed once the dialog is open, however long the dialog takes to
# open. With TIMER_FROM_MENU the timer comes from a script run from Tools > Tcl Scripts..., as a
# user arms one: it arms itself again each time it fires until the dialog has opened. The timer
# fires only once the dialog has closed; the dialog did its work on what it held (an export writes
# its file), nothing raised an internal error or a failure, and the timer did its work after it.
# brimlow runs it with --regtest --exit-after-script: an error here ends the run with exit code 1.

source [file join [file dirname [info script]] .. common setup_copies.tcl]
source [file join [file dirname [info script]] .. common dialog_timer.tcl]

set dialog $::env(DIALOG)
set timer $::env(TIMER)
set answer $::env(ANSWER)
# From the dialog's opening to the timer's time.
set delay 300

set folder [captured_copy_with_other "dialog $dialog $timer $answer"]

# ---- What the timer does (timer_fired first notes the modal windows open as it runs) ----
proc timer_action {timer} {
    switch -- $timer {
        open_file {
            # The capture is a change: not saved.
            brimlow::test::answers 7
            ruru_open_file -filename $::other
        }
        close_window {
            brimlow::test::answers 7
            brimlow::test::close
        }
        delete_instance {
            brimlow::test::select lumi_0 RURU_INSTANCE_WIDGET
            brimlow::test::answers 6
            brimlow::test::action 233
        }
        delete_log {
            # lumi_0's only trigger, the capture the dialog shows with it.
            brimlow::test::select trig_1 RURU_LOG_WIDGET
            brimlow::test::answers 6
            brimlow::test::action 107
        }
        delete_nodes {
            ruru_delete_all_node_in_view
        }
        run {
            brimlow::test::select lumi_0 RURU_INSTANCE_WIDGET
            brimlow::test::click Run
            brimlow::test::run_until_idle
        }
        program {
            brimlow::test::click {Program Device}
        }
        save {
            save [brimlow::test::file]
        }
        exit {
            # The run ends with the timer's code: 9 when a modal window was still open.
            brimlow::test::answers 7
            file delete -force $::folder
            exit [expr {$::open_when_fired eq "" ? 7 : 9}]
        }
        default {
            error "no timer action $timer"
        }
    }
    brimlow::test::process_events
}

lassign [dialog_steps $dialog $folder] opener ok_fill

# Inside the dialog: the timer is armed (from the menu it is already pending), then the events
# of the window run until the timer is past due, as while a user reads the dialog; then OK (the
# fill, else the armed command's own OK) or Cancel.
set ::dialog_opened 0
set ::due {}
set ::open_at_due {}
proc hold_then {answer ok_fill} {
    set ::dialog_opened 1
    if {$::due eq ""} {
        set ::due [expr {[clock milliseconds] + $::delay}]
        after $::delay [list timer_fired [list timer_action $::timer]]
    }
    # At least one pass of the events once the timer is past due, however slow each pass.
    while 1 {
        set past [expr {[clock milliseconds] >= $::due + 300}]
        brimlow::test::process_events
        if {$past} {
            break
        }
        after 10
    }
    set ::open_at_due [brimlow::test::modal_dialogs]
    if {$answer eq "Cancel"} {
        error "Cancel"
    }
    uplevel #0 $ok_fill
}

# The menu's timer until the dialog opens: it arms itself again, noting when it is due; once the
# dialog has opened the timer pending is the one that fires after it.
set ::menu_timer_under {}
proc menu_timer {} {
    if {$::dialog_opened} {
        timer_fired [list timer_action $::timer]
        return
    }
    if {[brimlow::test::modal_dialogs] ne ""} {
        lappend ::menu_timer_under [brimlow::test::modal_dialogs]
    }
    set ::due [expr {[clock milliseconds] + 10}]
    after 10 menu_timer
}

if {[info exists ::env(TIMER_FROM_MENU)]} {
    # As a user arms it: a script of one line run from Tools > Tcl Scripts...
    set armer [file join $folder timer.tcl]
    write_file $armer "[list after 10 menu_timer]\n"
    set ::due [expr {[clock milliseconds] + 10}]
    brimlow::test::arm [list brimlow::test::fill {File name:} $armer]
    expect "Tools > Tcl Scripts..." [brimlow::test::click {Tcl Scripts...}] 1
}
brimlow::test::arm [list hold_then $answer $ok_fill]
set opened [eval $opener]
expect "$dialog opened" $opened 1
expect "the dialog open when the timer was due" [expr {$::open_at_due ne ""}] 1
if {$answer eq "Cancel"} {
    expect "Cancel" [brimlow::test::armed_error] Cancel
    set failures [brimlow::test::failures -clear]
    expect "only the Cancel failed" [llength $failures] 1
}
expect "the timer waited for the dialog" $::fired 0
expect "the menu's timer fired under no dialog" $::menu_timer_under {}
if {$dialog eq "export"} {
    expect "the export written" [file exists $exported] [expr {$answer eq "OK"}]
}
expect_no_failure "$dialog closed"

# The timer fires once the dialog has closed.
set until [expr {[clock milliseconds] + 120000}]
while {!$::fired && [clock milliseconds] < $until} {
    brimlow::test::process_events
    after 10
}
expect "the timer fired" $::fired 1
expect "no modal window open as it fired" $::open_when_fired {}
expect "the timer's $timer" $::timer_error {}
# What the timer did shows.
switch -- $timer {
    open_file {
        expect "the other setup open" [brimlow::test::file] $other
    }
    close_window {
        expect "the window closed" [catch {brimlow::test::file} error] 1
    }
    delete_instance {
        expect "lumi_0 gone" [brimlow::test::select lumi_0 RURU_INSTANCE_WIDGET] 0
    }
    delete_log {
        expect "trig_1 gone" [brimlow::test::select trig_1 RURU_LOG_WIDGET] 0
    }
}
expect_no_failure "the timer's $timer after $dialog"
if {$timer ne "close_window"} {
    # The capture and what the timer changed are not saved.
    brimlow::test::answers 7 7
    brimlow::test::open $::env(RURU_DEMO_SETUP)
}
file delete -force $folder
