# brimlow on a copy of the example, lumi_1 in "Allow all changes": sequences of Group, Ungroup,
# Rename, Undo and Redo in the Setup and Data tabs, with rows picked by Edit > Select All, a
# click and a Shift+click, or a right click on a row's name. After each sequence:
# - the Setup tab's list (the trigger's rows) and the Data tab's (the signal set's) hold the same
#   groups, each the one the table says, under the name it says (a new group takes its members'
#   bus name only when all are bits of that bus);
# - a capture exported as CSV, table and VCD and written as the listing has a column, variable
#   or key for every row of the Data tab, the user's buses too, each under a name no other has;
#   each holds its members' own captured bits (read from the saved capture, by wire), and any
#   that bears a wire's name holds that wire's bits; a wire captured that no row shows has one
#   of its own.
# A stored setup whose group bears a node's name opens, and its exports keep the node's name for
# the node's bits, also when that node is no longer shown.
# brimlow runs it with --regtest --exit-after-script: an error here ends the run with exit code 1.

source [file join [file dirname [info script]] .. common setup_copies.tcl]
source [file join [file dirname [info script]] .. common capture_exports.tcl]
source [file join [file dirname [info script]] .. common node_list_steps.tcl]

# Each case: what, the setup's text change (old new, or nothing), the steps, and the rows both
# tabs then show: a name alone for a node, a list of the group's name and members for a group;
# then, for some, steps after the capture and the Data tab's rows they leave, which the exports
# show. Steps: {tab Setup|Data}, {menu ROW ENTRY} (a right click on the row's name, then the
# entry), {pick ROW}, {shift ROW} (a click, a Shift+click on the row's name), {rename ROW TEXT}
# (a click on the row's name, Edit > Rename, TEXT typed over the name, Enter), {all} (Edit >
# Select All), {group}, {ungroup}, {delete}, {undo}, {redo} (Edit > Group..., Ungroup, Delete,
# Undo, Redo).
set all {dp|sum[3] dp|sum[2] dp|sum[1] dp|sum[0] dp|valid}
set cases {
    {"Setup: Ungroup, Select All, Group" {}
        {{tab Setup} {menu 0 Ungroup} {all} {group}}
        {{{dp|sum[3] (2)} dp|sum[3] dp|sum[2] dp|sum[1] dp|sum[0] dp|valid}}}
    {"Setup: Ungroup, Shift+click dp|sum[1] to dp|valid, Group" {}
        {{tab Setup} {menu 0 Ungroup} {pick 2} {shift 4} {group}}
        {dp|sum[3] dp|sum[2] {{dp|sum[1] (2)} dp|sum[1] dp|sum[0] dp|valid}}}
    {"Data: Ungroup, Select All, Group" {}
        {{tab Data} {menu 0 Ungroup} {all} {group}}
        {{{dp|sum[3] (2)} dp|sum[3] dp|sum[2] dp|sum[1] dp|sum[0] dp|valid}}}
    {"Data: Ungroup, Shift+click dp|sum[1] to dp|valid, Group" {}
        {{tab Data} {menu 0 Ungroup} {pick 2} {shift 4} {group}}
        {dp|sum[3] dp|sum[2] {{dp|sum[1] (2)} dp|sum[1] dp|sum[0] dp|valid}}}
    {"Setup: Ungroup; Data: Select All, Group" {}
        {{tab Setup} {menu 0 Ungroup} {tab Data} {all} {group}}
        {{{dp|sum[3] (2)} dp|sum[3] dp|sum[2] dp|sum[1] dp|sum[0] dp|valid}}}
    {"Data: Ungroup; Setup: Shift+click, Group; Data: Undo, Redo" {}
        {{tab Data} {menu 0 Ungroup} {tab Setup} {pick 1} {shift 3} {group} {tab Data} {undo} {redo}}
        {dp|sum[3] {dp|sum dp|sum[2] dp|sum[1] dp|sum[0]} dp|valid}}
    {"Setup: Ungroup, Undo" {}
        {{tab Setup} {menu 0 Ungroup} {undo}}
        {{dp|sum dp|sum[3] dp|sum[2] dp|sum[1] dp|sum[0]} dp|valid}}
    {"Setup: Ungroup, Undo, Redo; Data: Select All, Group, Undo" {}
        {{tab Setup} {menu 0 Ungroup} {undo} {redo} {tab Data} {all} {group} {undo}}
        {dp|sum[3] dp|sum[2] dp|sum[1] dp|sum[0] dp|valid}}
    {"Data: Ungroup; Setup: Group dp|valid alone, whose name a node has" {}
        {{tab Data} {menu 0 Ungroup} {tab Setup} {pick 4} {group}}
        {dp|sum[3] dp|sum[2] dp|sum[1] dp|sum[0] {{dp|valid (2)} dp|valid}}}
    {"Setup: Select All, Ungroup, Select All, Group; Data: Ungroup, Group the bits again" {}
        {{tab Setup} {all} {ungroup} {all} {group} {tab Data} {menu 0 Ungroup} {pick 0} {shift 3} {group}}
        {{dp|sum dp|sum[3] dp|sum[2] dp|sum[1] dp|sum[0]} dp|valid}}
    {"a stored group named as its first member: Ungroup in Data, Undo"
        {{<row name="dp|sum" kind="1" gtype="5"/>} {<row name="dp|sum[3]" kind="1" gtype="5"/>}}
        {{tab Data} {menu 0 Ungroup} {undo}}
        {{dp|sum[3] dp|sum[3] dp|sum[2] dp|sum[1] dp|sum[0]} dp|valid}}
    {"Setup: rename dp|sum" {}
        {{tab Setup} {rename 0 dp|sum_total}}
        {{dp|sum_total dp|sum[3] dp|sum[2] dp|sum[1] dp|sum[0]} dp|valid}}
    {"Data: rename dp|sum" {}
        {{tab Data} {rename 0 dp|sum_total}}
        {{dp|sum_total dp|sum[3] dp|sum[2] dp|sum[1] dp|sum[0]} dp|valid}}
    {"Setup: rename dp|sum; Data: Undo, Redo" {}
        {{tab Setup} {rename 0 dp|sum_total} {tab Data} {undo} {redo}}
        {{dp|sum_total dp|sum[3] dp|sum[2] dp|sum[1] dp|sum[0]} dp|valid}}
    {"Setup: rename dp|sum, Undo" {}
        {{tab Setup} {rename 0 dp|sum_total} {undo}}
        {{dp|sum dp|sum[3] dp|sum[2] dp|sum[1] dp|sum[0]} dp|valid}}
    {"Setup: Ungroup, Shift+click dp|sum[3] to dp|sum[1], Group; rename it" {}
        {{tab Setup} {menu 0 Ungroup} {pick 0} {shift 2} {group} {rename 0 dp|sum_high}}
        {{dp|sum_high dp|sum[3] dp|sum[2] dp|sum[1]} dp|sum[0] dp|valid}}
    {"a stored group named as a wire; after the capture that wire deleted in Data"
        {{<row name="dp|sum" kind="1" gtype="5"/>} {<row name="dp|valid" kind="1" gtype="5"/>}}
        {}
        {{dp|valid dp|sum[3] dp|sum[2] dp|sum[1] dp|sum[0]} dp|valid}
        {{tab Data} {pick 5} {delete}}
        {{dp|valid dp|sum[3] dp|sum[2] dp|sum[1] dp|sum[0]}}}
}

# Rows as lists of plain strings, however they were written.
proc canon {rows} {
    return [lmap row $rows {lmap name $row {set name}}]
}

# A step of node_list_step, on the node list focused; a rename checks that the name's editor
# has the focus before it types.
proc step {step} {
    expect "focus on the node list" [brimlow::test::focus RURU_VIEW] 1
    if {[lindex $step 0] eq "rename"} {
        lassign $step - row name
        expect "a click on row $row" [brimlow::test::click_at RURU_VIEW 125 [row_y $::tab $row]] 1
        expect "Edit > Rename" [brimlow::test::action 314] 1
        brimlow::test::process_events
        expect "the name's editor" [brimlow::test::focus RURU_EDIT] 1
        expect "the name typed" [brimlow::test::type $name\n] 1
    } else {
        node_list_step "" $step
    }
    brimlow::test::process_events
}

set depth 256
foreach case $cases {
    lassign $case what change steps want after want_after
    set folder [open_example_copy "groups"]
    set copy [file join $folder demo.lmx]
    if {$change ne ""} {
        # The signal set's row and the trigger's.
        write_file $copy [replace_first [replace_first [read_file $copy] {*}$change] {*}$change]
        open_setup $copy
    }
    click {Scan Chain}
    expect "$what: instance lumi_1" [brimlow::test::select lumi_1 RURU_INSTANCE_WIDGET] 1
    click lumi_1
    click Setup
    expect "$what: lock mode" [brimlow::test::choose {Allow all changes}] 1
    brimlow::test::process_events
    set tab Setup
    foreach s $steps {
        step $s
    }
    save $copy
    set want [canon $want]
    expect "$what: the Setup tab's rows" [canon [tab_rows $copy Setup]] $want
    expect "$what: the Data tab's rows" [canon [tab_rows $copy Data]] $want

    # A capture: groups are no part of what the device is built from, so Run asks nothing (a
    # question would find no answer queued and end the run).
    click {Program Device}
    click Run
    expect "$what: captured" [brimlow::test::run_until_idle] 0
    if {$after ne ""} {
        foreach s $after {
            step $s
        }
        save $copy
        set want [canon $want_after]
        expect "$what: the Data tab's rows after the capture" [canon [tab_rows $copy Data]] $want
    }
    set outputs [write_every_output [file join $folder capture]]
    save $copy
    set bits [captured_bits $copy]
    expect "$what: the wires captured" [lsort [dict keys $bits]] [lsort $all]
    check_every_output $what $outputs $want $bits $depth
    expect_no_failure $what
    file delete -force $folder
}
