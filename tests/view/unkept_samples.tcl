# brimlow on a copy of the example: lumi_1 captured under each storage qualifier type chosen in
# the Signal Configuration pane (compiled and programmed again after each change), then listed
# with ruru_show_list_view and exported through File > Export as CSV. Every sample has the same
# value in both: a sample the storage qualifier did not keep has its cells empty in the listing
# as its fields are in the CSV; a kept one lists the CSV's bits. Each type stores what it says:
# with no transitional node, Transitional keeps the trigger sample alone; Input port (ctrl|start,
# high every fourth cycle) the cycles where the port is high; Conditional and Start/Stop, with no
# node storage-enabled, every cycle. "Disable storage qualifier" ticked at run time in the locked
# mode stores every cycle, unticked the qualifier is back; ticked before a compile, the same.
# brimlow runs it with --regtest --exit-after-script: an error here ends the run with exit code 1.

source [file join [file dirname [info script]] .. common setup_copies.tcl]

# The listing's data lines: sample number -> its cells.
proc listing_rows {file} {
    set rows [dict create]
    set table 0
    foreach line [split [read_file $file] \n] {
        if {$line eq "sample"} {
            set table 1
        } elseif {$table && [string trim $line] ne ""} {
            dict set rows [lindex $line 0] [lrange $line 1 end]
        }
    }
    return $rows
}

# The CSV's lines: sample number -> its value fields (after sample and time).
proc csv_rows {file} {
    set rows [dict create]
    foreach line [lrange [split [string map [list \r ""] [read_file $file]] \n] 1 end] {
        if {$line ne ""} {
            set fields [split $line ,]
            dict set rows [lindex $fields 0] [lrange $fields 2 end]
        }
    }
    return $rows
}

set temp [expr {[info exists ::env(TMPDIR)] ? $::env(TMPDIR) : "/tmp"}]
set folder [file join [file normalize $temp] "brimlow unkept [pid]"]
file delete -force $folder
file mkdir $folder
set copy [file join $folder demo.lmx]
# lumi_1's input port, for the Input port type.
write_file $copy [replace_first [read_file $::env(RURU_DEMO_SETUP)] \
    {<trigger name="trig_1" levels="1" position="1" sq="0"} {<trigger name="trig_1" levels="1" position="1" sq="0" sq_port="ctrl|start"}]
file copy [file join [file dirname $::env(RURU_DEMO_SETUP)] demo.sif] [file join $folder demo.sif]
brimlow::test::process_events
open_setup $copy
click {Scan Chain}

# Runs lumi_1 and checks the listing and the CSV against each other: the samples of 256 left
# empty, as expected.
proc capture {what empty} {
    global folder
    click Run
    expect "$what captured" [brimlow::test::run_until_idle] 0

    set list [file join $folder list.txt]
    ruru_show_list_view -filename $list
    click Data
    expect "focus on the node list" [brimlow::test::focus RURU_VIEW] 1
    set csv [file join $folder capture.csv]
    brimlow::test::arm [list brimlow::test::fill {File name:} $csv {Export format:} {Comma Separated Values - (*.csv)}]
    expect "File > Export" [brimlow::test::action 144] 1
    brimlow::test::process_events

    set listed [listing_rows $list]
    set exported [csv_rows $csv]
    expect "$what: samples listed" [dict size $listed] 256
    expect "$what: samples exported" [dict size $exported] 256
    set empties 0
    dict for {sample fields} $exported {
        expect "$what: sample $sample listed" [dict exists $listed $sample] 1
        set cells [dict get $listed $sample]
        if {[string trim [join $fields ""]] eq ""} {
            incr empties
            expect "$what: the cells of sample $sample, not kept" $cells {}
            continue
        }
        # The columns in the same order; a bus's value is written in its own radix in the
        # listing and as bits in the CSV: the single bits are compared.
        expect "$what: the columns of sample $sample" [llength $cells] [llength $fields]
        foreach cell $cells field $fields {
            if {[string length $field] == 1} {
                expect "$what: a bit of sample $sample" $cell $field
            }
        }
    }
    expect "$what: the samples not kept" $empties $empty
    expect_no_failure $what
}

# The "Disable storage qualifier" box of lumi_1's Signal Configuration pane clicked; whether the
# setup now says the qualifier is disabled.
proc click_disable {disabled} {
    global copy
    click Setup
    click {Disable storage qualifier}
    save $copy
    set trigger [string range [read_file $copy] [string first {<instance name="lumi_1"} [read_file $copy]] end]
    expect "sq_disabled of lumi_1" [regexp {<trigger [^>]*sq_disabled="1"} $trigger] $disabled
}

proc lumi_1 {mode} {
    expect "instance lumi_1" [brimlow::test::select lumi_1 RURU_INSTANCE_WIDGET] 1
    click lumi_1
    click Setup
    expect "lock mode" [brimlow::test::choose $mode] 1
    brimlow::test::process_events
}

# type -> the samples of 256 it leaves empty; the first is the example's own. lumi_1 triggers
# at cycle 130, its sample 128: ctrl|start is high at 33 cycles before it.
foreach {type empty} {Continuous 0 {Input port} 95 Transitional 255 Conditional 0 Start/Stop 0} {
    lumi_1 {Allow all changes}
    expect "storage qualifier $type" [brimlow::test::choose $type] 1
    brimlow::test::process_events
    # A setup changed since the compile (the port as opened, then the type) asks to recompile
    # first: yes; a changed one is saved first, not made the project's. The device is then
    # programmed with it.
    if {$type eq "Continuous"} {
        brimlow::test::answers 6
    } else {
        brimlow::test::answers 6 6 7
    }
    click Run
    expect "$type: the questions to recompile and save" [brimlow::test::answers] 0
    click {Program Device}
    capture $type $empty
    if {$type eq "Continuous"} {
        continue
    }
    # At run time, in the locked mode: disabled, every cycle is stored; enabled again, the
    # qualifier is back.
    lumi_1 {Allow trigger condition changes only}
    click_disable 1
    capture "$type, disabled at run time" 0
    click_disable 0
    capture "$type, enabled again at run time" $empty
}

# Disabled before a compile: Transitional stores every cycle.
lumi_1 {Allow all changes}
expect "storage qualifier Transitional" [brimlow::test::choose Transitional] 1
click_disable 1
# Saved as it was ticked: the question to recompile alone.
brimlow::test::answers 6
click Run
expect "Transitional, disabled: the questions to recompile and save" [brimlow::test::answers] 0
click {Program Device}
capture "Transitional, disabled before the compile" 0

save $copy
file delete -force $folder
