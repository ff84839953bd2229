# brimlow on a copy of the example, in the regression-test mode, ended without a user to close
# its window: at the script's end (--exit-after-script), by brimlow::test::quit or by a child
# interpreter's exit, as END_HOW says ("end", "quit CODE", "child CODE"); by an `exit` from an
# `after` callback while the window runs ("callback CODE") or while the script waits in `vwait`
# ("callback-vwait CODE"); or by a signal the test sends once this tells "ready" on stdout
# ("signal NAME", "signal-vwait NAME"), or while Run's question to recompile waits for a user
# ("recompile": lumi_0's sample depth changed after the chain was scanned). With "busy STATE" the
# signal comes while the script serves no event: it computes ("compute"), sleeps in a blocking
# `after` ("sleep"), polls for a file that never comes ("poll"), waits in `vwait` ("vwait"),
# computes in the command armed for the Tcl Scripts dialog ("armed"), in a child interpreter
# ("child"), in a callback of the application's interpreter or of a child one ("callback",
# "child-callback"), or waits for a program it runs ("exec"); it tells "ready" once there. Before it ends, with
# END_ACQUIRE lumi_1 runs repeatedly and is still acquiring after two captures; with
# END_CHANGE the user made a change (lumi_0's trigger level 1 made Advanced); with END_BREAK
# the setup's folder is gone, so that a save of it fails; with END_HOLD the end's save of the
# setup holds at its first write until a line comes on stdin (brimlow::test::hold_save). The
# answers in END_ANSWERS wait for the questions the end asks.

source [file join [file dirname [info script]] .. common setup_copies.tcl]

brimlow::test::process_events
if {[info exists ::env(END_ACQUIRE)]} {
    click {Scan Chain}
    click {Program Device}
    if {![brimlow::test::select lumi_1 RURU_INSTANCE_WIDGET]} {
        error "no lumi_1 in the instance manager"
    }
    click {Run Repeatedly}
    set captured [brimlow::test::run_until_captured 2]
    if {$captured < 2 || [brimlow::test::run_until_idle 0] != 1} {
        error "Run Repeatedly does not run on: $captured captures, [brimlow::test::run_until_idle 0] running"
    }
}
if {[info exists ::env(END_CHANGE)]} {
    brimlow::test::choose {Allow all changes}
    click lumi_0
    click Setup
    ruru_switch_to_advanced_view -combobox_type 3
    brimlow::test::process_events
}
if {[info exists ::env(END_BREAK)]} {
    file delete -force [file dirname [brimlow::test::file]]
}
if {[info exists ::env(END_HOLD)]} {
    brimlow::test::hold_save [brimlow::test::file]
}
expect_no_failure "before the end"
brimlow::test::answers {*}$::env(END_ANSWERS)
set how [lindex $::env(END_HOW) 0]
set code [lindex $::env(END_HOW) 1]
switch -- $how {
    end {}
    quit { brimlow::test::quit $code }
    child {
        interp create child
        child eval [list exit $code]
    }
    callback { after 100 [list exit $code] }
    callback-vwait {
        after 100 [list exit $code]
        vwait forever
    }
    signal {
        puts ready
        flush stdout
    }
    signal-vwait {
        puts ready
        flush stdout
        vwait forever
    }
    busy {
        set ready {puts ready; flush stdout}
        set computing "$ready; while 1 {}"
        switch -- $code {
            compute { eval $computing }
            sleep {
                eval $ready
                after 600000
            }
            poll {
                eval $ready
                while {![file exists [file join [file dirname [brimlow::test::file]] never.flag]]} {
                    after 100
                }
            }
            vwait {
                eval $ready
                vwait forever
            }
            armed {
                brimlow::test::arm $computing
                click {Tcl Scripts...}
            }
            child {
                interp create child
                child eval $computing
            }
            callback { after 0 $computing }
            child-callback {
                interp create child
                child eval [list after 0 $computing]
            }
            exec {
                # The program tells "ready" itself: a signal to the group then reaches it.
                exec sh -c {echo ready; exec sleep 600} >@ stdout
            }
        }
        puts "the script went on"
    }
    recompile {
        click {Scan Chain}
        brimlow::test::choose {Allow all changes}
        brimlow::test::select lumi_0 RURU_INSTANCE_WIDGET
        click Setup
        brimlow::test::choose 512
        brimlow::test::process_events
        click Run
        puts "the script went on"
    }
}
