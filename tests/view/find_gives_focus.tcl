# brimlow on a copy of the example: the focus in the lock mode box (the user chose "Allow all
# changes" there), the user finds "busy" with
# Edit > Find... (Find Next, then the dialog closes) and presses Del, which is Edit > Delete: the
# row the dialog selected goes, because the dialog gave the focus back to the node list that
# holds the row (the node list's commands act only while it has the focus).
# brimlow runs it with --regtest --exit-after-script: an error here ends the run with exit code 1.

source [file join [file dirname [info script]] .. common setup_copies.tcl]

set folder [open_example_copy "find focus"]
expect "lock mode" [brimlow::test::choose {Allow all changes}] 1
click Setup
brimlow::test::process_events
expect "Del without the node list's focus" [brimlow::test::action 113] 0

brimlow::test::arm {brimlow::test::fill {Find what:} busy}
expect "Edit > Find..." [brimlow::test::action 167] 1
brimlow::test::process_events
expect "Del after the dialog" [brimlow::test::action 113] 1
brimlow::test::process_events
set saved [file join $folder saved.lmx]
save $saved
set text [read_file $saved]
set lumi_0 [string range $text [string first {<instance name="lumi_0"} $text] [string first {</instance>} $text]]
expect "ctrl|busy rows left in lumi_0" [regexp -all {<row name="ctrl\|busy"} $lumi_0] 0
expect_no_failure "the find and the delete"
file delete -force $folder
