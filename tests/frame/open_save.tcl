# Opens the example setup, saves it under another name, opens the copy and checks that the run
# reported no internal error and no failure. brimlow runs it with --regtest, so an error here
# ends the run with exit code 1.

proc check {what value} {
    if {$value ne ""} {
        error "$what: $value"
    }
}

set demo $::env(RURU_DEMO_SETUP)
if {![brimlow::test::open $demo]} {
    error "cannot open $demo"
}
brimlow::test::process_events

close [file tempfile copy copy.lmx]
if {![brimlow::test::save $copy]} {
    error "cannot save $copy"
}
brimlow::test::process_events
# The window now holds the copy: back to the original, then the copy again.
foreach file [list $demo $copy] {
    if {![brimlow::test::open $file]} {
        error "cannot open $file"
    }
    brimlow::test::process_events
}
brimlow::test::process_events
file delete $copy

foreach message [brimlow::test::messages] {
    if {[lindex $message 0] eq "E"} {
        error "error message: [lindex $message 2]"
    }
}
check "internal errors" [brimlow::test::internal_errors]
check "failures" [brimlow::test::failures]
brimlow::test::quit 0
