# brimlow on a copy of the example, in the regression-test mode: the user makes a change
# (lumi_0's trigger level 1 made Advanced), then runs the script named by END_SCRIPT as they
# would: Tools > Tcl Scripts..., the file picked in the file dialog; with END_ARMED the script
# runs from the dialog itself, as it opens; with END_HERE this script sources it. That script ends the run its own way; the answers
# in END_ANSWERS wait for the questions about the change. Whatever goes on after it, this
# script tells on its output: the error messages shown and whether the window is still open.

source [file join [file dirname [info script]] .. common setup_copies.tcl]

brimlow::test::process_events
brimlow::test::choose {Allow all changes}
click Setup
ruru_switch_to_advanced_view -combobox_type 3
brimlow::test::process_events
brimlow::test::answers {*}$::env(END_ANSWERS)
if {[info exists ::env(END_HERE)]} {
    source $::env(END_SCRIPT)
} else {
    if {[info exists ::env(END_ARMED)]} {
        brimlow::test::arm [read_file $::env(END_SCRIPT)]
    } else {
        brimlow::test::arm [list brimlow::test::fill {File name:} $::env(END_SCRIPT)]
    }
    if {![brimlow::test::click {Tcl Scripts...}]} {
        error "no Tools > Tcl Scripts..."
    }
}
puts "the run went on"
foreach message [brimlow::test::messages] {
    if {[lindex $message 0] eq "E"} {
        puts "error shown: [lindex $message 2]"
    }
}
if {[catch {brimlow::test::file}]} {
    puts "the window is closed"
} else {
    puts "the window is open"
}
