# brimlow on a copy of the example: lumi_1, with count[7:0] added (count is the design's cycle
# counter), captured where its samples are not consecutive cycles, then listed with
# ruru_show_list_view and exported through File > Export as CSV and VCD:
# - Transitional storage on count[2] (a change every 4 cycles) with "Record data
#   discontinuities" ticked: the stored samples lie 4 cycles apart;
# - the same with the box unticked: the capture records no discontinuity, and the exports
#   number and time the samples one after another, as the Data tab shows them;
# - segmented acquisition, 4 segments of 64 samples: each segment starts some cycles after the
#   one before ends.
# The CSV's time of each sample is its real cycle from the trigger's (the captured count says
# which), its "cycles left out" column gives the gap before a sample, the VCD changes at the
# same times with the values of the CSV, a comment and x over each gap, and the listing has a
# marker line before each sample after a gap or at a segment's start.
# brimlow runs it with --regtest --exit-after-script: an error here ends the run with exit code 1.

source [file join [file dirname [info script]] .. common setup_copies.tcl]

set temp [expr {[info exists ::env(TMPDIR)] ? $::env(TMPDIR) : "/tmp"}]
set folder [file join [file normalize $temp] "brimlow gaps [pid]"]
file delete -force $folder
file mkdir $folder
set copy [file join $folder demo.lmx]

# count[7:0] in lumi_1's data and trigger lists; count[2] ticked in the Transitional column.
proc count_rows {trigger} {
    set rows "<row name=\"count\" kind=\"1\" gtype=\"5\"/>\n"
    for {set b 7} {$b >= 0} {incr b -1} {
        set kind [expr {$b == 0 ? 4 : 3}]
        append rows "<row name=\"count\[$b\]\" kind=\"$kind\" type=\"16\""
        if {$trigger && $b == 2} {
            append rows { transitional="1"}
        }
        append rows "/>\n"
    }
    return $rows
}
set text [read_file $::env(RURU_DEMO_SETUP)]
set text [replace_first $text "<row name=\"dp|valid\" type=\"16\"/>\n" "<row name=\"dp|valid\" type=\"16\"/>\n[count_rows 0]"]
set text [replace_first $text "<row name=\"dp|valid\" type=\"16\" cond=\"1\"/>\n" "<row name=\"dp|valid\" type=\"16\" cond=\"1\"/>\n[count_rows 1]"]
write_file $copy $text
file copy [file join [file dirname $::env(RURU_DEMO_SETUP)] demo.sif] [file join $folder demo.sif]
brimlow::test::process_events
open_setup $copy
click {Scan Chain}

proc lumi_1 {} {
    expect "instance lumi_1" [brimlow::test::select lumi_1 RURU_INSTANCE_WIDGET] 1
    click lumi_1
    click Setup
    expect "lock mode" [brimlow::test::choose {Allow all changes}] 1
    brimlow::test::process_events
}

# A setup changed since the compile in what needs one: Run asks to recompile (yes) and to make
# the saved setup the project's (no); the device is then programmed with it and lumi_1 run.
# "Record data discontinuities" needs no compile: Run captures at once.
proc compile_and_capture {what compile} {
    if {$compile} {
        brimlow::test::answers 6 6 7
        click Run
        expect "$what: the questions to recompile and save" [brimlow::test::answers] 0
        click {Program Device}
    }
    click Run
    expect "$what captured" [brimlow::test::run_until_idle] 0
}

proc export_as {file format} {
    click Data
    expect "focus on the node list" [brimlow::test::focus RURU_VIEW] 1
    brimlow::test::arm [list brimlow::test::fill {File name:} $file {Export format:} $format]
    expect "File > Export" [brimlow::test::action 144] 1
    brimlow::test::process_events
}

# The CSV as a list of rows, each a dict of its fields by header.
proc csv_rows {file} {
    set lines [split [string map [list \r ""] [read_file $file]] \n]
    set header [split [lindex $lines 0] ,]
    set rows {}
    foreach line [lrange $lines 1 end] {
        if {$line ne ""} {
            set row [dict create]
            foreach name $header field [split $line ,] {
                dict set row $name $field
            }
            lappend rows $row
        }
    }
    return [list $header $rows]
}

# The VCD: the code of lumi_1's count bus, the value changes of that code as a list of time and
# value, and the comments of the value section with their times.
proc vcd_read {file} {
    set code ""
    set changes {}
    set comments {}
    set time 0
    set body 0
    set tokens [regexp -all -inline {\S+} [read_file $file]]
    for {set i 0} {$i < [llength $tokens]} {incr i} {
        set t [lindex $tokens $i]
        if {!$body} {
            if {$t eq {$var} && [lindex $tokens [expr {$i + 4}]] eq "count"} {
                set code [lindex $tokens [expr {$i + 3}]]
            } elseif {$t eq {$enddefinitions}} {
                set body 1
            }
            continue
        }
        if {$t eq {$comment}} {
            set words {}
            while {[lindex $tokens [incr i]] ne {$end}} {
                lappend words [lindex $tokens $i]
            }
            lappend comments [list $time [join $words]]
        } elseif {[string index $t 0] eq "#"} {
            set time [string range $t 1 end]
        } elseif {[string index $t 0] eq "b"} {
            if {[lindex $tokens [incr i]] eq $code} {
                lappend changes [list $time [string range $t 1 end]]
            }
        }
    }
    expect "the VCD's count bus" [expr {$code ne ""}] 1
    return [list $changes $comments]
}
# The value at a time: the last change at or before it.
proc vcd_at {changes time} {
    set value ""
    foreach change $changes {
        if {[lindex $change 0] > $time} {
            break
        }
        set value [lindex $change 1]
    }
    return $value
}

# The listing's lines after its "sample" label.
proc listing_lines {file} {
    set lines [split [read_file $file] \n]
    return [lrange $lines [expr {[lsearch -exact $lines sample] + 2}] end]
}

proc cycles_text {n} {
    return [expr {$n == 1 ? "1 cycle left out" : "$n cycles left out"}]
}

# Captures lumi_1 and checks the exports and the listing; `segment` is the segment size (0 for
# none), `marked` whether the capture records its discontinuities. Answers the gaps seen.
proc check {what segment marked {compile 1}} {
    global folder
    compile_and_capture $what $compile
    set base [file join $folder capture]
    export_as $base {Comma Separated Values - (*.csv)}
    export_as $base {Value Change Dump - (*.vcd)}
    set list [file join $folder list.txt]
    ruru_show_list_view -filename $list

    lassign [csv_rows $base.csv] header rows
    expect "$what: samples" [llength $rows] 256
    expect "$what: the CSV's columns follow the rows" [lrange $header 0 1] [list sample {time (s)}]
    set gap_column [expr {[lsearch -exact $header {cycles left out}] >= 0}]
    expect "$what: a column of the cycles left out" $gap_column $marked
    expect "$what: a column of the segments" [expr {[lsearch -exact $header segment] >= 0}] [expr {$segment > 0}]
    lassign [vcd_read $base.vcd] changes comments
    set lines [listing_lines $list]

    # Each kept sample's time against the one before: the cycles between them are what the
    # captured count says, and what the CSV says was left out; the VCD has the CSV's value at
    # that time and x in the gap; the listing a marker line before it. A segment's start is
    # marked even where no cycle lies between.
    set gaps 0
    set before ""
    set first_time [dict get [lindex $rows 0] {time (s)}]
    set line 0
    set markers 0
    set index -1
    foreach row $rows {
        incr index
        set n [dict get $row sample]
        set time [dict get $row {time (s)}]
        set count [dict get $row count]
        set left_out [expr {$gap_column ? [dict get $row {cycles left out}] : ""}]
        if {$segment > 0} {
            expect "$what: sample $n's segment" [dict get $row segment] [expr {$index / $segment}]
        }
        # The listing's line of the sample, after the marker line of a gap.
        set listed [lindex $lines $line]
        if {[string match "-- *" $listed]} {
            incr markers
            set marker $listed
            set listed [lindex $lines [incr line]]
        } else {
            set marker ""
        }
        incr line
        set number [expr {$segment > 0 ? "[expr {$index / $segment}]/[expr {$index % $segment}]" : $n}]
        expect "$what: the listing's line of sample $n" [lindex $listed 0] $number
        set vcd_time [expr {$time - $first_time}]
        if {$count ne ""} {
            expect "$what: the VCD's count at sample $n" [vcd_at $changes $vcd_time] $count
        }
        if {$before ne "" && $count ne ""} {
            lassign $before n0 time0 count0
            set step [expr {$time - $time0}]
            if {$marked} {
                expect "$what: cycles from sample $n0 to $n, as the counter says" \
                    [expr {$step % 256}] [expr {(("0b$count") - ("0b$count0")) % 256}]
            }
            set starts [expr {$segment > 0 && $index % $segment == 0}]
            if {$marked && ($step > 1 || $starts)} {
                incr gaps
                expect "$what: cycles left out before sample $n" $left_out [expr {$step - 1}]
                set text [cycles_text [expr {$step - 1}]]
                if {$starts} {
                    set text "segment [expr {$index / $segment}], $text"
                }
                expect "$what: the listing's marker before sample $n" $marker "-- $text"
                set at [expr {$step > 1 ? $time0 - $first_time + 1 : $vcd_time}]
                expect "$what: the VCD's comment before sample $n" [lsearch -exact $comments [list $at $text]] [expr {$gaps - 1}]
                if {$step > 1} {
                    expect "$what: the VCD's x in the gap before sample $n" [vcd_at $changes [expr {$vcd_time - 1}]] x
                }
            } else {
                expect "$what: the step to sample $n" $step 1
                if {$gap_column} {
                    expect "$what: no cycles left out before sample $n" $left_out ""
                }
                expect "$what: no marker before sample $n" $marker ""
            }
        }
        if {$count ne ""} {
            set before [list $n $time $count]
        }
    }
    expect "$what: the listing's markers" $markers [expr {$marked ? $gaps : 0}]
    expect "$what: the VCD's comments" [llength $comments] [expr {$marked ? $gaps : 0}]
    expect_no_failure $what
    return $gaps
}

# Transitional on count[2], discontinuities recorded: after the trigger every sample is 4 cycles
# after the one before.
lumi_1
expect "storage qualifier Transitional" [brimlow::test::choose Transitional] 1
click {Record data discontinuities}
set gaps [check "Transitional, recorded" 0 1]
expect "Transitional: gaps" [expr {$gaps >= 127}] 1

# Unticked, the capture knows no gap: the samples follow each other in every output.
lumi_1
click {Record data discontinuities}
set gaps [check "Transitional, not recorded" 0 0 0]

# Segmented, 4 segments of 64 samples: Continuous within a segment, a gap at each segment's
# start.
lumi_1
click {Segmented:}
expect "4 segments" [brimlow::test::choose {4  64 sample segments}] 1
set gaps [check "Segmented" 64 1]
expect "Segmented: gaps" $gaps 3

save $copy
file delete -force $folder
