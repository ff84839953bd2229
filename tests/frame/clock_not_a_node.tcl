# brimlow on a copy of the example whose lumi_1 samples on a clock that is no single node of the
# design: Run refuses it, naming the real reason for each kind of entry (a hidden entry, an
# instance, a bus, a name the design lacks). brimlow runs it with --regtest --exit-after-script:
# an error here ends the run with exit code 1.

source [file join [file dirname [info script]] .. common setup_copies.tcl]

set folder [open_example_copy "clock not a node"]
set copy [file join $folder demo.lmx]
set example [read_file $::env(RURU_DEMO_SETUP)]

# clock -> what Run says is wrong with it
foreach {clock reason} {
    dp|scratch {its sample clock "dp|scratch" is hidden in the design, no node that can be tapped}
    ctrl       {its sample clock "ctrl" is an instance of the design, not a single node}
    dp|sum     {its sample clock "dp|sum" is a bus, not a single node}
    dp|nothing {the design lacks its sample clock "dp|nothing"}
} {
    write_file $copy [replace_first $example {clock="clk" depth="256"} "clock=\"$clock\" depth=\"256\""]
    open_setup $copy
    click {Scan Chain}
    expect "$clock: lumi_1" [brimlow::test::select lumi_1 RURU_INSTANCE_WIDGET] 1
    set told [llength [brimlow::test::messages]]
    click Run
    brimlow::test::run_until_idle
    set said {}
    foreach message [lrange [brimlow::test::messages] $told end] {
        lappend said [lindex $message 2]
    }
    if {![string match "*lumi_1*$reason*" $said]} {
        error "$clock: Run said \"$said\", expected the reason \"$reason\""
    }
    expect "$clock: no other reason" [string match "*is a bus*" $said] [expr {$clock eq "dp|sum"}]
}
expect_no_failure "clocks that are no single node"
file delete -force $folder
