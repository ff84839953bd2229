# brimlow --embedded on a copy of the example with lumi_1's page current, by a click on its tab
# (END_CLICK) or as the setup was saved; then the run ends as END_HOW says: at the script's end
# (--exit-after-script), by brimlow::test::quit, or by a signal the test sends once this tells
# "ready" on stdout. Nothing is changed, so the end asks nothing.

source [file join [file dirname [info script]] .. common setup_copies.tcl]

brimlow::test::process_events
if {[info exists ::env(END_CLICK)]} {
    click lumi_1
}
expect_no_failure "before the end"
switch -- $::env(END_HOW) {
    end {}
    quit { brimlow::test::quit 0 }
    signal {
        puts ready
        flush stdout
    }
}
