# What the brimlow scripts that check lumi_1's exported capture share: the rows of its tabs and
# its captured bits read from a saved copy, each export read back, and the check of an export's
# columns against the rows and the bits. Sourced after setup_copies.tcl.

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
# The rows of lumi_1's signal set (the Data tab) or trigger (the Setup tab), as a list of
# nodes and groups: a name alone for a node, a list of the group's name and members for a
# group.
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
# name, and each that bears a wire's name holding that wire's bits. A wire captured that no
# node row shows has a column of its own after them, under its name (the listing's key says
# why after it), holding its bits.
proc check_columns {what names rows bits depth value_of} {
    set shown {}
    set nodes {}
    foreach row $rows {
        if {[llength $row] == 1} {
            lappend shown [list node [lindex $row 0]]
            lappend nodes [lindex $row 0]
        } else {
            lappend shown [list group {*}[lrange $row 1 end]]
            foreach member [lrange $row 1 end] {
                lappend shown [list node $member]
                lappend nodes $member
            }
        }
    }
    set hidden [lmap wire [dict keys $bits] {expr {$wire in $nodes ? [continue] : $wire}}]
    expect "$what: a column for each row and each wire not shown" [llength $names] \
        [expr {[llength $shown] + [llength $hidden]}]
    expect "$what: no name twice" [llength [lsort -unique $names]] [llength $names]
    foreach item $shown name [lrange $names 0 [llength $shown]-1] {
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
    set rest [lrange $names [llength $shown] end]
    foreach wire $hidden {
        set c -1
        foreach name $rest {
            if {$name eq $wire || [string first "$wire (captured but not shown: " $name] == 0} {
                set c [lsearch -exact $rest $name]
            }
        }
        if {$c < 0} {
            error "$what: no column of $wire, which no row shows, among \"$rest\""
        }
        incr c [llength $shown]
        for {set s 0} {$s < $depth} {incr s 7} {
            expect "$what: the wire $wire, not shown, at sample $s" [{*}$value_of $c $s 1] \
                [string index [dict get $bits $wire] $s]
        }
    }
}

proc export_as {file format} {
    expect "focus on the node list" [brimlow::test::focus RURU_VIEW] 1
    brimlow::test::arm [list brimlow::test::fill {File name:} $file {Export format:} $format]
    expect "File > Export" [brimlow::test::action 144] 1
    brimlow::test::process_events
}

# Each reader gives back the file's column names and what its value procedure below reads.

# CSV: the columns after sample and time.
proc csv_read {file} {
    set lines [lmap line [split [string map [list \r ""] [read_file $file]] \n] {split $line ,}]
    return [list [lrange [lindex $lines 0] 2 end] $lines]
}
proc csv_value {c s width} {
    return [lindex $::export 1 [expr {$s + 1}] [expr {$c + 2}]]
}
# Table: the columns after sample and time; each value starts where its name starts in the
# heading (names may hold blanks, values do not).
proc table_read {file} {
    set heading ""
    set samples {}
    foreach line [split [read_file $file] \n] {
        if {[string match "# sample*" $line]} {
            set heading $line
        } elseif {$line ne "" && [string index $line 0] ne "#"} {
            lappend samples [regexp -all -inline {\S+} $line]
            if {[llength $samples] == 1} {
                set starts [lmap pair [regexp -all -inline -indices {\S+} $line] {lindex $pair 0}]
            }
        }
    }
    set names {}
    set starts [lrange $starts 2 end]
    foreach start $starts end [concat [lrange $starts 1 end] [list [string length $heading]]] {
        lappend names [string trim [string range $heading $start [expr {$end - 1}]]]
    }
    return [list $names $samples]
}
proc table_value {c s width} {
    return [lindex $::export 1 $s [expr {$c + 2}]]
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
    return [list [lmap var $vars {lindex $var 0}] $vars $changes $time]
}
proc vcd_value {c s width} {
    lassign $::export - vars changes end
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
    set text [lindex $::export 1 $s $c]
    if {[string index $text end] eq "h"} {
        set text [format %0${width}b [expr {"0x[string range $text 0 end-1]"}]]
    }
    return $text
}

# Writes lumi_1's capture in every output a user has (File > Export as CSV, Table and VCD, and
# the listing) as BASE.csv, BASE.tbl, BASE.vcd and BASE.txt; answers {format file} per output.
proc write_every_output {base} {
    click Data
    export_as $base {Comma Separated Values - (*.csv)}
    export_as $base {Table File - (*.tbl)}
    export_as $base {Value Change Dump - (*.vcd)}
    ruru_show_list_view -filename $base.txt
    return [list csv $base.csv table $base.tbl vcd $base.vcd listing $base.txt]
}
# Checks every output written by write_every_output against the Data tab's rows and the bits.
proc check_every_output {what outputs rows bits depth} {
    foreach {format file} $outputs {
        set ::export [${format}_read $file]
        check_columns "$what, $format" [lindex $::export 0] $rows $bits $depth ${format}_value
    }
}
