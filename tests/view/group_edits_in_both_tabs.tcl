# brimlow on a copy of the example, lumi_1 in "Allow all changes": sequences of Group, Ungroup,
# Undo and Redo in the Setup and Data tabs, with rows picked by Edit > Select All, a click and a
# Shift+click, or a right click on a row's name. After each sequence:
# - the Setup tab's list (the trigger's rows) and the Data tab's (the signal set's) hold the same
#   groups, each the one the table says, under the name it says;
# - a capture exported as CSV and VCD and written as the listing has a column, variable or key
#   for every row of the Data tab, the user's buses too, each under a name no other has; each
#   holds its members' own captured bits (read from the saved capture, by wire), and any that
#   bears a wire's name holds that wire's bits.
# A stored setup whose group bears a node's name opens, and its exports keep the node's name for
# the node's bits.
# brimlow runs it with --regtest --exit-after-script: an error here ends the run with exit code 1.

source [file join [file dirname [info script]] .. common setup_copies.tcl]

# Each case: what, the setup's text change (old new, or nothing), the steps, and the rows both
# tabs then show: a name alone for a node, a list of the group's name and members for a group.
# Steps: {tab Setup|Data}, {menu ROW ENTRY} (a right click on the row's name, then the entry),
# {pick ROW}, {shift ROW} (a click, a Shift+click on the row's name), {all} (Edit > Select All),
# {group}, {ungroup}, {undo}, {redo} (Edit > Group..., Ungroup, Undo, Redo).
set all {dp|sum[3] dp|sum[2] dp|sum[1] dp|sum[0] dp|valid}
set cases {
    {"Setup: Ungroup, Select All, Group" {}
        {{tab Setup} {menu 0 Ungroup} {all} {group}}
        {{dp|sum dp|sum[3] dp|sum[2] dp|sum[1] dp|sum[0] dp|valid}}}
    {"Setup: Ungroup, Shift+click dp|sum[1] to dp|valid, Group" {}
        {{tab Setup} {menu 0 Ungroup} {pick 2} {shift 4} {group}}
        {dp|sum[3] dp|sum[2] {dp|sum dp|sum[1] dp|sum[0] dp|valid}}}
    {"Data: Ungroup, Select All, Group" {}
        {{tab Data} {menu 0 Ungroup} {all} {group}}
        {{dp|sum dp|sum[3] dp|sum[2] dp|sum[1] dp|sum[0] dp|valid}}}
    {"Data: Ungroup, Shift+click dp|sum[1] to dp|valid, Group" {}
        {{tab Data} {menu 0 Ungroup} {pick 2} {shift 4} {group}}
        {dp|sum[3] dp|sum[2] {dp|sum dp|sum[1] dp|sum[0] dp|valid}}}
    {"Setup: Ungroup; Data: Select All, Group" {}
        {{tab Setup} {menu 0 Ungroup} {tab Data} {all} {group}}
        {{dp|sum dp|sum[3] dp|sum[2] dp|sum[1] dp|sum[0] dp|valid}}}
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
}

# Rows as lists of plain strings, however they were written.
proc canon {rows} {
    return [lmap row $rows {lmap name $row {set name}}]
}

# The middle of a row's Name cell: the rows are 20 pixels high under the header, which is 63
# pixels high in the Setup tab and 43 in the Data tab (before a capture shows time bars).
proc row_y {tab row} {
    return [expr {($tab eq "Setup" ? 63 : 43) + 20 * $row + 10}]
}

proc step {step} {
    global tab
    set args [lassign $step what]
    expect "focus on the node list" [brimlow::test::focus RURU_VIEW] 1
    switch -- $what {
        tab {
            set tab [lindex $args 0]
            click $tab
        }
        menu {
            lassign $args row entry
            expect "the menu of row $row" [brimlow::test::context RURU_VIEW 125 [row_y $tab $row]] 1
            click $entry
        }
        pick {
            expect "a click on row $args" [brimlow::test::click_at RURU_VIEW 125 [row_y $tab $args]] 1
        }
        shift {
            expect "a Shift+click on row $args" [brimlow::test::click_at RURU_VIEW 125 [row_y $tab $args] shift] 1
        }
        all - group - ungroup - undo - redo {
            set id [dict get {all 442 group 307 ungroup 329 undo 585 redo 396} $what]
            expect "Edit > $what" [brimlow::test::action $id] 1
        }
        default {
            error "no step $what"
        }
    }
    brimlow::test::process_events
}

# lumi_1's part of a saved setup.
proc lumi_1_text {file} {
    set text [read_file $file]
    set start [string first {<instance name="lumi_1"} $text]
    set end [string first </instance> $text $start]
    if {$start < 0 || $end < 0} {
        error "$file holds no lumi_1"
    }
    return [string range $text $start $end]
}
# The rows of lumi_1's signal set (the Data tab) or trigger (the Setup tab), as the list of
# nodes and groups the cases use.
proc tab_rows {file tab} {
    set text [lumi_1_text $file]
    set at [string first <trigger $text]
    set text [expr {$tab eq "Data" ? [string range $text 0 $at] : [string range $text $at end]}]
    set rows {}
    foreach row [regexp -all -inline {<row [^>]*>} $text] {
        regexp {name="([^"]*)"} $row -> name
        set kind 0
        regexp {kind="([0-9])"} $row -> kind
        if {$kind == 1 || $kind == 2} {
            lappend rows [list $name]
        } elseif {$kind == 3 || $kind == 4} {
            lset rows end [concat [lindex $rows end] [list $name]]
        } else {
            lappend rows $name
        }
    }
    return $rows
}

# The captured bits of each wire of lumi_1's capture, by wire name: a string of 0 and 1, one
# per sample.
proc captured_bits {file} {
    set bits [dict create]
    foreach {- name data} [regexp -all -inline {<wire name="([^"]*)">([^<]*)</wire>} [lumi_1_text $file]] {
        binary scan [binary decode base64 $data] b* samples
        dict set bits $name $samples
    }
    return $bits
}

# The bits of these wires at a sample, the first the most significant: what a node's row shows,
# or a group's of these members.
proc bits_at {bits wires s} {
    set value ""
    foreach wire $wires {
        append value [string index [dict get $bits $wire] $s]
    }
    return $value
}

# Checks the named columns of one output against the Data tab's rows: one for each row (a
# group's members have their own), in order, no two under one name, each holding its row's
# bits (`value_of` reads column c at sample s, as bits of the width asked), a node's under its
# name, and each that bears a wire's name holding that wire's bits.
proc check_columns {what names rows bits depth value_of} {
    set shown {}
    foreach row $rows {
        if {[llength $row] == 1} {
            lappend shown [list node [lindex $row 0]]
        } else {
            lappend shown [list group {*}[lrange $row 1 end]]
            foreach member [lrange $row 1 end] {
                lappend shown [list node $member]
            }
        }
    }
    expect "$what: a column for each row" [llength $names] [llength $shown]
    expect "$what: no name twice" [llength [lsort -unique $names]] [llength $names]
    foreach item $shown name $names {
        set wires [lassign $item kind]
        if {$kind eq "node"} {
            expect "$what: the column of node $wires" $name [lindex $wires 0]
        }
        set c [lsearch -exact $names $name]
        for {set s 0} {$s < $depth} {incr s 7} {
            set want [bits_at $bits $wires $s]
            expect "$what: $name at sample $s" [{*}$value_of $c $s [string length $want]] $want
            if {[dict exists $bits $name]} {
                expect "$what: the wire $name at sample $s" $want [string index [dict get $bits $name] $s]
            }
        }
    }
}

proc export_as {file format} {
    expect "focus on the node list" [brimlow::test::focus RURU_VIEW] 1
    brimlow::test::arm [list brimlow::test::fill {File name:} $file {Export format:} $format]
    expect "File > Export" [brimlow::test::action 144] 1
    brimlow::test::process_events
}

# CSV: the columns after sample and time.
proc csv_value {c s width} {
    return [lindex $::csv_lines [expr {$s + 1}] [expr {$c + 2}]]
}
# VCD: each variable by its scopes and name under the instance's scope; its value at a sample
# is its last change at or before the sample's time.
proc vcd_read {file} {
    set vars {}
    set changes [dict create]
    set scopes {}
    set time 0
    set tokens [regexp -all -inline {\S+} [read_file $file]]
    set body 0
    for {set i 0} {$i < [llength $tokens]} {incr i} {
        set t [lindex $tokens $i]
        if {!$body} {
            switch -- $t {
                {$scope} { lappend scopes [lindex $tokens [incr i 2]] }
                {$upscope} { set scopes [lrange $scopes 0 end-1] }
                {$var} {
                    set code [lindex $tokens [expr {$i + 3}]]
                    set name [lindex $tokens [expr {$i + 4}]]
                    if {$name ne "trigger"} {
                        lappend vars [list [join [concat [lrange $scopes 1 end] [list $name]] |] $code]
                    }
                }
                {$enddefinitions} { set body 1 }
            }
            continue
        }
        if {[string index $t 0] eq "#"} {
            set time [string range $t 1 end]
        } elseif {[string index $t 0] eq "b"} {
            dict lappend changes [lindex $tokens [incr i]] [list $time [string range $t 1 end]]
        } elseif {[string index $t 0] in {0 1 x}} {
            dict lappend changes [string range $t 1 end] [list $time [string index $t 0]]
        }
    }
    # The last stamp is one sample after the last sample.
    return [list $vars $changes $time]
}
proc vcd_value {c s width} {
    lassign $::vcd vars changes end
    set code [lindex $vars $c 1]
    set step [expr {$end / $::depth}]
    set value ""
    foreach change [dict get $changes $code] {
        if {[lindex $change 0] > $s * $step} {
            break
        }
        set value [lindex $change 1]
    }
    # A bus's value drops its leading zeros.
    return [format %0${width}s $value]
}
# Listing: the keys' names from the legend; a key's value at a sample from the data table, a
# bus's in hexadecimal ("5h"), given back as bits.
proc listing_read {file} {
    set lines [split [read_file $file] \n]
    set names {}
    foreach line $lines {
        if {[regexp {^[0-9]+ +=  *(.*)$} $line -> name]} {
            lappend names $name
        }
    }
    set samples {}
    foreach line [lrange $lines [expr {[lsearch -exact $lines sample] + 2}] end] {
        if {$line ne ""} {
            lappend samples [lrange $line 1 end]
        }
    }
    return [list $names $samples]
}
proc listing_value {c s width} {
    set text [lindex $::listing 1 $s $c]
    if {[string index $text end] eq "h"} {
        set text [format %0${width}b [expr {"0x[string range $text 0 end-1]"}]]
    }
    return $text
}

set depth 256
foreach case $cases {
    lassign $case what change steps want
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
    click Data
    set base [file join $folder capture]
    export_as $base {Comma Separated Values - (*.csv)}
    export_as $base {Value Change Dump - (*.vcd)}
    ruru_show_list_view -filename $base.txt
    save $copy
    set bits [captured_bits $copy]
    expect "$what: the wires captured" [lsort [dict keys $bits]] [lsort $all]

    set csv_lines [lmap line [split [string map [list \r ""] [read_file $base.csv]] \n] {split $line ,}]
    check_columns "$what, CSV" [lrange [lindex $csv_lines 0] 2 end] $want $bits $depth csv_value
    set vcd [vcd_read $base.vcd]
    check_columns "$what, VCD" [lmap var [lindex $vcd 0] {lindex $var 0}] $want $bits $depth vcd_value
    set listing [listing_read $base.txt]
    check_columns "$what, listing" [lindex $listing 0] $want $bits $depth listing_value
    expect_no_failure $what
    file delete -force $folder
}
