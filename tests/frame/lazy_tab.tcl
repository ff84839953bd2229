# brimlow opened with nothing. The user copies the example, opens the copy, shows lumi_1 and
# saves: the copy now opens on lumi_1. Opened again, lumi_0's page is made when its tab is
# clicked, and it holds every tab it has when the setup opens on lumi_0: Data, Setup, Storage
# Qualifier and State-Based Trigger Flow.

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

proc click {text} {
    if {![brimlow::test::click $text]} {
        error "nothing shows \"$text\""
    }
    brimlow::test::process_events
}

set demo [file normalize $::env(RURU_DEMO_SETUP)]
close [file tempfile copy mine.lmx]
set copy [file normalize $copy]
file copy -force $demo $copy

if {![brimlow::test::open $copy]} {
    error "cannot open $copy"
}
brimlow::test::process_events
# As opened on lumi_0.
foreach tab {Data Setup {Storage Qualifier} {State-Based Trigger Flow}} {
    click $tab
}
click lumi_1
# With the example's project open, a save asks whether the setup becomes the project's: no.
brimlow::test::answers 7
if {![brimlow::test::save $copy]} {
    error "cannot save $copy"
}
if {![string match {*<value name="active instance">1</value>*} [read_file $copy]]} {
    error "the copy saved does not open on lumi_1"
}

# Opened again: on lumi_1, lumi_0 not shown yet.
if {![brimlow::test::open $demo] || ![brimlow::test::open $copy]} {
    error "cannot open $copy again"
}
brimlow::test::process_events
if {[brimlow::test::click {Storage Qualifier}]} {
    error "lumi_1 shows a Storage Qualifier tab"
}
click lumi_0
foreach tab {Data Setup {Storage Qualifier} {State-Based Trigger Flow}} {
    click $tab
}
file delete $copy

foreach message [brimlow::test::messages] {
    if {[lindex $message 0] eq "E"} {
        error "error message: [lindex $message 2]"
    }
}
check "internal errors" [brimlow::test::internal_errors]
check "failures" [brimlow::test::failures]
brimlow::test::quit 0
