# brimlow on a copy of the example: lumi_1 captured under each storage qualifier type chosen in
# the Signal Configuration pane (compiled and programmed again after each change), then listed
# with ruru_show_list_view and exported through File > Export as CSV. Every sample has the same
# value in both: a sample the storage qualifier did not keep has its cells empty in the listing
# as its fields are in the CSV; a kept one lists the CSV's bits. Transitional storage, with no
# transitional node, keeps the trigger sample alone.
# brimlow runs it with --regtest --exit-after-script: an error here ends the run with exit code 1.

source [file join [file dirname [info script]] .. common setup_copies.tcl]

proc expect {what got want} {
    if {$got ne $want} {
        error "$what: got \"$got\", expected \"$want\""
    }
}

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
file copy $::env(RURU_DEMO_SETUP) $copy
file copy [file join [file dirname $::env(RURU_DEMO_SETUP)] demo.sif] [file join $folder demo.sif]
brimlow::test::process_events
open_setup $copy
click {Scan Chain}
click {Program Device}

# type -> the samples of 256 it leaves empty; the first is the example's own.
set compile 0
foreach {type empty} {Continuous 0 {Input port} 0 Transitional 255 Conditional 0 Start/Stop 0} {
    expect "instance lumi_1" [brimlow::test::select lumi_1 RURU_INSTANCE_WIDGET] 1
    click lumi_1
    click Setup
    expect "lock mode" [brimlow::test::choose {Allow all changes}] 1
    brimlow::test::process_events
    expect "storage qualifier $type" [brimlow::test::choose $type] 1
    brimlow::test::process_events
    if {$compile} {
        # A changed type asks to recompile first: yes, saving the setup, not made the
        # project's; the device is then programmed with it.
        brimlow::test::answers 6 6 7
        click Run
        expect "$type: the questions to recompile and save" [brimlow::test::answers] 0
        click {Program Device}
    }
    set compile 1
    click Run
    expect "$type captured" [brimlow::test::run_until_idle] 0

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
    expect "$type: samples listed" [dict size $listed] 256
    expect "$type: samples exported" [dict size $exported] 256
    set empties 0
    dict for {sample fields} $exported {
        expect "$type: sample $sample listed" [dict exists $listed $sample] 1
        set cells [dict get $listed $sample]
        if {[string trim [join $fields ""]] eq ""} {
            incr empties
            expect "$type: the cells of sample $sample, not kept" $cells {}
            continue
        }
        # The columns in the same order; a bus's value is written in its own radix in the
        # listing and as bits in the CSV: the single bits are compared.
        expect "$type: the columns of sample $sample" [llength $cells] [llength $fields]
        foreach cell $cells field $fields {
            if {[string length $field] == 1} {
                expect "$type: a bit of sample $sample" $cell $field
            }
        }
    }
    expect "$type: the samples not kept" $empties $empty
    expect_no_failure $type
}

save $copy
file delete -force $folder
