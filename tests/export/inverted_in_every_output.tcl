# brimlow on a copy of the example: lumi_1 captured, then in the Data tab Data > Invert Signal on
# a node, a bus member, a whole bus and a group the user made. Each output of the capture (File
# > Export as CSV, table and VCD, and the listing) shows every row as the Data tab does: each
# inverted wire's captured bits inverted, in its own column and in its group's, and the others as
# captured (the captured bits read from the saved capture, by wire, and inverted here).
# brimlow runs it with --regtest --exit-after-script: an error here ends the run with exit code 1.

source [file join [file dirname [info script]] .. common setup_copies.tcl]
source [file join [file dirname [info script]] .. common capture_exports.tcl]

# Each case: what, the steps in the Data tab after the capture, the wires then inverted, and
# the Data tab's rows (a group's name is not the case's: "*").
# Steps: {menu ROW ENTRY} (a right click on the row's name, then the entry), {pick ROW},
# {shift ROW} (a click, a Shift+click on the row's name), {group}, {invert} (Edit > Group...,
# Data > Invert Signal).
set example {{dp|sum dp|sum[3] dp|sum[2] dp|sum[1] dp|sum[0]} dp|valid}
set cases [list \
    [list "a node" {{pick 5} {invert}} {dp|valid} $example] \
    [list "a bus member" {{pick 4} {invert}} {dp|sum[0]} $example] \
    [list "a whole bus" {{pick 0} {invert}} {dp|sum[3] dp|sum[2] dp|sum[1] dp|sum[0]} $example] \
    [list "a group of a bus member and a node" \
        {{menu 0 Ungroup} {pick 3} {shift 4} {group} {pick 3} {invert}} {dp|sum[0] dp|valid} \
        {dp|sum[3] dp|sum[2] dp|sum[1] {* dp|sum[0] dp|valid}}] \
]

# The middle of a row's Name cell in the Data tab after a capture: the rows are 20 pixels high
# under the header.
proc row_y {row} {
    return [expr {43 + 20 * $row + 10}]
}

proc step {step} {
    set args [lassign $step what]
    expect "focus on the node list" [brimlow::test::focus RURU_VIEW] 1
    switch -- $what {
        menu {
            lassign $args row entry
            expect "the menu of row $row" [brimlow::test::context RURU_VIEW 125 [row_y $row]] 1
            click $entry
        }
        pick {
            expect "a click on row $args" [brimlow::test::click_at RURU_VIEW 125 [row_y $args]] 1
        }
        shift {
            expect "a Shift+click on row $args" [brimlow::test::click_at RURU_VIEW 125 [row_y $args] shift] 1
        }
        group - invert {
            set id [dict get {group 307 invert 308} $what]
            expect "$what" [brimlow::test::action $id] 1
        }
        default {
            error "no step $what"
        }
    }
    brimlow::test::process_events
}

# The rows with each group's name left out.
proc shape {rows} {
    return [lmap row $rows {expr {[llength $row] == 1 ? [lindex $row 0] : [concat * [lrange $row 1 end]]}}]
}

# The names of the Data tab's rows saved as inverted.
proc inverted_rows {file} {
    set text [lumi_1_text $file]
    set names {}
    foreach row [regexp -all -inline {<row [^>]*>} [string range $text 0 [string first <trigger $text]]] {
        if {[string match {*inverted="1"*} $row] && [regexp {name="([^"]*)"} $row -> name]} {
            lappend names $name
        }
    }
    return [lsort $names]
}

set depth 256
foreach case $cases {
    lassign $case what steps inverted want
    set folder [open_example_copy "inverted"]
    set copy [file join $folder demo.lmx]
    click {Scan Chain}
    expect "$what: instance lumi_1" [brimlow::test::select lumi_1 RURU_INSTANCE_WIDGET] 1
    click lumi_1
    click Setup
    expect "$what: lock mode" [brimlow::test::choose {Allow all changes}] 1
    click {Program Device}
    click Run
    expect "$what: captured" [brimlow::test::run_until_idle] 0
    click Data
    foreach s $steps {
        step $s
    }
    set outputs [write_every_output [file join $folder capture]]
    save $copy
    set rows [tab_rows $copy Data]
    expect "$what: the Data tab's rows" [shape $rows] [shape $want]
    expect "$what: the wires inverted" [inverted_rows $copy] [lsort $inverted]

    # What each row shows: the captured bits, those of an inverted wire inverted.
    set bits [captured_bits $copy]
    foreach wire $inverted {
        dict set bits $wire [string map {0 1 1 0} [dict get $bits $wire]]
    }
    check_every_output $what $outputs $rows $bits $depth
    expect_no_failure $what
    file delete -force $folder
}
