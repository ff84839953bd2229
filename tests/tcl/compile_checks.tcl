# brimlow with the example's design, on copies of the example: one case for each thing the
# compile cannot build. A flow that does not parse (a comment after a goto, a goto to a state
# no longer there), a storage qualifier condition in error, an advanced trigger level in error,
# and each node the setup names that the design lacks (the sample clock, renamed in the design
# or a bus, the storage qualifier's input port, the trigger in source, the trigger out node, a
# node row that triggers and a data-only one). For each: the field at fault is flagged, Save
# warns, the compile refuses naming the instance and what is wrong and writes nothing, Program
# Device names the instance, and Run refuses instead of waiting or capturing. A trigger out to
# another instance's trigger in is no fault. brimlow runs it with --regtest
# --exit-after-script: an error ends the run with code 1.

source [file join [file dirname [info script]] .. common setup_copies.tcl]

proc expect {what got want} {
    if {$got ne $want} {
        error "$what:\n  got      \"$got\"\n  expected \"$want\""
    }
}
# {kind id text} of each message since the count whose id is one of the ids.
proc said_since {count ids} {
    set said {}
    foreach message [lrange [brimlow::test::messages] $count end] {
        if {[lindex $message 1] in $ids} {
            lappend said [lrange $message 0 2]
        }
    }
    return $said
}
# The text with each `old` replaced by its `new`, each of which it must hold.
proc edited {text edits} {
    foreach {old new} $edits {
        set text [replace_first $text $old $new]
    }
    return $text
}

set temp [expr {[info exists ::env(TMPDIR)] ? $::env(TMPDIR) : "/tmp"}]
set folder [file join [file normalize $temp] "brimlow compile checks [pid]"]
file delete -force $folder
file mkdir $folder
set examples [file dirname $::env(RURU_DEMO_SETUP)]
set demo [read_file $::env(RURU_DEMO_SETUP)]
set demo_design [read_file [file join $examples demo.bdsn]]

set flow {<attr k="state_machine_flow_expression" v="state ST1:&#10;  if (condition1)&#10;    goto ST2;&#10;&#10;state ST2:&#10;  if (condition2)&#10;    trigger;&#10;"/>}
set lumi_1_set {<signal_set name="set_1" clock="clk" depth="256" ram="0" top="top">}
set lumi_1_trigger {<trigger name="trig_1" levels="1" position="1" sq="0" flow="0" crc_compiled="65223DC4">}
set lumi_1_row {<row name="dp|valid" type="16"/>}
set lumi_1_trigger_row {<row name="dp|valid" type="16" cond="1"/>}
set lumi_0_sq {<sq_level index="0" basic="0"/>}
set lumi_0_clock {<signal_set name="set_1" clock="clk" depth="128" ram="0" top="top">}

# The ids of the messages the cases look at.
set ids {ORURU_SETUP_NOT_BUILDABLE ORURU_ERROR_IN_ADVANCED_TRIGGER EHOST_COMPILE_SETUP
         ORURU_PROGRAMMED_SETUP_NOT_BUILDABLE ORURU_RUN_SETUP_NOT_BUILDABLE}

# name; the setup's edits {old new ...}; the design's; the instances at fault; what is wrong as
# the compile says it; what each instance then cannot do; the tool tip of the flagged field
# ("" for faults the node list, the flow pane or the canvas flag) in the form shown.
set cases {}
lappend cases [list "flow: comment after a goto" \
    [list $flow [string map {{goto ST2;&#10;} {goto ST2;// note&#10;}} $flow]] {} lumi_0 \
    {its state-based trigger flow does not parse, in state 1 (ST1), line 2: Syntax error at column 14: expected 'state', found '//'} \
    {its trigger could never be met} {}]
lappend cases [list "flow: goto a state no longer there" \
    [list $flow {<attr k="state_machine_flow_expression" v="state ST1:&#10;  if (condition1)&#10;    goto ST2;&#10;"/>}] \
    {} lumi_0 \
    {its state-based trigger flow does not parse, in state 1 (ST1), line 2: Error at column 10: expected a state name, found 'ST2'} \
    {its trigger could never be met} {}]
lappend cases [list "storage qualifier condition: a node that is no storage qualifier input" \
    [list $lumi_0_sq {<sq_level index="0" basic="0" expression="'ctrl|timer[7]'"/>}] {} lumi_0 \
    {the Storage Qualifier condition is incomplete or has an error} \
    {it cannot store samples as the setup shows} {}]
lappend cases [list "advanced trigger: a node the condition cannot read" \
    [list $lumi_1_trigger_row "$lumi_1_trigger_row<level index=\"0\" name=\"condition1\" basic=\"0\" expression=\"'dp|acc\[0\]'\"/>"] \
    {} lumi_1 \
    {Advanced Trigger 1 is incomplete or has an error} \
    {it cannot trigger on the condition shown} {}]
lappend cases [list "sample clock: renamed in the design" \
    {} [list {input  clk             clock} {input  clk0            clock}] {lumi_0 lumi_1} \
    {the design lacks its sample clock "clk"} \
    {it cannot sample any data} \
    {the design lacks its sample clock "clk", so it cannot sample any data}]
lappend cases [list "sample clock: a bus" \
    [list $lumi_0_clock [string map {{clock="clk"} {clock="count"}} $lumi_0_clock]] {} lumi_0 \
    {its sample clock "count" is a bus, not a single node} \
    {it cannot sample any data} \
    {its sample clock "count" is a bus, not a single node, so it cannot sample any data}]
lappend cases [list "storage qualifier input port" \
    [list $lumi_1_trigger [string map {{sq="0"} {sq="5" sq_port="dp|nosuch"}} $lumi_1_trigger]] {} lumi_1 \
    {the design lacks its storage qualifier input port "dp|nosuch"} \
    {it cannot store samples as the setup shows} \
    {the design lacks its storage qualifier input port "dp|nosuch", so it cannot store samples as the setup shows}]
lappend cases [list "trigger in source" \
    [list $lumi_1_set [string map {{top="top"} {top="top" trigger_in="1" trigger_in_source="dp|nosuch" trigger_in_node="1"}} $lumi_1_set]] \
    {} lumi_1 \
    {the design lacks its trigger in source "dp|nosuch"} \
    {its trigger could never be met} \
    {the design lacks its trigger in source "dp|nosuch", so its trigger could never be met}]
lappend cases [list "trigger out node" \
    [list $lumi_1_set [string map {{top="top"} {top="top" trigger_out="1" trigger_out_target="dp|nosuch" trigger_out_node="1"}} $lumi_1_set]] \
    {} lumi_1 \
    {the design lacks its trigger out node "dp|nosuch"} \
    {it cannot drive its trigger out} \
    {the design lacks its trigger out node "dp|nosuch", so it cannot drive its trigger out}]
lappend cases [list "node row that triggers" \
    [list $lumi_1_row "$lumi_1_row<row name=\"dp|nosuch\" type=\"16\"/>" \
          $lumi_1_trigger_row "$lumi_1_trigger_row<row name=\"dp|nosuch\" type=\"16\"/>"] {} lumi_1 \
    {the design lacks 1 of the nodes it taps: dp|nosuch} \
    {its trigger could never be met} {}]
lappend cases [list "data-only node row" \
    [list $lumi_1_row "$lumi_1_row<row name=\"dp|nosuch\" type=\"16\"/>" \
          $lumi_1_trigger_row "$lumi_1_trigger_row<row name=\"dp|nosuch\" type=\"16\" capture=\"1\"/>"] {} lumi_1 \
    {the design lacks 1 of the nodes it taps: dp|nosuch} \
    {it cannot capture its data} {}]

# The plug-in counts a node row as one of the instance's nodes.
proc plugin_what {what} {
    return [string map {{of the nodes it taps} {of its nodes}} $what]
}

brimlow::test::process_events
foreach case $cases {
    lassign $case name setup_edits design_edits instances what effect tooltip
    set fault "[plugin_what $what], so $effect"
    set advanced [string match "Advanced Trigger*" $what]
    set file [file join $folder "[string map {: {} { } _} $name].lmx"]
    write_file $file [edited $demo $setup_edits]
    # The design of the case, in a project folder that holds the programming file the setup names.
    if {$design_edits ne {}} {
        set project [file join $folder "project [llength $design_edits]"]
        file mkdir $project
        set design [file join $project demo.bdsn]
        write_file $design [edited $demo_design $design_edits]
        file copy -force [file join $examples demo.sif] [file join $project demo.sif]
        brimlow::test::open_project $design
    } else {
        brimlow::test::open_project [file join $examples demo.bdsn]
    }
    open_setup $file
    set instance [lindex $instances 0]
    click $instance
    expect "$name: lock mode" [brimlow::test::choose {Allow all changes}] 1
    brimlow::test::process_events

    # The field at fault says what is wrong.
    expect "$name: flagged fields" [brimlow::test::tooltips QLineEdit] [expr {$tooltip eq {} ? {} : [list $tooltip]}]

    # Save warns, as of an incomplete trigger level.
    set count [llength [brimlow::test::messages]]
    save $file
    set warnings {}
    set refused {}
    set named {}
    foreach i $instances {
        if {$advanced} {
            lappend warnings [list O ORURU_ERROR_IN_ADVANCED_TRIGGER \
                "Advanced Trigger 1 in instance \"$i\" is incomplete or has an error that can cause compilation errors"]
        } else {
            lappend warnings [list O ORURU_SETUP_NOT_BUILDABLE \
                "Instance \"$i\" has an error that can cause compilation errors: $fault"]
        }
        lappend refused "instance \"$i\": $what"
        lappend named [list O ORURU_PROGRAMMED_SETUP_NOT_BUILDABLE \
            "Instance \"$i\" cannot acquire data from the programmed device: $fault"]
    }
    expect "$name: Save" [said_since $count $ids] $warnings

    # The compile refuses, naming the instance and what is wrong, and writes nothing.
    set sif [file join $folder "[file rootname [file tail $file]].sif"]
    set count [llength [brimlow::test::messages]]
    click {Start Compilation}
    brimlow::test::process_events
    expect "$name: compile" [said_since $count $ids] \
        [list [list E EHOST_COMPILE_SETUP "Compilation failed: [join $refused {; }]"]]
    expect "$name: no programming file" [file exists $sif] 0

    # Program Device names the instance.
    click {Scan Chain}
    set count [llength [brimlow::test::messages]]
    click {Program Device}
    brimlow::test::process_events
    expect "$name: Program Device" [said_since $count $ids] $named

    # Run refuses instead of waiting or capturing with something else than what is shown.
    brimlow::test::select $instance RURU_INSTANCE_WIDGET
    brimlow::test::process_events
    set count [llength [brimlow::test::messages]]
    click Run
    if {$advanced} {
        set refusal [lindex $warnings 0]
    } else {
        set refusal [list O ORURU_RUN_SETUP_NOT_BUILDABLE "Cannot run instance \"$instance\": $fault"]
    }
    expect "$name: Run" [said_since $count $ids] [list $refusal]
    expect "$name: acquisitions still running" [brimlow::test::run_until_idle 300] 0
    expect_no_failure $name
}

# A trigger out to another instance's trigger in is the setup's own: lumi_1 compiles and runs.
brimlow::test::open_project [file join $examples demo.bdsn]
set file [file join $folder "trigger out to lumi_0.lmx"]
write_file $file [edited $demo [list $lumi_1_set \
    [string map {{top="top"} {top="top" trigger_out="1" trigger_out_target="lumi_0|trigger_in" trigger_out_node="1"}} $lumi_1_set]]]
open_setup $file
click lumi_1
expect "trigger out to lumi_0: flagged fields" [brimlow::test::tooltips QLineEdit] {}
set count [llength [brimlow::test::messages]]
save $file
click {Start Compilation}
brimlow::test::process_events
expect "trigger out to lumi_0: compiled" [file exists [file join $folder "trigger out to lumi_0.sif"]] 1
click {Scan Chain}
click {Program Device}
brimlow::test::process_events
brimlow::test::select lumi_1 RURU_INSTANCE_WIDGET
brimlow::test::process_events
click Run
expect "trigger out to lumi_0: captured" [brimlow::test::run_until_idle] 0
expect "trigger out to lumi_0: said" [said_since $count $ids] {}
# The compile made the setup's programming file its own.
save $file
expect_no_failure "trigger out to lumi_0"
file delete -force $folder
