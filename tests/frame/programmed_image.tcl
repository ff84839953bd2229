# brimlow on a copy of the example: the device captures with what it was programmed with. WAY
# (the environment's PROGRAMMED_WAY) says what the user changes once the device is programmed:
#   flow      lumi_0 runs repeatedly in "Allow all changes"; a flow is typed into its
#             State-Based Trigger Flow tab
#   node      lumi_1 runs repeatedly in "Allow all changes"; ruru_add_node adds irq
#   power_up  lumi_1's power-up condition of dp|valid, High when programmed, is set to Low;
#             later Duplicate Trigger copies the normal condition into it
#   runtime   lumi_0's comparison value, configurable at runtime, is changed in the locked mode
# No capture shows a node, a flow or a condition the device was not given; a power-up trigger
# changed since the programming says the device needs programming again, and a runtime value
# reaches the device at the next Run without a compile. brimlow runs it with --regtest
# --exit-after-script: an error here ends the run with exit code 1, naming every problem found.

source [file join [file dirname [info script]] .. common setup_copies.tcl]

set problems {}
proc expect {what got want} {
    if {$got ne $want} {
        lappend ::problems "$what: got \"$got\", expected \"$want\""
    }
}
proc finish {} {
    expect_no_failure $::env(PROGRAMMED_WAY)
    if {[llength $::problems] > 0} {
        error [join $::problems \n]
    }
}

# The instance's part of a saved setup.
proc instance_text {file name} {
    set text [read_file $file]
    set from [string first "<instance name=\"$name\"" $text]
    if {$from < 0} {
        error "no instance $name in $file"
    }
    return [string range $text $from [string first </instance> $text $from]]
}

# The captures of the instance that the saved setup holds, oldest first: each {trigger power_up
# wires}, wires a dict of wire name -> its samples as a string of bits, sample 0 first.
proc captures {file name} {
    set text [instance_text $file $name]
    set logs {}
    set at 0
    while {[set at [string first "<log " $text $at]] >= 0} {
        set head_end [string first > $text $at]
        set head [string range $text $at $head_end]
        if {[string index $head end-1] eq "/"} {
            set at $head_end
            continue
        }
        set end [string first </log> $text $at]
        set trigger -1
        regexp { trigger="(-?[0-9]+)"} $head -> trigger
        set wires [dict create]
        foreach {- wire data} [regexp -all -inline {<wire name="([^"]*)">([^<]*)</wire>} [string range $text $head_end $end]] {
            binary scan [binary decode base64 $data] b* bits
            dict set wires $wire $bits
        }
        if {[dict size $wires] > 0} {
            lappend logs [list $trigger [regexp { power_up="1"} $head] $wires]
        }
        set at $end
    }
    return $logs
}

# A wire's bit at the capture's trigger sample.
proc at_trigger {capture wire} {
    lassign $capture trigger - wires
    if {![dict exists $wires $wire]} {
        return "no $wire"
    }
    return [string index [dict get $wires $wire] $trigger]
}

# The trigger cycle of a capture of lumi_0: ctrl|timer counts the cycles.
proc trigger_cycle {capture} {
    set value 0
    for {set b 7} {$b >= 0} {incr b -1} {
        set value [expr {2 * $value + [at_trigger $capture "ctrl|timer\[$b\]"]}]
    }
    return $value
}

# Each capture is the first one: the same wires, samples and trigger.
proc expect_all_alike {what logs} {
    expect "$what: captures" [expr {[llength $logs] >= 2}] 1
    set first [lindex $logs 0]
    set k 0
    foreach log $logs {
        if {$log ne $first} {
            lappend ::problems "$what: capture $k of [llength $logs] differs from the first"
            return
        }
        incr k
    }
}

proc instance {name} {
    if {![brimlow::test::select $name RURU_INSTANCE_WIDGET]} {
        error "no $name in the instance manager"
    }
    brimlow::test::process_events
}

proc status_line {} {
    foreach text {{Ready to acquire} {Program the device to continue} {Compile the project to continue}
                  {Acquisition in progress}} {
        if {$text in [brimlow::test::labels]} {
            return $text
        }
    }
    return "none of the status texts: [brimlow::test::labels]"
}

# Run Repeatedly on the instance until captures come in; then the change; then the run goes on
# for a while and is stopped if it still runs.
proc run_repeatedly_with {name change} {
    instance $name
    click {Run Repeatedly}
    if {[brimlow::test::run_until_idle 400] != 1} {
        error "Run Repeatedly of $name does not run on"
    }
    uplevel 1 $change
    if {[brimlow::test::run_until_idle 400] > 0} {
        instance $name
        click Stop
        brimlow::test::run_until_idle
    }
}

# Compiled with Processing > Start Compilation and programmed with Program Device.
proc compile_and_program {copy} {
    save $copy
    click {Start Compilation}
    brimlow::test::process_events
    click {Scan Chain}
    click {Program Device}
    brimlow::test::process_events
}

set folder [open_example_copy "programmed [string map {_ { }} $::env(PROGRAMMED_WAY)]"]
set copy [file join $folder demo.lmx]

switch -- $::env(PROGRAMMED_WAY) {
    flow {
        set flow [regexp -inline {<attr k="state_machine_flow_expression" v="[^"]*"/>} [instance_text $copy lumi_0]]
        click {Scan Chain}
        click {Program Device}
        click lumi_0
        expect "lock mode" [brimlow::test::choose {Allow all changes}] 1
        run_repeatedly_with lumi_0 {
            # ST1 triggers on condition1 instead of going to ST2.
            click {State-Based Trigger Flow}
            expect "a click on goto" [brimlow::test::click_text RURU_STATE_TEXT_EDIT goto] 1
            brimlow::test::type "trigger;\nelse\n"
        }
        save $copy
        expect "the flow the setup holds" \
            [regexp -inline {<attr k="state_machine_flow_expression" v="[^"]*"/>} [instance_text $copy lumi_0]] $flow
        expect_all_alike "lumi_0" [captures $copy lumi_0]
    }
    node {
        click {Scan Chain}
        click {Program Device}
        click lumi_1
        expect "lock mode" [brimlow::test::choose {Allow all changes}] 1
        run_repeatedly_with lumi_1 {
            expect "ruru_add_node refused" [catch {ruru_add_node -filename $copy -nodename irq}] 1
        }
        save $copy
        expect "irq in the setup" [regexp {<row name="irq"} [instance_text $copy lumi_1]] 0
        set logs [captures $copy lumi_1]
        foreach log $logs {
            if {[dict exists [lindex $log 2] irq]} {
                lappend problems "a capture of [llength $logs] holds irq"
                break
            }
        }
        expect_all_alike "lumi_1" $logs
    }
    power_up {
        # The power-up trigger of lumi_1 on dp|valid High, compiled and programmed.
        click lumi_1
        expect "lock mode" [brimlow::test::choose {Allow all changes}] 1
        instance lumi_1
        expect "Enable Power-Up Trigger" [brimlow::test::action 236] 1
        brimlow::test::process_events
        click Setup
        # The power-up condition of dp|valid.
        proc power_up_condition {condition} {
            expect "the condition menu" [brimlow::test::context RURU_VIEW 456 170] 1
            expect $condition [brimlow::test::click $condition] 1
            brimlow::test::process_events
        }
        power_up_condition High
        compile_and_program $copy
        expect "programmed" [status_line] {Ready to acquire}

        # Then Low: the device still holds High, and says so.
        power_up_condition Low
        save $copy
        expect "the power-up condition saved" [regexp {<row name="dp\|valid" [^>]*pcond="0"} [instance_text $copy lumi_1]] 1
        expect "changed since the programming" [status_line] {Program the device to continue}
        # Run asks first; No runs what the device holds: the power-up capture triggers on High.
        set told [llength [brimlow::test::messages]]
        brimlow::test::answers 7
        instance lumi_1
        click Run
        expect "the question before the run" [brimlow::test::answers] 0
        expect "run" [brimlow::test::run_until_idle] 0
        save $copy
        set logs [captures $copy lumi_1]
        expect "captures of the first run" [llength $logs] 2
        expect "the power-up capture first" [lindex $logs 0 1] 1
        expect "dp|valid at the power-up trigger" [at_trigger [lindex $logs 0] dp|valid] 1
        expect "dp|valid at the trigger" [at_trigger [lindex $logs 1] dp|valid] 1

        # Programmed again: ready, and the power-up capture triggers on Low.
        click {Program Device}
        brimlow::test::process_events
        expect "programmed again" [status_line] {Ready to acquire}
        instance lumi_1
        click Run
        expect "run again" [brimlow::test::run_until_idle] 0
        save $copy
        set logs [lrange [captures $copy lumi_1] 2 end]
        expect "captures of the run after the programming" [llength $logs] 2
        expect "the power-up capture first again" [lindex $logs 0 1] 1
        expect "dp|valid at the new power-up trigger" [at_trigger [lindex $logs 0] dp|valid] 0

        # Edit > Duplicate Trigger on lumi_1 copies its condition, High, into the power-up trigger.
        instance lumi_1
        expect "Duplicate Trigger" [brimlow::test::action 235] 1
        brimlow::test::process_events
        save $copy
        expect "the power-up condition copied" [regexp {<row name="dp\|valid" [^>]*pcond="1"} [instance_text $copy lumi_1]] 1
        expect "a copy into the power-up trigger" [status_line] {Program the device to continue}
    }
    runtime {
        # lumi_0 counts "wait" from cycle 0 on, a cycle a step, and triggers at 70 (after its 64
        # samples before the trigger).
        set flow {state ST1:&#10;  if (wait == 70)&#10;    trigger;&#10;  else&#10;    increment wait;&#10;&#10;state ST2:&#10;  trigger;&#10;}
        set text [read_file $copy]
        regexp {<attr k="state_machine_flow_expression" v="([^"]*)"/>} $text -> shipped
        write_file $copy [replace_first $text $shipped $flow]
        open_setup $copy
        click lumi_0
        expect "lock mode" [brimlow::test::choose {Allow all changes}] 1
        click {State-Based Trigger Flow}
        click {Comparison values}
        compile_and_program $copy
        expect "programmed" [status_line] {Ready to acquire}
        instance lumi_0
        click Run
        expect "run" [brimlow::test::run_until_idle] 0
        save $copy
        expect "the compiled value's trigger cycle" [trigger_cycle [lindex [captures $copy lumi_0] end]] 70

        # In the locked mode the user clicks the underlined 70 and enters 90.
        click Setup
        expect "locked" [brimlow::test::choose {Allow trigger condition changes only}] 1
        click {State-Based Trigger Flow}
        brimlow::test::arm {brimlow::test::fill Value: 90}
        expect "the value clicked" [brimlow::test::click_text RURU_STATE_TEXT_EDIT 70] 1
        expect "the value dialog answered" [brimlow::test::armed_error] ""
        save $copy
        expect "the new value in the setup" [regexp {wait == 90} [instance_text $copy lumi_0]] 1
        expect "after the change" [status_line] {Ready to acquire}
        set told [llength [brimlow::test::messages]]
        instance lumi_0
        click Run
        expect "run with the new value" [brimlow::test::run_until_idle] 0
        expect "nothing asked or said" [lrange [brimlow::test::messages] $told end] {}
        save $copy
        expect "the new value's trigger cycle" [trigger_cycle [lindex [captures $copy lumi_0] end]] 90
    }
}
finish
file delete -force $folder
