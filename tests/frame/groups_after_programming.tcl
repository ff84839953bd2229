# brimlow on a copy of the example, compiled and programmed as it is: groups are shown, not
# built into the device. Each case edits lumi_1's groups (Ungroup, Group, a rename, in the Setup
# and the Data tab, Undo and Redo), then sets dp|valid's trigger condition from High to Low (a
# runtime setting). After the group edits and after the condition the status reads "Ready to
# acquire"; Run asks nothing and its capture triggers where dp|valid is first Low, as the
# example design computed here has it. A case may also check the status midway (a compile-bound
# change made and taken back with Undo). brimlow runs it with --regtest --exit-after-script: an
# error here ends the run with exit code 1, naming every problem found.

source [file join [file dirname [info script]] .. common setup_copies.tcl]
source [file join [file dirname [info script]] .. common node_list_steps.tcl]

# Each case: what, and its steps. Steps: {tab Setup|Data}, {menu ROW ENTRY} (a right click on
# the row's name, then the entry), {pick ROW}, {shift ROW} (a click, a Shift+click on the row's
# name), {all} (Edit > Select All), {group}, {ungroup}, {undo}, {redo} (Edit > Group..., Ungroup,
# Undo, Redo), {rename ROW NAME} (a click on the row's name, Edit > Rename, the name typed and
# Return), {choose TEXT} (the entry of a list of the tab's form), {status TEXT} (the status
# line reads TEXT then).
set cases {
    {"Setup: Ungroup" {{tab Setup} {menu 0 Ungroup}}}
    {"Data: Ungroup" {{tab Data} {menu 0 Ungroup}}}
    {"Setup: Ungroup, Select All, Group" {{tab Setup} {menu 0 Ungroup} {all} {group}}}
    {"Data: Ungroup, Shift+click dp|sum[1] to dp|valid, Group"
        {{tab Data} {menu 0 Ungroup} {pick 2} {shift 4} {group}}}
    {"Setup: Ungroup; Data: Select All, Group" {{tab Setup} {menu 0 Ungroup} {tab Data} {all} {group}}}
    {"Setup: rename dp|sum" {{tab Setup} {rename 0 total}}}
    {"Data: rename dp|sum" {{tab Data} {rename 0 total}}}
    {"Setup: Ungroup, Undo, Redo" {{tab Setup} {menu 0 Ungroup} {undo} {redo}}}
    {"Data: Ungroup; Setup: Shift+click, Group; Data: Undo, Redo"
        {{tab Data} {menu 0 Ungroup} {tab Setup} {pick 1} {shift 3} {group} {tab Data} {undo} {redo}}}
    {"Setup: Ungroup, the node dp|valid renamed, Undo"
        {{tab Setup} {menu 0 Ungroup} {rename 4 count[0]} {status {Compile the project to continue}} {undo}
         {status {Ready to acquire}}}}
    {"Setup: Ungroup; the storage qualifier Transitional, Undo, Redo, Undo"
        {{tab Setup} {menu 0 Ungroup} {status {Ready to acquire}} {choose Transitional}
         {status {Compile the project to continue}} {undo} {status {Ready to acquire}} {redo}
         {status {Compile the project to continue}} {undo}}}
}

set problems {}
proc check {what got want} {
    if {$got ne $want} {
        lappend ::problems "$what: got \"$got\", expected \"$want\""
    }
}

proc status_line {} {
    foreach text {{Ready to acquire} {Program the device to continue} {Compile the project to continue}
                  {Acquisition in progress}} {
        if {$text in [brimlow::test::labels]} {
            return $text
        }
    }
    return "none of the status texts: [brimlow::test::labels]"
}

proc instance {name} {
    expect "$name in the instance manager" [brimlow::test::select $name RURU_INSTANCE_WIDGET] 1
    brimlow::test::process_events
}

# A step of node_list_step, or: {choose TEXT}, {status TEXT}. Edit's entries need the node list
# focused.
proc step {what step} {
    set args [lassign $step kind]
    switch -- $kind {
        all - group - ungroup - undo - redo {
            expect "$what: focus on the node list" [brimlow::test::focus RURU_VIEW] 1
            node_list_step "$what: " $step
        }
        choose {
            expect "$what: $args" [brimlow::test::choose [lindex $args 0]] 1
        }
        status {
            brimlow::test::process_events
            check "$what: the status after [lrange $::done 0 end]" [status_line] [lindex $args 0]
        }
        default {
            node_list_step "$what: " $step
        }
    }
    brimlow::test::process_events
    lappend ::done $step
}

# lumi_1's part of a saved setup.
proc lumi_1_text {file} {
    set text [read_file $file]
    set start [string first {<instance name="lumi_1"} $text]
    return [string range $text $start [string first </instance> $text $start]]
}
# The row of the node dp|valid in lumi_1's Setup tab (every group expanded), from the saved setup.
proc valid_row {file} {
    set text [lumi_1_text $file]
    set row 0
    foreach {- name kind} [regexp -all -inline {<row name="([^"]*)"(?: kind="([0-9])")?} \
                               [string range $text [string first <trigger $text] end]] {
        if {$name eq "dp|valid" && $kind ni {1 2}} {
            return $row
        }
        incr row
    }
    error "no dp|valid in lumi_1's trigger"
}
# The samples of dp|valid in lumi_1's last capture, as a string of bits, and its trigger sample.
proc last_capture {file} {
    set text [lumi_1_text $file]
    set at [string last "<log " $text]
    set log [string range $text $at [string first </log> $text $at]]
    set trigger -1
    regexp { trigger="(-?[0-9]+)"} $log -> trigger
    set bits ""
    if {[regexp {<wire name="dp\|valid">([^<]*)</wire>} $log -> data]} {
        binary scan [binary decode base64 $data] b* bits
    }
    return [list $trigger $bits]
}

# The example design: dp|valid is a clock of period 4, high in the second half. lumi_1 keeps
# 256 samples, 128 before the trigger: the search starts at cycle 128 and the trigger is the
# first cycle from there where dp|valid is Low (level 0) or High (1).
proc expected_valid {level} {
    set t 128
    while {($t % 4 >= 2) != $level} {
        incr t
    }
    set bits ""
    for {set s 0} {$s < 256} {incr s} {
        append bits [expr {($t - 128 + $s) % 4 >= 2}]
    }
    return $bits
}

foreach case $cases {
    lassign $case what steps
    set folder [open_example_copy "groups programmed"]
    set copy [file join $folder demo.lmx]
    click lumi_1
    click Setup
    expect "$what: lock mode" [brimlow::test::choose {Allow all changes}] 1
    # Compiled with Processing > Start Compilation and programmed with Program Device.
    save $copy
    click {Start Compilation}
    click {Scan Chain}
    click {Program Device}
    expect "$what: programmed" [status_line] {Ready to acquire}

    set tab Setup
    set done {}
    foreach s $steps {
        step $what $s
    }
    check "$what: the status after the group edits" [status_line] {Ready to acquire}

    # dp|valid's condition (level 1) from its menu in the Setup tab.
    save $copy
    click Setup
    set tab Setup
    expect "$what: the condition menu" [brimlow::test::context RURU_VIEW 456 [row_y Setup [valid_row $copy]]] 1
    click Low
    save $copy
    check "$what: dp|valid's condition" [regexp {<row name="dp\|valid" [^>]*cond="0"} [lumi_1_text $copy]] 1
    check "$what: the status after the condition" [status_line] {Ready to acquire}

    # No, queued for a question Run must not ask (the script would end at one left unanswered).
    set told [llength [brimlow::test::messages]]
    set queued [brimlow::test::answers 7]
    instance lumi_1
    click Run
    expect "$what: run" [brimlow::test::run_until_idle] 0
    check "$what: what Run asked or said" [lrange [brimlow::test::messages] $told end] {}
    check "$what: the answers left" [brimlow::test::answers] $queued
    save $copy
    lassign [last_capture $copy] trigger bits
    check "$what: the trigger sample" $trigger 128
    if {$bits eq [expected_valid 1]} {
        lappend problems "$what: the capture triggered on High, the condition programmed"
    } else {
        check "$what: dp|valid captured" $bits [expected_valid 0]
    }
    expect_no_failure $what
    file delete -force $folder
}
if {[llength $problems] > 0} {
    error [join $problems \n]
}
