# brimlow opened with nothing. The script writes a setup of 300 copies of the example's first
# instance, each with its own stored view (tab, zoom, scroll positions, time bars), opens it,
# saves it before any other instance was shown and again after the user showed each one, and
# checks that both copies hold every instance's values as the file did, with no internal
# error, no error message and no failure on the way.

proc check {what value} {
    if {$value ne ""} {
        error "$what: $value"
    }
}

proc read_file {name} {
    set channel [open $name]
    fconfigure $channel -encoding utf-8
    set text [read $channel]
    close $channel
    return $text
}

# {instance {value text ...} ...}: the instances in the file's order, each one's values sorted.
proc stored_values {name} {
    set text [read_file $name]
    set out {}
    set at 0
    while {[set from [string first "<instance name=\"" $text $at]] >= 0} {
        set to [string first "</instance>" $text $from]
        set body [string range $text $from $to]
        regexp {^<instance name="([^"]*)"} $body - instance
        lappend out $instance [lsort [regexp -all -inline {<value name="[^"]*">[^<]*</value>} $body]]
        set at $to
    }
    return $out
}

set count 300
set demo [read_file $::env(RURU_DEMO_SETUP)]
set from [string first {<instance name="lumi_0"} $demo]
if {$from < 0} {
    error "the example has no instance lumi_0"
}
set block [string range $demo $from [expr {[string first "</instance>" $demo $from] + 10}]]
regsub {<value name="active tab">[^<]*</value>\s*} $block {} block
set instances {}
for {set i 0} {$i < $count} {incr i} {
    set values "<value name=\"active tab\">[expr {$i % 3}]</value>"
    append values "<value name=\"zoom level numerator\">[expr {1024 << ($i % 4)}]</value>"
    append values "<value name=\"zoom level denominator\">1</value>"
    append values "<value name=\"data horizontal scroll position\">[expr {5 * ($i % 9)}]</value>"
    append values "<value name=\"setup vertical scroll position\">[expr {$i % 2}]</value>"
    set bars {}
    for {set b 0} {$b < $i % 4} {incr b} {
        lappend bars [expr {10 + 30 * $b + $i % 17}]
    }
    if {[llength $bars] > 0} {
        append values "<value name=\"timebars\">[join $bars " "]</value>"
    }
    set copy [string map [list {name="lumi_0"} "name=\"lumi_$i\""] $block]
    regsub {^(<instance[^>]*>)} $copy "\\1$values" copy
    append instances $copy
}
close [file tempfile setup many.lmx]
set setup [file normalize $setup]
set channel [open $setup w]
fconfigure $channel -encoding utf-8
puts $channel "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
puts $channel "<lumiscope_setup format=\"1\"><session><value name=\"active instance\">7</value>$instances</session></lumiscope_setup>"
close $channel
set read [stored_values $setup]
if {[llength $read] != 2 * $count} {
    error "the setup written holds [expr {[llength $read] / 2}] instances, not $count"
}

if {![brimlow::test::open $setup]} {
    error "cannot open $setup"
}
brimlow::test::process_events

close [file tempfile unshown unshown.lmx]
# With the example's project open, a save asks whether the setup becomes the project's: no.
brimlow::test::answers 7
if {![brimlow::test::save $unshown]} {
    error "cannot save $unshown"
}
if {[stored_values $unshown] ne $read} {
    error "saved before they were shown, the instances' values changed"
}

# The user shows some of them, from the last tab back.
for {set i [expr {$count - 1}]} {$i >= 0} {incr i -23} {
    if {![brimlow::test::click lumi_$i]} {
        error "no tab lumi_$i"
    }
    brimlow::test::process_events
}
close [file tempfile shown shown.lmx]
brimlow::test::answers 7
if {![brimlow::test::save $shown]} {
    error "cannot save $shown"
}
if {[stored_values $shown] ne $read} {
    error "saved after they were shown, the instances' values changed"
}
file delete $setup $unshown $shown

foreach message [brimlow::test::messages] {
    if {[lindex $message 0] eq "E"} {
        error "error message: [lindex $message 2]"
    }
}
check "internal errors" [brimlow::test::internal_errors]
check "failures" [brimlow::test::failures]
brimlow::test::quit 0
