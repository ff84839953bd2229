# brimlow on a copy of the example: lumi_1 in state-based flow control, its flow
#     state ST1: if (condition3) trigger; else if (condition1) start_store;
#                else if (condition2) stop_store;
# with ctrl|busy Rising (condition1) and Falling (condition2) and irq High (condition3), captured
# under the "State-based" storage qualifier and then under Start/Stop on the same edges of
# ctrl|busy. Each capture, exported through File > Export as CSV, holds at every sample the
# design's values of the cycle an independent reading of the example design gives: the flow
# starts and stops storing from the acquisition's first cycle (as the Start/Stop qualifier
# does), so the samples before the trigger hold the windows of ctrl|busy before it. brimlow runs
# it with --regtest --exit-after-script: an error here ends the run with exit code 1.

source [file join [file dirname [info script]] .. common setup_copies.tcl]

# --- The example design, read independently of the host (examples/demo.bdsn) ----------------
# ctrl|state runs IDLE 4 cycles, LOAD 1, RUN 8, DONE 2, over and over; ctrl|busy is its RUN,
# irq its DONE a cycle later; dp|valid is a clock of period 4; dp|sum counts by 0x101 from 0,
# count by 1 from 0. Every node is 0 before cycle 0.
proc state_at {t} {
    set p [expr {$t % 15}]
    if {$p < 4} { return IDLE }
    if {$p < 5} { return LOAD }
    if {$p < 13} { return RUN }
    return DONE
}
proc design_bit {name t} {
    if {$t < 0} {
        return 0
    }
    switch -regexp -matchvar m -- $name {
        {^ctrl\|busy$} { return [expr {[state_at $t] eq "RUN"}] }
        {^irq$} { return [expr {$t >= 1 && [state_at [expr {$t - 1}]] eq "DONE"}] }
        {^dp\|valid$} { return [expr {($t / 2) & 1}] }
        {^dp\|sum\[([0-9]+)\]$} { return [expr {(($t * 0x101) >> [lindex $m 1]) & 1}] }
        {^count\[([0-9]+)\]$} { return [expr {($t >> [lindex $m 1]) & 1}] }
    }
    error "the model lacks $name"
}
proc rises {name t} {
    expr {[design_bit $name [expr {$t - 1}]] == 0 && [design_bit $name $t] == 1}
}
proc falls {name t} {
    expr {[design_bit $name [expr {$t - 1}]] == 1 && [design_bit $name $t] == 0}
}

# What each storing decides at cycle t, asked for t = 0, 1, 2, ... in turn.
# The flow: a cycle is stored when storing was on at its start; start_store and stop_store take
# effect at its end. Storing starts off, as the flow has a start_store.
set flow_storing 0
proc flow_stores {t} {
    global flow_storing
    set stored $flow_storing
    if {[design_bit irq $t]} {
        # trigger: no storing action
    } elseif {[rises ctrl|busy $t]} {
        set flow_storing 1
    } elseif {[falls ctrl|busy $t]} {
        set flow_storing 0
    }
    return $stored
}
# Start/Stop: from a cycle where the start condition holds to the next where the stop condition
# holds, both stored.
set window_open 0
proc window_stores {t} {
    global window_open
    set stored [expr {($t > 0 && $window_open) || [rises ctrl|busy $t]}]
    set window_open [expr {$stored && ![falls ctrl|busy $t]}]
    return $stored
}

set DEPTH 256
set PRE 128  ;# the center position's pre-trigger samples

# The cycle of each sample (-1: nothing stored): the trigger at the first cycle from PRE on
# where irq is high, at sample PRE; the last PRE stored cycles before it; the stored cycles
# after it.
proc expected_cycles {stores} {
    global DEPTH PRE
    set trigger $PRE
    while {![design_bit irq $trigger]} {
        incr trigger
    }
    set before {}
    for {set t 0} {$t < $trigger} {incr t} {
        if {[$stores $t]} {
            lappend before $t
        }
    }
    $stores $trigger
    set cycles [lrepeat $DEPTH -1]
    set s [expr {$PRE - 1}]
    foreach t [lreverse $before] {
        if {$s < 0} {
            break
        }
        lset cycles $s $t
        incr s -1
    }
    lset cycles $PRE $trigger
    set s [expr {$PRE + 1}]
    for {set t [expr {$trigger + 1}]} {$s < $DEPTH} {incr t} {
        if {[$stores $t]} {
            lset cycles $s $t
            incr s
        }
    }
    return $cycles
}

# --- The copy --------------------------------------------------------------------------------
set folder [open_example_copy "flow stores"]
set copy [file join $folder demo.lmx]

set count_rows "<row name=\"count\" kind=\"1\" gtype=\"5\"/>\n"
set count_trigger_rows $count_rows
for {set b 7} {$b >= 0} {incr b -1} {
    set kind [expr {$b == 0 ? 4 : 3}]
    append count_rows "<row name=\"count\[$b\]\" kind=\"$kind\" type=\"16\"/>\n"
    append count_trigger_rows "<row name=\"count\[$b\]\" kind=\"$kind\" type=\"16\" cond=\"XXX\"/>\n"
}
set flow "state ST1:&#10;  if (condition3)&#10;    trigger;&#10;  else if (condition1)&#10;    start_store;&#10;  else if (condition2)&#10;    stop_store;&#10;"
set text [read_file $copy]
# lumi_1's trigger as shipped, whatever check of the compile it holds.
regexp {<trigger name="trig_1" levels="1" position="1" sq="0" flow="0"[^>]*>} $text shipped_trigger
set text [replace_first $text \
    "<row name=\"dp|valid\" type=\"16\"/>\n    $shipped_trigger" \
    "<row name=\"dp|valid\" type=\"16\"/>\n$count_rows<row name=\"ctrl|busy\" type=\"16\"/>\n<row name=\"irq\" type=\"16\"/>\n<trigger name=\"trig_1\" levels=\"3\" position=\"1\" sq=\"4\" flow=\"1\">"]
set text [replace_first $text \
    "<row name=\"dp|valid\" type=\"16\" cond=\"1\"/>\n    </trigger>" \
    "<row name=\"dp|valid\" type=\"16\" cond=\"XXX\"/>\n$count_trigger_rows<row name=\"ctrl|busy\" type=\"16\" sq_input=\"1\" cond=\"RFX\" sqcond=\"XRF\"/>\n<row name=\"irq\" type=\"16\" cond=\"XX1\"/>\n<flow><attr k=\"state_machine_flow_expression\" v=\"$flow\"/></flow>\n</trigger>"]
write_file $copy $text
open_setup $copy
click {Scan Chain}

# lumi_1 saved, compiled (Run's question: yes), programmed and run; its capture exported as CSV
# and checked sample by sample.
proc capture {what stores} {
    global folder copy DEPTH PRE
    expect "instance lumi_1" [brimlow::test::select lumi_1 RURU_INSTANCE_WIDGET] 1
    brimlow::test::process_events
    save $copy
    brimlow::test::answers 6
    click Run
    click {Program Device}
    expect "$what: the question to recompile" [brimlow::test::answers] 0
    expect "instance lumi_1" [brimlow::test::select lumi_1 RURU_INSTANCE_WIDGET] 1
    click Run
    expect "$what captured" [brimlow::test::run_until_idle] 0
    expect_no_failure $what

    click lumi_1
    click Data
    expect "focus on the node list" [brimlow::test::focus RURU_VIEW] 1
    set csv [file join $folder capture.csv]
    brimlow::test::arm [list brimlow::test::fill {File name:} $csv {Export format:} {Comma Separated Values - (*.csv)}]
    expect "File > Export" [brimlow::test::action 144] 1
    brimlow::test::process_events
    expect_no_failure "$what: export"

    set lines [split [string trim [string map [list \r ""] [read_file $csv]]] \n]
    set header [split [lindex $lines 0] ,]
    set rows [lrange $lines 1 end]
    expect "$what: samples exported" [llength $rows] $DEPTH
    set cycles [expected_cycles $stores]
    set checked 0
    set stored 0
    for {set s 0} {$s < $DEPTH} {incr s} {
        set fields [split [lindex $rows $s] ,]
        expect "$what: the number of sample $s" [lindex $fields 0] [expr {$s - $PRE}]
        set t [lindex $cycles $s]
        if {$t >= 0} {
            incr stored
        }
        foreach name $header field $fields {
            if {![regexp {^(ctrl\|busy|irq|dp\|valid|dp\|sum\[[0-9]+\]|count\[[0-9]+\])$} $name]} {
                continue
            }
            set want [expr {$t < 0 ? "" : [design_bit $name $t]}]
            if {$field ne $want} {
                error "$what: $name at sample $s (cycle $t): got \"$field\", expected \"$want\""
            }
            incr checked
        }
    }
    # Every bit of the 15 single-bit rows, each sample.
    expect "$what: the values checked" $checked [expr {15 * $DEPTH}]
    return $stored
}

click lumi_1
expect "lock mode" [brimlow::test::choose {Allow all changes}] 1
brimlow::test::process_events
# The flow starts storing at the first rise of ctrl|busy (cycle 5), from the next cycle on, and
# stops at its fall, stored: cycles 6 to 13 of each 15. irq first rises from cycle 128 on at 134.
set stored [capture "State-based" flow_stores]
expect "State-based: the samples stored" $stored [expr {72 + 1 + 127}]

# The same edges as Start/Stop conditions of ctrl|busy: cycles 5 to 13 of each 15.
click lumi_1
click Setup
expect "storage qualifier Start/Stop" [brimlow::test::choose Start/Stop] 1
brimlow::test::process_events
set stored [capture "Start/Stop" window_stores]
expect "Start/Stop: the samples stored" $stored [expr {81 + 1 + 127}]

save $copy
file delete -force $folder
