# brimlow opened the example setup named on its command line. The script saves it under another
# name, opens the original and the copy again, checks that the run reported no internal error,
# no error message and no failure, and closes the window. brimlow runs it with --regtest --exit-after-script,
# so an error here ends the run with exit code 1.

proc check {what value} {
    if {$value ne ""} {
        error "$what: $value"
    }
}

proc document {} {
    return [file normalize [brimlow::test::file]]
}

set demo [file normalize $::env(RURU_DEMO_SETUP)]
if {[document] ne $demo} {
    error "the window holds \"[document]\", not $demo"
}
brimlow::test::process_events

close [file tempfile copy copy.lmx]
set copy [file normalize $copy]
if {![brimlow::test::save $copy]} {
    error "cannot save $copy"
}
if {[document] ne $copy} {
    error "after the save the window holds \"[document]\", not $copy"
}
set channel [open $copy]
set text [read $channel]
close $channel
foreach instance {lumi_0 lumi_1} {
    if {![string match "*<instance name=\"$instance\"*" $text]} {
        error "the copy lacks the instance $instance"
    }
}
brimlow::test::process_events

# Back to the original, then the copy again.
foreach name [list $demo $copy] {
    if {![brimlow::test::open $name]} {
        error "cannot open $name"
    }
    brimlow::test::process_events
    if {[document] ne $name} {
        error "the window holds \"[document]\", not $name"
    }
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

# An answer queued ahead waits for the next question.
set waiting [brimlow::test::answers]
if {[brimlow::test::answers 2] != $waiting + 1} {
    error "the answer was not queued"
}
# Nothing changed since the last open: the window closes without a question.
if {![brimlow::test::close]} {
    error "the window did not close"
}
if {[brimlow::test::answers] != $waiting + 1} {
    error "closing an unchanged setup asked a question"
}
