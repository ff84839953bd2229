# brimlow on a copy of the example: a stand-alone node right under a bus is grouped through the
# node list's menu (a right click on its row, Group...), and the new group is ungrouped the same
# way (Ungroup). The node stands alone again and the bus keeps its members:
# - lumi_1, dp|valid under dp|sum: the saved signal set and trigger hold the rows they held;
# - lumi_0 after a capture, ctrl|busy under ctrl|timer: the saved rows are as before, and the
#   export of the capture gives ctrl|timer its eight bits' value 31h at sample 32.
# brimlow runs it with --regtest --exit-after-script: an error here ends the run with exit code 1.

source [file join [file dirname [info script]] .. common setup_copies.tcl]

# The row elements of an instance's signal set and trigger, as the file holds them.
proc instance_rows {file instance} {
    set text [read_file $file]
    set start [string first "<instance name=\"$instance\"" $text]
    set end [string first "</instance>" $text $start]
    if {$start < 0 || $end < 0} {
        error "$file holds no instance $instance"
    }
    return [regexp -all -inline {<row [^>]*>} [string range $text $start $end]]
}

# The middle of a node row's Name cell in the Setup tab: the rows are 20 pixels high under the
# header, which has a row more where the instance uses the state-based trigger flow (lumi_0).
proc row_y {instance node} {
    set header [expr {$instance eq "lumi_0" ? 83 : 63}]
    return [expr {$header + 20 * $node + 10}]
}

# A right click on the row's name, then the menu's entry.
proc row_menu {instance node entry} {
    expect "focus on the node list" [brimlow::test::focus RURU_VIEW] 1
    expect "the menu of row $node" [brimlow::test::context RURU_VIEW 125 [row_y $instance $node]] 1
    click $entry
}

# Group... on the stand-alone node, then Ungroup on the group row that took its place.
proc group_and_ungroup {instance node} {
    click $instance
    click Setup
    expect "lock mode" [brimlow::test::choose {Allow all changes}] 1
    brimlow::test::process_events
    row_menu $instance $node Group...
    row_menu $instance $node Ungroup
}

set temp [expr {[info exists ::env(TMPDIR)] ? $::env(TMPDIR) : "/tmp"}]
set folder [file join [file normalize $temp] "brimlow ungroup [pid]"]
file delete -force $folder
file mkdir $folder
set copy [file join $folder demo.lmx]
file copy $::env(RURU_DEMO_SETUP) $copy
set before [file join $folder before.lmx]
brimlow::test::process_events
open_setup $copy

# ---- lumi_1: dp|valid (row 5) under dp|sum ----
save $before
group_and_ungroup lumi_1 5
save $copy
expect "lumi_1's rows" [instance_rows $copy lumi_1] [instance_rows $before lumi_1]
expect_no_failure lumi_1

# ---- lumi_0 after a capture: ctrl|busy (row 9) under ctrl|timer ----
click {Scan Chain}
click {Program Device}
expect "instance lumi_0" [brimlow::test::select lumi_0 RURU_INSTANCE_WIDGET] 1
click Run
expect "captured" [brimlow::test::run_until_idle] 0
save $before
group_and_ungroup lumi_0 9
save $copy
expect "lumi_0's rows" [instance_rows $copy lumi_0] [instance_rows $before lumi_0]

click Data
expect "focus on the node list" [brimlow::test::focus RURU_VIEW] 1
set csv [file join $folder capture.csv]
brimlow::test::arm [list brimlow::test::fill {File name:} $csv {Export format:} {Comma Separated Values - (*.csv)}]
expect "File > Export" [brimlow::test::action 144] 1
brimlow::test::process_events
set lines [split [read_file $csv] \n]
set column [lsearch -exact [split [lindex $lines 0] ,] ctrl|timer]
set value ""
foreach line [lrange $lines 1 end] {
    set fields [split $line ,]
    if {[lindex $fields 0] eq "32"} {
        set value [lindex $fields $column]
    }
}
expect "ctrl|timer's bits at sample 32" $value 00110001
expect_no_failure lumi_0

file delete -force $folder
