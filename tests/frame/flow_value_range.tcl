# brimlow on a copy of the example: lumi_0's flow "if (wait == 5) trigger; else increment wait;"
# (counter wait of 8 bits) with "Comparison values" configurable at run time, compiled and
# programmed. A click on the underlined 5 opens the value dialog, which takes only what wait holds:
# 300 in "Allow all changes" and 256 in the locked mode are refused naming the range, the flow
# and the status stay as they were; 255 is taken and the capture triggers there. A value wait
# cannot hold that reaches the setup another way (the saved file) reads "Correct the setup to
# continue", never "Ready to acquire", and Run refuses it. During Run Repeatedly a click on the
# value is refused as every edit is then, saying why. brimlow runs it with --regtest
# --exit-after-script: an error here ends the run with exit code 1.

source [file join [file dirname [info script]] .. common setup_copies.tcl]

# Every problem found is named at the end.
set problems {}
proc expect {what got want} {
    if {$got ne $want} {
        lappend ::problems "$what: got \"$got\", expected \"$want\""
    }
}

proc status_line {} {
    foreach text {{Ready to acquire} {Program the device to continue} {Compile the project to continue}
                  {Correct the setup to continue} {Acquisition in progress}} {
        if {$text in [brimlow::test::labels]} {
            return $text
        }
    }
    return "none of the status texts: [brimlow::test::labels]"
}
proc instance_text {file name} {
    set text [read_file $file]
    set from [string first "<instance name=\"$name\"" $text]
    return [string range $text $from [string first </instance> $text $from]]
}
# The cycle lumi_0's last capture in the saved setup triggered at: ctrl|timer counts the cycles.
proc trigger_cycle {file} {
    set text [instance_text $file lumi_0]
    set at [string last "<log " $text]
    regexp { trigger="(-?[0-9]+)"} [string range $text $at [string first > $text $at]] -> trigger
    set value 0
    for {set b 7} {$b >= 0} {incr b -1} {
        if {![regexp "<wire name=\"ctrl\\|timer\\\[$b\\\]\">(\[^<\]*)</wire>" [string range $text $at end] -> data]} {
            return "no ctrl|timer\[$b\]"
        }
        binary scan [binary decode base64 $data] b* bits
        set value [expr {2 * $value + [string index $bits $trigger]}]
    }
    return $value
}
proc flow_value {file} {
    if {![regexp {wait == ([0-9]+)} [instance_text $file lumi_0] -> value]} {
        return none
    }
    return $value
}
# The messages shown since `from`, their texts.
proc told_since {from} {
    set texts {}
    foreach message [lrange [brimlow::test::messages] $from end] {
        lappend texts [lindex $message 2]
    }
    return $texts
}
# The value dialog opened by a click on the underlined value, `value` typed and OK pressed; the
# dialog's error, empty when it took the value.
proc enter_value {shown value} {
    brimlow::test::arm [list brimlow::test::fill Value: $value]
    expect "the value $shown clicked" [brimlow::test::click_text RURU_STATE_TEXT_EDIT $shown] 1
    set error [brimlow::test::armed_error]
    brimlow::test::failures -clear
    return $error
}

set folder [open_example_copy "flow value range"]
set copy [file join $folder demo.lmx]
set flow {state ST1:&#10;  if (wait == 5)&#10;    trigger;&#10;  else&#10;    increment wait;&#10;&#10;state ST2:&#10;  trigger;&#10;}
set text [read_file $copy]
regexp {<attr k="state_machine_flow_expression" v="([^"]*)"/>} $text -> shipped
write_file $copy [replace_first $text $shipped $flow]
open_setup $copy
click lumi_0
expect "lock mode" [brimlow::test::choose {Allow all changes}] 1
click {State-Based Trigger Flow}
click {Comparison values}
save $copy
click {Start Compilation}
click {Scan Chain}
click {Program Device}
expect "programmed" [status_line] {Ready to acquire}

# Every change allowed: 300 refused, naming the range.
set refusal "Value must be from 0 to 255 for counter 'wait'"
click {State-Based Trigger Flow}
set error [enter_value 5 300]
expect "300 refused, naming the range" [string match "*refused OK and stayed open: $refusal" $error] 1
save $copy
expect "the value after 300" [flow_value $copy] 5
expect "the status after 300" [status_line] {Ready to acquire}

# Locked: 256 refused the same way; 255 taken, and the capture triggers at it.
click Setup
expect "locked" [brimlow::test::choose {Allow trigger condition changes only}] 1
click {State-Based Trigger Flow}
set error [enter_value [flow_value $copy] 256]
expect "256 refused, naming the range" [string match "*refused OK and stayed open: $refusal" $error] 1
save $copy
expect "the value after 256" [flow_value $copy] 5
expect "the status after 256" [status_line] {Ready to acquire}
expect "255 taken" [enter_value [flow_value $copy] 255] ""
save $copy
expect "the value after 255" [flow_value $copy] 255
expect "the status after 255" [status_line] {Ready to acquire}
set told [llength [brimlow::test::messages]]
brimlow::test::select lumi_0 RURU_INSTANCE_WIDGET
click Run
expect "run with 255" [brimlow::test::run_until_idle] 0
expect "nothing said at the run with 255" [told_since $told] {}
save $copy
# wait counts a cycle a step from cycle 0 on.
expect "the trigger cycle with 255" [trigger_cycle $copy] 255

# During Run Repeatedly the click is refused, and the user is told why.
brimlow::test::select lumi_0 RURU_INSTANCE_WIDGET
click {Run Repeatedly}
expect "Run Repeatedly runs on" [brimlow::test::run_until_idle 300] 1
click lumi_0
click {State-Based Trigger Flow}
set told [llength [brimlow::test::messages]]
expect "the value clicked while acquiring" [brimlow::test::click_text RURU_STATE_TEXT_EDIT [flow_value $copy]] 1
expect "the click while acquiring" [told_since $told] \
    [list {Cannot perform action -- Lumiscope Logic Analyzer data acquisition is in progress}]
brimlow::test::select lumi_0 RURU_INSTANCE_WIDGET
click Stop
brimlow::test::run_until_idle
save $copy

# A value wait cannot hold, in the saved file: not ready, and Run refuses it.
write_file $copy [regsub {wait == [0-9]+} [read_file $copy] {wait == 256}]
open_setup $copy
expect "the value in the file" [flow_value $copy] 256
expect "the status with 256 in the file" [status_line] {Correct the setup to continue}
set told [llength [brimlow::test::messages]]
brimlow::test::select lumi_0 RURU_INSTANCE_WIDGET
click Run
brimlow::test::run_until_idle
set said [told_since $told]
expect "Run refuses 256" [string match "*expected a value from 0 to 255 for counter 'wait'*" $said] 1
expect_no_failure "flow values"
if {[llength $problems] > 0} {
    error [join $problems \n]
}
file delete -force $folder
