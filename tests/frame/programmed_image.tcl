# brimlow on a copy of the example: the device captures with what it was programmed with. WAY
# (the environment's PROGRAMMED_WAY) says what the user changes once the device is programmed:
#   flow      lumi_0 runs repeatedly in "Allow all changes"; a flow is typed into its
#             State-Based Trigger Flow tab
#   node      lumi_1 runs repeatedly in "Allow all changes"; ruru_add_node adds irq
#   power_up  lumi_1's power-up condition of dp|valid, High when programmed, is set to Low;
#             later Duplicate Trigger copies the normal condition into it
#   runtime   lumi_0's comparison value, configurable at runtime, is changed in the locked mode
#   storage_enable  lumi_1 stores under the Conditional qualifier where ctrl|busy is High
#             (ctrl|start's condition High, its Storage Enable off); ctrl|start's Storage Enable
#             is ticked in "Allow all changes"
#   storage_advanced  the same lumi_1; the qualifier's condition is switched to Advanced with
#             nothing drawn
#   drawing   the example as shipped reads ready once programmed; then lumi_1 triggers on its
#             advanced condition 'dp|valid'; a Logical Not is inserted before the node on its
#             canvas, and the setup is not saved
#   drawing_value  lumi_1 triggers where count[1:0] equals a value configurable at runtime, 3;
#             the value is set to 0 in the object's properties on the canvas, not saved
# No capture shows a node, a flow or a condition the device was not given; a power-up trigger,
# a storage setting or a drawing changed since the programming says the device needs programming
# again, and a runtime value reaches the device at the next Run without a compile. The storage cases
# are checked sample by sample against the example design computed here. brimlow runs it with --regtest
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
# wires valid}, wires a dict of wire name -> its samples as a string of bits, sample 0 first,
# valid which samples hold data ("" for all).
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
        # The samples that hold data, as bits; "" when every sample does.
        set valid ""
        if {[regexp {<valid>([^<]*)</valid>} [string range $text $head_end $end] -> data]} {
            binary scan [binary decode base64 $data] b* valid
        }
        if {[dict size $wires] > 0} {
            lappend logs [list $trigger [regexp { power_up="1"} $head] $wires $valid]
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
    if {[brimlow::test::run_until_captured 1] < 1 || [brimlow::test::run_until_idle 0] != 1} {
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


# The example design, computed on its own from demo.bdsn: ctrl|state stays IDLE 4, LOAD 1, RUN 8
# and DONE 2 cycles in turn, ctrl|busy is its RUN; ctrl|start repeats 0 1 0 0; dp|valid is a
# clock of period 4, high in the second half; count counts the cycles from 0.
proc design_bit {node t} {
    if {$t < 0} {
        return 0
    }
    switch -glob -- $node {
        ctrl|busy {return [expr {$t % 15 >= 5 && $t % 15 <= 12}]}
        ctrl|start {return [expr {$t % 4 == 1}]}
        dp|valid {return [expr {$t % 4 >= 2}]}
        count* {
            regexp {\[([0-9]+)\]} $node -> bit
            return [expr {($t >> $bit) & 1}]
        }
    }
    error "the example's $node is not computed here"
}

# lumi_1 of the example as the storage cases have it: the Conditional qualifier, ctrl|busy
# storage-enabled with condition High, ctrl|start with condition High but not storage-enabled,
# count[9:0] to read back each sample's cycle.
proc storage_copy {copy} {
    set text [read_file $::env(RURU_DEMO_SETUP)]
    regexp {<trigger name="trig_1" levels="1" position="1" sq="0" flow="0"[^>]*>} $text trigger
    set text [replace_first $text $trigger {<trigger name="trig_1" levels="1" position="1" sq="1" flow="0">}]
    set rows "<row name=\"ctrl|busy\" type=\"16\"/>\n<row name=\"ctrl|start\" type=\"4\"/>\n"
    set trigger_rows "<row name=\"ctrl|busy\" type=\"16\" sq_input=\"1\" sqcond=\"1\"/>\n"
    append trigger_rows "<row name=\"ctrl|start\" type=\"4\" sqcond=\"1\"/>\n"
    for {set b 9} {$b >= 0} {incr b -1} {
        append rows "<row name=\"count\[$b\]\" type=\"16\"/>\n"
        append trigger_rows "<row name=\"count\[$b\]\" type=\"16\"/>\n"
    }
    set text [replace_first $text "<row name=\"dp|valid\" type=\"16\"/>\n" "<row name=\"dp|valid\" type=\"16\"/>\n$rows"]
    set text [replace_first $text "<row name=\"dp|valid\" type=\"16\" cond=\"1\"/>\n" \
                  "<row name=\"dp|valid\" type=\"16\" cond=\"1\"/>\n$trigger_rows"]
    write_file $copy $text
}

# The cycles lumi_1's samples hold (depth 256, 128 before the trigger) when the qualifier stores
# the cycles for which `stores` (a command given the cycle) answers 1: the trigger where dp|valid
# is first high from cycle 128 on, at sample 128; the last 128 cycles stored before it; the
# cycles stored after it. -1 for a sample nothing was stored in.
proc expected_cycles {stores} {
    set trigger 128
    while {![design_bit dp|valid $trigger]} {
        incr trigger
    }
    set before {}
    for {set t 0} {$t < $trigger} {incr t} {
        if {[{*}$stores $t]} {
            lappend before $t
        }
    }
    set before [lrange $before end-127 end]
    set cycles [lrepeat [expr {128 - [llength $before]}] -1]
    lappend cycles {*}$before $trigger
    for {set t [expr {$trigger + 1}]} {[llength $cycles] < 256} {incr t} {
        if {[{*}$stores $t]} {
            lappend cycles $t
        }
    }
    return [lrange $cycles end-255 end]
}
proc busy_alone {t} {
    design_bit ctrl|busy $t
}
proc busy_and_start {t} {
    expr {[design_bit ctrl|busy $t] && [design_bit ctrl|start $t]}
}
proc every_cycle {t} {
    return 1
}

# The capture holds, sample by sample, the cycles expected: each wire the design's value there,
# and no data where nothing was stored. Answers the samples stored.
proc expect_samples {what capture cycles} {
    lassign $capture trigger - wires valid
    expect "$what: the trigger sample" $trigger 128
    set stored 0
    for {set s 0} {$s < 256} {incr s} {
        set t [lindex $cycles $s]
        set kept [expr {$valid eq "" ? 1 : [string index $valid $s]}]
        if {$kept != ($t >= 0)} {
            lappend ::problems "$what: sample $s holds data $kept, expected [expr {$t >= 0}] (cycle $t)"
            return $stored
        }
        if {$t < 0} {
            continue
        }
        incr stored
        foreach node {ctrl|busy ctrl|start dp|valid count[9] count[8] count[7] count[6] count[5] count[4]
                      count[3] count[2] count[1] count[0]} {
            if {![dict exists $wires $node]} {
                lappend ::problems "$what: no $node captured"
                return $stored
            }
            if {[string index [dict get $wires $node] $s] != [design_bit $node $t]} {
                lappend ::problems "$what: $node at sample $s is not the design's at cycle $t"
                return $stored
            }
        }
    }
    return $stored
}

# lumi_1 run once; its capture from the saved setup.
proc run_lumi_1 {copy what} {
    instance lumi_1
    click Run
    expect "$what: run" [brimlow::test::run_until_idle] 0
    save $copy
    return [lindex [captures $copy lumi_1] end]
}

# The storage case: the copy compiled, programmed and captured by ctrl|busy alone; then the
# change. Either the status leaves "Ready to acquire", Run asks to recompile and the capture
# of the setup compiled and programmed again stores what `stores` says, or the next capture
# does so without a compile.
proc storage_case {copy change stores count} {
    storage_copy $copy
    open_setup $copy
    click lumi_1
    expect "lock mode" [brimlow::test::choose {Allow all changes}] 1
    compile_and_program $copy
    expect "programmed" [status_line] {Ready to acquire}
    set stored [expect_samples "by ctrl|busy" [run_lumi_1 $copy "by ctrl|busy"] [expected_cycles busy_alone]]
    expect "samples stored by ctrl|busy" $stored 197

    uplevel 1 $change
    brimlow::test::process_events
    if {[status_line] eq {Ready to acquire}} {
        # Taken at run time, the next capture would show it.
        set stored [expect_samples "run after the change" [run_lumi_1 $copy "after the change"] [expected_cycles $stores]]
        expect "samples stored after the change, without a compile" $stored $count
        return
    }
    set told [llength [brimlow::test::messages]]
    # The change was saved: Run asks only whether to recompile.
    brimlow::test::answers 6
    instance lumi_1
    click Run
    expect "the question to recompile" [brimlow::test::answers] 0
    expect "Run asks to recompile" [string match {The design has changed*} [lindex [brimlow::test::messages] $told 2]] 1
    click {Program Device}
    brimlow::test::process_events
    expect "programmed again" [status_line] {Ready to acquire}
    set stored [expect_samples "after the change" [run_lumi_1 $copy "after the change"] [expected_cycles $stores]]
    expect "samples stored after the change" $stored $count
}

# lumi_1 of the example triggering on the advanced condition `expression`, with count[9:0] to
# read back each sample's cycle.
proc drawing_copy {copy expression} {
    set text [read_file $::env(RURU_DEMO_SETUP)]
    set rows ""
    for {set b 9} {$b >= 0} {incr b -1} {
        append rows "<row name=\"count\[$b\]\" type=\"16\"/>\n"
    }
    set text [replace_first $text "<row name=\"dp|valid\" type=\"16\"/>\n" "<row name=\"dp|valid\" type=\"16\"/>\n$rows"]
    set text [replace_first $text "<row name=\"dp|valid\" type=\"16\" cond=\"1\"/>\n" \
                  "<row name=\"dp|valid\" type=\"16\" cond=\"1\"/>\n$rows<level index=\"0\" basic=\"0\" expression=\"$expression\"/>\n"]
    write_file $copy $text
}
proc dp_valid {t} {
    design_bit dp|valid $t
}
proc not_dp_valid {t} {
    expr {![design_bit dp|valid $t]}
}
# count[1:0] of the design at cycle t is `value`.
proc count_low {value t} {
    expr {$t % 4 == $value}
}

# The capture triggered at the first cycle from 128 on where `holds` (a command given the cycle)
# answers 1, at sample 128, every cycle stored: each sample's dp|valid and count[9:0] are the
# design's at its cycle.
proc expect_trigger {what capture holds} {
    lassign $capture trigger - wires valid
    expect "$what: the trigger sample" $trigger 128
    expect "$what: every sample holds data" [string first 0 $valid] -1
    set at 128
    while {![{*}$holds $at]} {
        incr at
    }
    for {set s 0} {$s < 256} {incr s} {
        set t [expr {$at - 128 + $s}]
        foreach node {dp|valid count[9] count[8] count[7] count[6] count[5] count[4] count[3] count[2] count[1]
                      count[0]} {
            if {![dict exists $wires $node]} {
                lappend ::problems "$what: no $node captured"
                return
            }
            if {[string index [dict get $wires $node] $s] != [design_bit $node $t]} {
                lappend ::problems "$what: $node at sample $s is not the design's at cycle $t\
                    (the trigger expected at cycle $at)"
                return
            }
        }
    }
}

# The drawing case: lumi_1 on `expression`, compiled, programmed and captured where `before`
# holds; then, in "Allow all changes" and without a save, the object at (x, y) of the canvas is
# selected with a click and `action` (Insert, Properties) is chosen, its dialog filled by
# `fill`. With `compile` the status leaves "Ready to acquire", Run asks to recompile and the
# capture of the device compiled and programmed again triggers where `after` holds; without,
# the status stays, Run asks nothing and the next capture triggers where `after` holds.
proc drawing_case {copy expression before x y action fill compile after} {
    drawing_copy $copy $expression
    open_setup $copy
    click lumi_1
    expect "lock mode" [brimlow::test::choose {Allow all changes}] 1
    compile_and_program $copy
    expect "programmed" [status_line] {Ready to acquire}
    expect_trigger "as programmed" [run_lumi_1 $copy "as programmed"] $before

    click {Advanced Trigger 1}
    expect "the object selected" [brimlow::test::click_at RURU_OBJECT_WIDGET $x $y] 1
    brimlow::test::arm $fill
    expect "the object's dialog" [brimlow::test::action $action] 1
    expect "the dialog filled" [brimlow::test::armed_error] ""
    brimlow::test::process_events
    set told [llength [brimlow::test::messages]]
    instance lumi_1
    set status [status_line]
    expect "the status after the change" $status \
        [expr {$compile ? {Compile the project to continue} : {Ready to acquire}}]
    if {$status eq {Ready to acquire}} {
        click Run
        expect "run" [brimlow::test::run_until_idle] 0
        expect "nothing asked or said" [lrange [brimlow::test::messages] $told end] {}
    } else {
        # Yes to recompile, Yes to save the change first, No to making the setup the project's.
        brimlow::test::answers 6 6 7
        click Run
        expect "the questions to recompile and save" [brimlow::test::answers] 0
        expect "Run asks to recompile" \
            [string match {The design has changed*} [lindex [brimlow::test::messages] $told 2]] 1
        click {Program Device}
        brimlow::test::process_events
        expect "programmed again" [status_line] {Ready to acquire}
        instance lumi_1
        click Run
        expect "run after the compile" [brimlow::test::run_until_idle] 0
    }
    save $copy
    expect_trigger "after the change" [lindex [captures $copy lumi_1] end] $after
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
    storage_enable {
        storage_case $copy {
            # A right click on ctrl|start's row in the Setup tab, then Storage Enable.
            click Setup
            expect "focus on the node list" [brimlow::test::focus RURU_VIEW] 1
            expect "the node menu" [brimlow::test::context RURU_VIEW 105 210] 1
            expect "Storage Enable" [brimlow::test::action 317] 1
            brimlow::test::process_events
            save $copy
            expect "ctrl|start storage-enabled" \
                [regexp {<row name="ctrl\|start" [^>]*sq_input="1"} [instance_text $copy lumi_1]] 1
        } busy_and_start 146
    }
    storage_advanced {
        storage_case $copy {
            click Setup
            ruru_switch_to_advanced_view -combobox_type 0
            save $copy
            expect "the qualifier's condition advanced" \
                [regexp {<sq_level index="0" basic="0"} [instance_text $copy lumi_1]] 1
        } every_cycle 256
    }
    drawing {
        # The example as shipped, opened and programmed: its drawings are the ones it was
        # compiled with (lumi_0's storage qualifier is advanced with nothing drawn).
        click {Scan Chain}
        click {Program Device}
        foreach name {lumi_0 lumi_1} {
            instance $name
            expect "the example's $name programmed" [status_line] {Ready to acquire}
        }
        # A Logical Not inserted between the node object and the Result.
        drawing_case $copy {'dp|valid'} dp_valid 382 165 12 {
            brimlow::test::choose {Logical Operator}
            brimlow::test::click Parameters
            brimlow::test::fill Setting: {Logical Not}
        } 1 not_dp_valid
    }
    drawing_value {
        # The objects named as the canvas names them; the bus value object's value, configurable
        # at runtime, set from 3 to 0.
        drawing_case $copy \
            {'comparison_0':(compare('bus_value_0':(variable(3)),==,'bus_0':({'count[1]','count[0]'}),vc,uc))} \
            {count_low 3} 317 150 15 {
                brimlow::test::click Parameters
                brimlow::test::fill Setting: 0
            } 0 {count_low 0}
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
