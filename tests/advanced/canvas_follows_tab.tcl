# brimlow opened with nothing. The user switches lumi_1 of a copy of the example to an advanced
# first condition, draws on its canvas and saves the copy with lumi_0 the current instance.
# Then lumi_1's "Advanced Trigger 1" tab becomes current in each way it can: a switch to lumi_1
# (its page not shown yet since the file opened, and shown before with lumi_0 on another
# condition), the file opened on it, a click on the tab. Each time the canvas shows lumi_1's
# condition as it does after Setup and back, and an object a double-click puts on the canvas
# lands in lumi_1's condition. brimlow runs it with --regtest --exit-after-script: an error here
# ends the run with exit code 1.

source [file join [file dirname [info script]] .. common setup_copies.tcl]

set temp [expr {[info exists ::env(TMPDIR)] ? $::env(TMPDIR) : "/tmp"}]
set folder [file join [file normalize $temp] "brimlow canvas follows tab [pid]"]
file delete -force $folder
file mkdir $folder
set setup [file join $folder setup.lmx]
set on_lumi_1 [file join $folder "on lumi_1.lmx"]
file copy $::env(RURU_DEMO_SETUP) $setup

# The objects of an instance's conditions in a saved setup.
proc object_count {file instance} {
    set text [read_file $file]
    set start [string first "<instance name=\"$instance\"" $text]
    set end [string first "</instance>" $text $start]
    return [regexp -all {<object>} [string range $text $start $end]]
}
proc grab {name} {
    global folder
    set picture [file join $folder $name.png]
    if {![brimlow::test::grab $picture]} {
        error "cannot grab $picture"
    }
    return [read_file $picture]
}

# The copy: lumi_1's first condition advanced, an object on its canvas, lumi_0 current.
brimlow::test::process_events
open_setup $setup
click lumi_1
brimlow::test::choose {Allow all changes}
click Setup
ruru_switch_to_advanced_view -combobox_type 3
brimlow::test::process_events
click {Advanced Trigger 1}
ruru_on_property_dialog -x_coord 100 -y_coord 150
brimlow::test::process_events
click lumi_0
save $setup
if {[object_count $setup lumi_1] < 2} {
    error "lumi_1's condition was saved without the object drawn: [object_count $setup lumi_1] objects"
}

# Each way leaves lumi_1's "Advanced Trigger 1" the tab shown.
proc show_by {way} {
    global setup on_lumi_1
    open_setup $setup
    switch -- $way {
        "switch to an instance not shown yet" {
            click lumi_1
        }
        "switch to an instance shown before" {
            click lumi_1
            click lumi_0
            click {Storage Qualifier}
            click lumi_1
        }
        "file opened" {
            click lumi_1
            save $on_lumi_1
            open_setup $on_lumi_1
        }
        "tab click" {
            click lumi_1
            click Setup
            click {Advanced Trigger 1}
        }
    }
}

# Each way's double-click lands on its own empty spot of the canvas, beside the objects there.
set x 150
foreach way {{switch to an instance not shown yet} {switch to an instance shown before} {file opened} {tab click}} {
    show_by $way
    set shown [grab shown]
    click Setup
    click {Advanced Trigger 1}
    if {[grab shown] ne $shown} {
        error "$way: the canvas shows other than lumi_1's condition shows after Setup and back"
    }

    show_by $way
    set file [brimlow::test::file]
    set before [object_count $file lumi_1]
    # A double-click on the empty canvas puts an object there.
    if {[catch {ruru_on_property_dialog -x_coord $x -y_coord 230} error]} {
        error "$way: the double-click on the canvas put nothing there: $error"
    }
    brimlow::test::process_events
    click lumi_0
    save $file
    if {[object_count $file lumi_1] != $before + 1} {
        error "$way: lumi_1's condition holds [object_count $file lumi_1] objects after the double-click, not [expr {$before + 1}]"
    }
    expect_no_failure $way
    incr x 180
}

file delete -force $folder
brimlow::test::quit 0
