# brimlow opened a copy of the example. The script takes the setup under another name (Save As,
# or by opening a copy made beside it), then twice over: changes the sample depth, clicks Run
# and answers Yes to recompiling (Yes to saving first, No to enabling the file for the
# project), clicks Program Device and Run again, which must capture without asking again.
# It ends with the setup saved, for the test to read. Any error ends the run with code 1.

proc questions {} {
    set n 0
    foreach message [brimlow::test::messages] {
        if {[string match "The design has changed*" [lindex $message 2]]} {
            incr n
        }
    }
    return $n
}

proc expect_answered {what} {
    if {[brimlow::test::answers] != 0} {
        error "$what: [brimlow::test::answers] answers left, so a question did not come"
    }
}

set target $::env(RURU_RENAMED_SETUP)
if {$::env(RURU_RENAMED_BY) eq "save"} {
    brimlow::test::answers 7
    if {![brimlow::test::save $target]} {
        error "cannot save $target"
    }
    expect_answered "Save As"
} elseif {![brimlow::test::open $target]} {
    error "cannot open $target"
}
brimlow::test::process_events
if {[file normalize [brimlow::test::file]] ne [file normalize $target]} {
    error "the window holds [brimlow::test::file], not $target"
}

brimlow::test::click {Scan Chain}
brimlow::test::process_events
# The example opens locked to trigger changes.
if {![brimlow::test::choose {Allow all changes}]} {
    error "no lock mode to choose"
}
brimlow::test::process_events
foreach depth {256 512} {
    brimlow::test::select lumi_0 RURU_INSTANCE_WIDGET
    # A capture shows the Data tab: the setting is on the Setup tab.
    brimlow::test::click Setup
    brimlow::test::process_events
    if {![brimlow::test::choose $depth]} {
        error "no sample depth $depth to choose"
    }
    brimlow::test::process_events
    set asked [questions]
    brimlow::test::answers 6 6 7
    brimlow::test::click Run
    brimlow::test::process_events
    expect_answered "Run after the change to $depth"
    if {[questions] != $asked + 1} {
        error "Run after the change to $depth did not ask to recompile"
    }
    if {![brimlow::test::click {Program Device}]} {
        error "Program Device is not enabled"
    }
    brimlow::test::process_events
    brimlow::test::click Run
    brimlow::test::run_until_idle
    brimlow::test::process_events
    if {[questions] != $asked + 1} {
        error "Run after Program Device asked to recompile again (depth $depth)"
    }
}

foreach e [brimlow::test::internal_errors] {
    error "internal error: $e"
}
foreach f [brimlow::test::failures] {
    error "failure: $f"
}
foreach m [brimlow::test::messages] {
    if {[lindex $m 0] eq "E"} {
        error "error message: [lindex $m 2]"
    }
}
brimlow::test::answers 7
if {![brimlow::test::save]} {
    error "cannot save [brimlow::test::file]"
}
expect_answered "the last save"
