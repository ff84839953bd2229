# brimlow opened with nothing. Copies of the example whose flow holds carriage returns (a lone
# one between "goto" and its state, a CR LF line break) are opened, saved without and with the
# flow's tab shown, and opened and saved again: every save writes the flow's attribute as it
# was read. brimlow runs it with --regtest --exit-after-script: an error here ends the run with
# exit code 1.

source [file join [file dirname [info script]] .. common setup_copies.tcl]

# The flow attribute's text as the file holds it.
proc saved_flow {file} {
    if {![regexp {<attr k="state_machine_flow_expression" v="([^"]*)"/>} [read_file $file] -> flow]} {
        return "(none)"
    }
    return $flow
}

set temp [expr {[info exists ::env(TMPDIR)] ? $::env(TMPDIR) : "/tmp"}]
set folder [file join [file normalize $temp] "brimlow stored flow [pid]"]
file delete -force $folder
file mkdir $folder
set demo [read_file $::env(RURU_DEMO_SETUP)]
set goto {goto ST2;}
if {[regexp {<attr k="state_machine_flow_expression" v="([^"]*)"/>} $demo -> example_flow] != 1} {
    error "the example has no flow"
}

# name, the flow attribute as stored
set cases [list \
    [list "lone CR" [replace_first $example_flow $goto {goto&#13;ST2;}]] \
    [list "CR LF" [string map {&#10; &#13;&#10;} $example_flow]] \
]

brimlow::test::process_events
foreach case $cases {
    lassign $case name flow
    foreach shown {0 1} {
        set what "$name, [expr {$shown ? {flow shown} : {flow not shown}}]"
        set file [file join $folder "$name $shown.lmx"]
        write_file $file [replace_first $demo $example_flow $flow]
        open_setup $file
        click lumi_0
        if {$shown} {
            click {State-Based Trigger Flow}
            flow_check_done
        }
        save $file
        if {[saved_flow $file] ne $flow} {
            error "$what: saved \"[saved_flow $file]\", not \"$flow\""
        }
        open_setup $file
        click lumi_0
        click {State-Based Trigger Flow}
        flow_check_done
        save $file
        if {[saved_flow $file] ne $flow} {
            error "$what, opened again: saved \"[saved_flow $file]\", not \"$flow\""
        }
    }
}

expect_no_failure "at the end"
file delete -force $folder
