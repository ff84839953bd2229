# brimlow with the example's design, on copies of the example. Nodes the design lacks, added by
# name (a misspelled name, a bit past a bus's width), are marked invalid at once and named in a
# warning: the save writes them so, and save, open, save gives the same file. A node the design
# has says nothing. The compile refuses a setup that taps such nodes and names them; Program
# Device says that the instance cannot trigger, and Run says so instead of waiting for a trigger.
# The example opened against another design that lacks its nodes does the same at Program Device
# and Run. brimlow runs it with --regtest --exit-after-script: an error ends the run with code 1.

source [file join [file dirname [info script]] .. common setup_copies.tcl]

# {kind id text} of each message since the count.
proc said_since {count} {
    set said {}
    foreach message [lrange [brimlow::test::messages] $count end] {
        lappend said [lrange $message 0 2]
    }
    return $said
}
# The items of the one message since the count.
proc items_since {count} {
    set messages [lrange [brimlow::test::messages] $count end]
    expect "one message" [llength $messages] 1
    return [lindex $messages 0 6]
}
# The node rows of the file named so, as saved.
proc saved_rows {file name} {
    return [regexp -all -inline "<row name=\"[string map {| \\| [ \\[ ] \\]} $name]\"\[^>\]*>" [read_file $file]]
}
# Runs the current instance: its status must not be an acquisition that waits.
proc run_refused {what instance missing} {
    brimlow::test::select $instance RURU_INSTANCE_WIDGET
    brimlow::test::process_events
    set count [llength [brimlow::test::messages]]
    click Run
    expect "$what: Run" [said_since $count] [list [list O ORURU_RUN_SETUP_NOT_BUILDABLE \
        "Cannot run instance \"$instance\": the design lacks $missing, so its trigger could never be met"]]
    expect "$what: acquisitions still running" [brimlow::test::run_until_idle 300] 0
}

set temp [expr {[info exists ::env(TMPDIR)] ? $::env(TMPDIR) : "/tmp"}]
set folder [file join [file normalize $temp] "brimlow missing nodes [pid]"]
file delete -force $folder
file mkdir $folder
set copy [file join $folder added.lmx]
file copy $::env(RURU_DEMO_SETUP) $copy
brimlow::test::process_events
open_setup $copy
click lumi_1
expect "lock mode" [brimlow::test::choose {Allow all changes}] 1
brimlow::test::process_events

# ---- Added by name: checked against the design at once ----
foreach {name} {dp|nosuch dp|acc[40]} {
    set count [llength [brimlow::test::messages]]
    ruru_add_node -filename $copy -nodename $name
    brimlow::test::process_events
    expect "$name added" [lrange [lindex [said_since $count] 0] 0 2] [list W WRURU_NODES_NOT_IN_DESIGN_LIST \
        "The following nodes are not in the design: they are marked invalid and cannot be tapped."]
    expect "$name named" [items_since $count] [list "Node \"$name\""]
}
set count [llength [brimlow::test::messages]]
ruru_add_node -filename $copy -nodename irq
brimlow::test::process_events
expect "a node of the design" [said_since $count] {}

save $copy
# In the signal set's list and in the trigger's.
foreach name {dp|nosuch dp|acc[40]} {
    set row "<row name=\"$name\" invalid=\"1\"/>"
    expect "$name saved" [saved_rows $copy $name] [list $row $row]
}
set row {<row name="irq" type="8"/>}
expect "irq saved" [saved_rows $copy irq] [list $row $row]
# Opened again and saved: the same file.
set first [read_file $copy]
set again [file join $folder again.lmx]
open_setup $copy
save $again
expect "save, open, save" [read_file $again] [string map {added.lmx again.lmx} $first]
open_setup $copy
expect_no_failure "added by name"

# ---- The compile refuses the setup, naming the nodes ----
set count [llength [brimlow::test::messages]]
click {Start Compilation}
brimlow::test::process_events
expect "compile" [said_since $count] [list [list E EHOST_COMPILE_SETUP \
    "Compilation failed: instance \"lumi_1\": the design lacks 2 of the nodes it taps: dp|nosuch, dp|acc\[40\]"]]
expect "no programming file" [file exists [file join $folder added.sif]] 0

# ---- Program Device and Run say so instead of waiting ----
click {Scan Chain}
set count [llength [brimlow::test::messages]]
click {Program Device}
brimlow::test::process_events
# An internal error on the way says more than a missing notice.
expect_no_failure "Program Device"
expect "Program Device" [said_since $count] [list [list O ORURU_PROGRAMMED_SETUP_NOT_BUILDABLE \
    "Instance \"lumi_1\" cannot acquire data from the programmed device: the design lacks 2 of its nodes:\
     dp|nosuch, dp|acc\[40\], so its trigger could never be met"]]
run_refused "added by name" lumi_1 {2 of its nodes: dp|nosuch, dp|acc[40]}
# lumi_0 has every node it taps: it runs and captures.
brimlow::test::select lumi_0 RURU_INSTANCE_WIDGET
brimlow::test::process_events
set count [llength [brimlow::test::messages]]
click Run
expect "lumi_0 captured" [brimlow::test::run_until_idle] 0
expect "lumi_0 said" [said_since $count] {}
expect_no_failure "compile, Program Device and Run"

# ---- The example against another design ----
# A design without the example's nodes but its clock, in a project folder that holds the
# programming file the example names.
set design [file join $folder other.bdsn]
write_file $design [join {
    {brimlow-design 1}
    {project other revision=other family=Alpha incremental=off compiled=yes}
    {top top}
    {input clk clock}
    {reg count[15:0] counter from=0 step=1}
} \n]\n
file copy [file join [file dirname $::env(RURU_DEMO_SETUP)] demo.sif] [file join $folder demo.sif]
brimlow::test::open_project $design
set other [file join $folder other.lmx]
file copy $::env(RURU_DEMO_SETUP) $other
# The capture of lumi_0 is not kept.
brimlow::test::answers 7
open_setup $other
click {Scan Chain}
set count [llength [brimlow::test::messages]]
click {Program Device}
brimlow::test::process_events
set lumi_0 {15 of its nodes: ctrl|timer[7], ctrl|timer[6], ctrl|timer[5], ctrl|timer[4], ctrl|timer[3] and 10 more}
set said [said_since $count]
expect "Program Device, another design" [llength $said] 2
expect "lumi_0 at Program Device" [lindex $said 0] [list O ORURU_PROGRAMMED_SETUP_NOT_BUILDABLE \
    "Instance \"lumi_0\" cannot acquire data from the programmed device: the design lacks $lumi_0, so its trigger\
     could never be met"]
run_refused "another design" lumi_0 $lumi_0
expect_no_failure "another design"
file delete -force $folder
