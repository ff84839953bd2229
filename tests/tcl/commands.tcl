# brimlow opened the example setup named on its command line, with the example design as the
# open project, in the regression-test mode. The script drives the editor with the package's
# commands as an automated GUI test does: it adds nodes by name and by location, sets a trigger
# condition, runs an acquisition and exports it as a Value Change Dump file, then runs every
# chain of commands that fills the editor's dialogs twice, with the Data tab showing sample
# numbers and then times, and checks what each step did, with a pause after each so that no
# step passes by the timing of the next. A table of bad calls checks the error of each and
# clears the failures it recorded. No internal error, no failure and no open dialog may be
# left, and only the commands that act inside a dialog may have answered "1".

source [file join [file dirname [info script]] lib.tcl]

# Every ruru_ command answers through a wrapper that keeps its name and result; the armed
# commands that run inside dialogs go through it too.
namespace eval ::ruru_real {}
set ::results {}
foreach command [info commands ruru_*] {
    rename ::$command ::ruru_real::$command
    proc ::$command args [string map [list @ $command] {
        set result [::ruru_real::@ {*}$args]
        lappend ::results [list @ $result]
        return $result
    }]
}

set demo [file normalize $::env(RURU_DEMO_SETUP)]
expect "the example setup" [file normalize [brimlow::test::file]] $demo
set work [scratch_folder ruru_commands]
# The example stays as shipped: the script works on a copy from here on.
set setup [file join $work commands.lmx]
saved
settle

# ---- Nodes, a trigger condition, an acquisition and its export ----
expect "instance tab" [brimlow::test::click lumi_1] 1
expect "lock mode" [brimlow::test::choose {Allow all changes}] 1
settle
ruru_add_node -filename $setup -nodename count\[0\]
ruru_do_locate -schema [list -file $setup -nodes {ctrl|busy noise}]
set text [instance_text lumi_1]
foreach node {count[0] ctrl|busy noise} {
    expect_in "added node" "<row name=\"$node\"" $text
}

expect "focus on the node list" [brimlow::test::focus RURU_VIEW] 1
# A right click on the trigger condition of count[0] (level 1), then Rising Edge.
expect "condition menu" [brimlow::test::context RURU_VIEW 422 192] 1
expect "Rising Edge" [brimlow::test::action 326 5] 1
settle
expect_in "the trigger condition" {<row name="count[0]" type="16" cond="R"/>} [instance_text lumi_1]

# The instance runs on the simulated chain: its device scanned, the setup compiled (the run
# asks first) and programmed.
expect "instance lumi_1" [brimlow::test::select lumi_1 RURU_INSTANCE_WIDGET] 1
expect "scan" [brimlow::test::click {Scan Chain}] 1
settle
brimlow::test::answers 6
expect "run to compile" [brimlow::test::click Run] 1
settle
set sif [file join $work commands.sif]
expect "the programming file" [file exists $sif] 1
brimlow::test::arm [list brimlow::test::fill {File name:} $sif]
expect "programming file dialog" [brimlow::test::click {Browse for the programming file}] 1
expect "program" [brimlow::test::click {Program Device}] 1
settle
expect "run" [brimlow::test::click Run] 1
# The capture ends when the target is done: a time-out only a hung run reaches.
set until [expr {[clock milliseconds] + 300000}]
while {[string first "<log name=" [instance_text lumi_1]] < 0 && [clock milliseconds] < $until} {
    brimlow::test::run_until_idle
    after 20
    settle
}
set text [instance_text lumi_1]
expect_in "the captured log" "<log name=" $text
regexp {<log name="([^"]*)"} $text -> log_name

# The capture in the Data tab, exported as a Value Change Dump file through File > Export.
expect "Data tab" [brimlow::test::click Data] 1
settle
set vcd [file join $work capture.vcd]
brimlow::test::arm [list brimlow::test::fill {File name:} $vcd {Export format:} {Value Change Dump - (*.vcd)}]
expect "File > Export" [brimlow::test::action 144] 1
settle
expect "the export" [file exists $vcd] 1
set dump [read_file $vcd]
expect_in "the dump's variables" {$var} $dump
expect_in "the dump's signal" {count[0]} $dump

# ---- The chains of dialog commands ----
# Every step is followed by a pause longer than any arming waits for its dialog, so that a step
# whose dialog did not open cannot pass because the next step armed in time; no failure may be
# recorded by then.
# The mnemonic tables of the setup as a dict: table name -> its symbols in order.
proc tables {} {
    set text [saved]
    set start [string first "<mnemonics>" $text]
    set text [string range $text $start [string first "</mnemonics>" $text $start]]
    set result [dict create]
    foreach table [lrange [split [string map [list "<table " \x01] $text] \x01] 1 end] {
        regexp {^name="([^"]*)"} $table -> name
        dict set result $name [lmap {-> symbol} [regexp -all -inline {symbol="([^"]*)"} $table] {set symbol}]
    }
    return $result
}

proc entries {table} {
    return [dict get [tables] $table]
}

# The time bars of lumi_1 as the setup keeps them: their samples.
proc timebars {} {
    regexp {<value name="timebars">([^<]*)</value>} [instance_text lumi_1] -> samples
    return [expr {[info exists samples] ? $samples : ""}]
}

proc questions {} {
    return [llength [lsearch -all -index 0 [brimlow::test::messages] YN]]
}

# A table of the example's kind whose tables have other names, for an import without questions.
set tables2 [file join $work tables2.lmx]
set channel [open $tables2 w]
puts -nonewline $channel [string map {{"timer : } {"timer2 : } {"data : } {"data2 : } {"sum : } {"sum2 : }} \
                              [read_file $::env(RURU_DEMO_TABLES)]]
close $channel

# Pass 1 runs with the Data tab showing sample numbers, pass 2 with it showing times (pass 1's
# time units chain turns them on). The canvas chains of pass 1 work on lumi_1's condition, those
# of pass 2 on lumi_0's: each starts from a canvas holding only the level's result.
foreach {pass canvas_instance} {1 lumi_1 2 lumi_0} {
    # -- Mnemonic tables: new table, new entry, import, delete table, delete entry --
    # (from the node list: the canvas has no mnemonic table setup)
    expect "instance tab" [brimlow::test::click lumi_1] 1
    expect "Setup tab" [brimlow::test::click Setup] 1
    settle
    step ruru_on_mnemonic_dialog -action {add table} -table_name T$pass -table_width 8
    expect "new table T$pass" [dict get [tables] "T$pass : width = 8"] {}
    # The entry goes to the dialog's first table: 7 in hexadecimal (radix 0, or named as the
    # Radix list shows it, in any letter case), 110 in binary.
    set first [lindex [dict keys [tables]] 0]
    set hexadecimal [expr {$pass == 1 ? 0 : "hexaDECIMAL"}]
    step ruru_on_mnemonic_dialog -action {add entry} -entry_value 7 -entry_radix $hexadecimal -entry_mnemonic SEVEN$pass
    expect "new entry in $first" [expr {"SEVEN$pass" in [entries $first]}] 1
    regexp "symbol=\"SEVEN$pass\" pattern=\"(\[01\]*)\"" [saved] -> pattern
    expect "the entry's pattern" [string trimleft $pattern 0] 111
    step ruru_on_mnemonic_dialog -action {add entry} -entry_value 110 -entry_radix Binary -entry_mnemonic SIX$pass
    regexp "symbol=\"SIX$pass\" pattern=\"(\[01\]*)\"" [saved] -> pattern
    expect "the binary entry's pattern" [string trimleft $pattern 0] 110
    if {$pass == 1} {
        # Every table of the other setup; the one of the same name replaced, as the question allows.
        brimlow::test::answers 1
        step ruru_on_mnemonic_dialog -action {import file} -import_filename $::env(RURU_DEMO_TABLES)
        set imported {{timer : width = 8} {data : width = 4} {sum : width = 4}}
    } else {
        step ruru_on_mnemonic_dialog -action {import file} -import_filename $tables2
        set imported {{timer2 : width = 8} {data2 : width = 4} {sum2 : width = 4}}
    }
    foreach table $imported {
        expect_in "imported table" $table [dict keys [tables]]
    }
    expect "imported entries" [entries [lindex $imported 0]] {START ARMED LAST}
    # Delete table deletes the dialog's first table; delete entry then takes entry 1 of the
    # table that is first after it.
    set first [lindex [dict keys [tables]] 0]
    step ruru_on_mnemonic_dialog -action {delete table}
    expect "deleted table $first" [dict exists [tables] $first] 0
    set first [lindex [dict keys [tables]] 0]
    set before [entries $first]
    # By its row, or by its mnemonic in any letter case.
    set row [expr {$pass == 1 ? 1 : [string tolower [lindex $before 1]]}]
    step ruru_on_mnemonic_dialog -action {delete entry} -entry_row $row
    expect "entry 1 of $first deleted" [entries $first] [lreplace $before 1 1]

    # -- Time bar and time units in the Data tab of lumi_1 --
    expect "instance tab" [brimlow::test::click lumi_1] 1
    expect "Data tab" [brimlow::test::click Data] 1
    settle
    set bars [timebars]
    if {$pass == 1} {
        # Sample numbers: the sample number counts from the trigger (sample 128 of 256); the time
        # and its unit are not used.
        step ruru_on_insert_time_bar_dialog -time 20 -time_unit_index 3 -sample_number 5
        expect "the time bar at sample 5" [timebars] [concat $bars 133]
        # A sample period of 10 ns: times from now on.
        step ruru_on_time_units_dialog -time 10 -time_unit_index 3
        step ruru_on_insert_time_bar_dialog -time 20 -time_unit_index 3 -sample_number 99
        expect "the time bar 20 ns after the trigger" [timebars] [concat $bars 133 130]
    } else {
        # 5 ns a sample: 20 ns after the trigger is sample 132. The unit by the text its list
        # shows, in any letter case.
        step ruru_on_time_units_dialog -time 5 -time_unit_index NS
        step ruru_on_insert_time_bar_dialog -time 20 -time_unit_index ns -sample_number 99
        expect "the time bar 20 ns after the trigger" [timebars] [concat $bars 132]
    }

    # -- The advanced trigger canvas: properties by double click, context menu, keys, find --
    expect "instance tab" [brimlow::test::click $canvas_instance] 1
    # (lumi_1 allows them already)
    brimlow::test::choose {Allow all changes}
    expect "Setup tab" [brimlow::test::click Setup] 1
    settle
    step ruru_switch_to_advanced_view -combobox_type 3
    expect_in "advanced level" {<level index="0" basic="0"} [instance_text $canvas_instance]
    step ruru_test_advanced_focus_in
    expect "the level's result" [objects $canvas_instance] {{{} {Advanced Trigger Level Result} 0 {}}}
    # A double click on empty canvas inserts a free object where it was made, filled by the
    # properties dialog, also while another object is selected (the result, through its menu).
    step ruru_test_advanced_menu_actions -action properties -x_coord 503 -y_coord 160
    step ruru_on_property_dialog -x_coord 100 -y_coord 150
    set objects [objects $canvas_instance]
    expect "inserted object" [lrange [lindex $objects end] 1 3] {{Bus Value} 1 test}
    expect "a free object beside the result" [tree $canvas_instance] {result bus_value_0}
    expect "where the double click was made" [place_of $canvas_instance bus_value_0] {100 150}
    expect "the result let go" [lsearch -all -inline -index 2 $objects 1] {{bus_value_0 {Bus Value} 1 test}}
    # The result is where the menu opens: its properties, accepted as they are.
    step ruru_test_advanced_menu_actions -action properties -x_coord 503 -y_coord 160
    set objects [objects $canvas_instance]
    expect "properties accepted as they are" [lsearch -all -inline -index 2 $objects 1] \
        {{{} {Advanced Trigger Level Result} 1 {}}}
    # Alt+Enter opens the selected object's properties.
    step ruru_on_advanced_key_press -keyboard_key Enter -keyboard_modifier 3
    expect "Alt+Enter accepted as they are" [objects $canvas_instance] $objects
    # I inserts an object before the selected result, as its input, through the properties
    # dialog; the result stays the root.
    step ruru_on_advanced_key_press -keyboard_key I -keyboard_modifier 1
    set objects [objects $canvas_instance]
    expect "inserted detector" [count_type $objects {Edge & Level Detector}] 1
    expect "inserted detector selected" [lrange [lsearch -inline -index 1 $objects {Edge & Level Detector}] 2 3] {1 test}
    expect "the detector before the result" [tree $canvas_instance] {bus_value_0 result(detector_0)}
    # A double click on that object opens its properties, whatever was selected before (the
    # result again): the type becomes a bus value, the result stays as it was.
    step ruru_test_advanced_menu_actions -action properties -x_coord 503 -y_coord 160
    expect "the result selected" [lindex [lsearch -inline -index 2 [objects $canvas_instance] 1] 1] \
        {Advanced Trigger Level Result}
    step ruru_on_property_dialog {*}[point_on $canvas_instance detector_0]
    set changed [objects $canvas_instance]
    expect "objects after the double click on one" [llength $changed] [llength $objects]
    expect "no detector left" [count_type $changed {Edge & Level Detector}] 0
    expect "bus values" [count_type $changed {Bus Value}] 2
    expect "the result as it was" [lsearch -inline -index 1 $changed {Advanced Trigger Level Result}] \
        {{} {Advanced Trigger Level Result} 0 {}}
    expect "the double-clicked object selected" [lsearch -all -inline -index 2 $changed 1] {{bus_value_1 {Bus Value} 1 test}}
    # A Bus Value takes no input: Append there opens nothing and changes nothing.
    set before [tree $canvas_instance]
    expect "append on a bus value" [catch {ruru_test_advanced_menu_actions -action append {*}[point_on $canvas_instance bus_value_1]} got] 1
    expect "nothing to append to" $got {ruru_test_advanced_menu_actions: the object properties dialog did not open}
    pause
    expect "no failure recorded" [brimlow::test::failures] ""
    expect "the bus value keeps no input" [tree $canvas_instance] $before
    # The context menu's insert adds an object before the selected one; Append and A add an
    # input to the selected object.
    step ruru_test_advanced_menu_actions -action insert {*}[point_on $canvas_instance bus_value_1]
    set objects [objects $canvas_instance]
    expect "inserted by the menu" [count_type $objects {Edge & Level Detector}] 1
    expect "the inserted one is selected" [lindex [lsearch -inline -index 2 $objects 1] 1] {Edge & Level Detector}
    step ruru_test_advanced_menu_actions -action append {*}[point_on $canvas_instance detector_0]
    expect "appended detector" [count_type [objects $canvas_instance] {Edge & Level Detector}] 2
    step ruru_on_advanced_key_press -keyboard_key A -keyboard_modifier 1
    expect "A: a detector more" [count_type [objects $canvas_instance] {Edge & Level Detector}] 3
    # Find selects the first object that matches, without a question.
    set asked [questions]
    step ruru_find -direction 3 -find_string {Bus Value}
    set objects [objects $canvas_instance]
    set selected [lsearch -all -inline -index 2 $objects 1]
    expect "one found" [llength $selected] 1
    expect "a bus value found" [lindex $selected 0 1] {Bus Value}
    expect "no question" [questions] $asked
    # Nothing matches: one question whether to go on from the start (No), the selection stays.
    brimlow::test::answers 7
    step ruru_find -direction 2 -find_string nowhere
    expect "one question" [questions] [expr {$asked + 1}]
    expect "selection kept" [objects $canvas_instance] $objects
    # Each Yes searches again from the start and, finding nothing, asks again.
    brimlow::test::answers 6 6 7
    step ruru_find -direction 2 -find_string nowhere
    expect "a question per search" [questions] [expr {$asked + 4}]
    expect "selection kept after the searches" [objects $canvas_instance] $objects

    # -- Each action of the canvas's context menu on the object it opens on (insert, append
    # and properties above): the diagram after it --
    expect "the diagram" [tree $canvas_instance] {bus_value_0 result(detector_0(bus_value_1 detector_1(detector_2)))}
    # Collapse on detector_1 would hide detector_2, the object at fault ("Object does not have
    # enough inputs."): the canvas shows it again at once, so the error is never hidden.
    foreach {action target want} {
        {move up}   detector_1  {bus_value_0 result(detector_0(detector_1(detector_2) bus_value_1))}
        {move down} detector_1  {bus_value_0 result(detector_0(bus_value_1 detector_1(detector_2)))}
        collapse    detector_1 {bus_value_0 result(detector_0(bus_value_1 detector_1(detector_2)))}
        expand      detector_1 {bus_value_0 result(detector_0(bus_value_1 detector_1(detector_2)))}
        detach      detector_2 {bus_value_0 result(detector_0(bus_value_1 detector_1)) detector_2}
        remove      detector_2 {bus_value_0 result(detector_0(bus_value_1 detector_1))}
    } {
        step ruru_test_advanced_menu_actions -action $action {*}[point_on $canvas_instance $target]
        expect "$action on $target" [tree $canvas_instance] $want
    }
    # Arrange All Objects, from empty canvas: the free object joins the column of the roots.
    step ruru_test_advanced_menu_actions -action {arrange all objects} -x_coord 880 -y_coord 300
    expect "arranged" [tree $canvas_instance] {bus_value_0 result(detector_0(bus_value_1 detector_1))}
    set column [lindex [place_of $canvas_instance result] 0]
    expect "the free object arranged" [lindex [place_of $canvas_instance bus_value_0] 0] $column
}

# ---- Bad calls: each fails with its error, and what it recorded is cleared ----
# What an entry option takes of a table: its rows, or its mnemonics.
proc entry_choices {table} {
    set quoted [lmap symbol [entries $table] {string cat \" $symbol \"}]
    return "expected 0 to [expr {[llength $quoted] - 1}] or [join [lrange $quoted 0 end-1] {, }] or [lindex $quoted end]"
}
proc refused {line want {recorded {}}} {
    if {![catch {uplevel 1 $line} got]} {
        error "$line: no error"
    }
    expect $line $got $want
    pause
    set failures [brimlow::test::failures -clear]
    expect "failures of \"$line\"" [llength $failures] [llength $recorded]
    foreach failure $failures piece $recorded {
        expect_in "failure of \"$line\"" $piece $failure
    }
    expect "failures cleared" [brimlow::test::failures] ""
}

# The canvas of lumi_0 as pass 2 left it.
set objects [objects lumi_0]
refused {ruru_on_advanced_key_press -keyboard_key Enter -keyboard_modifier 1} \
    {ruru_on_advanced_key_press: the object properties dialog did not open}
refused {ruru_on_advanced_key_press -keyboard_key I -keyboard_modifier 2} \
    {ruru_on_advanced_key_press: the object properties dialog did not open}
# A right click on empty canvas selects nothing: properties and insert are disabled.
refused {ruru_test_advanced_menu_actions -action properties -x_coord 880 -y_coord 300} \
    {ruru_test_advanced_menu_actions: "properties" is disabled here}
refused {ruru_test_advanced_menu_actions -action insert -x_coord 880 -y_coord 300} \
    {ruru_test_advanced_menu_actions: "insert" is disabled here}
# An action the menu lacks is refused before the right click, naming the actions it has.
foreach action {delete copy Properties} {
    refused [list ruru_test_advanced_menu_actions -action $action -x_coord 880 -y_coord 300] \
        "ruru_test_advanced_menu_actions: no menu action \"$action\": expected \"arrange all objects\",\
 \"detach\", \"insert\", \"remove\", \"append\", \"move up\", \"move down\", \"expand\", \"collapse\" or \"properties\""
}
# A mouse cannot act outside the canvas: every step at a point refuses one outside it, naming
# the canvas's size, and arms nothing.
foreach {line point} {
    {ruru_on_property_dialog} {2147483647 2147483647}
    {ruru_on_property_dialog} {-1 10}
    {ruru_test_advanced_menu_actions -action properties} {10 -2147483648}
    {ruru_test_advanced_menu_actions -action {arrange all objects}} {100000 10}
} {
    lassign $point x y
    set line [concat $line -x_coord $x -y_coord $y]
    expect "$line refused" [catch $line got] 1
    set pattern [format {^%s: the point \(%s, %s\) is outside the canvas, which is (\d+) x (\d+) pixels: x from 0 to (\d+), y from 0 to (\d+)$} [lindex $line 0] $x $y]
    if {![regexp $pattern $got -> width height right bottom]} {
        error "$line: got \"$got\""
    }
    expect "$line: the canvas's last pixels" [list $right $bottom] [list [expr {$width - 1}] [expr {$height - 1}]]
    pause
    expect "failures of \"$line\"" [brimlow::test::failures] ""
}
expect "the canvas after the bad calls" [lsort [objects lumi_0]] [lsort [lmap o $objects {lreplace $o 2 2 0}]]

# Under "Allow trigger condition changes only" the steps change nothing the lock disables: the
# Basic/Advanced lists, and the object type list of the Object Properties dialog (the step
# fails, naming it, and the dialog is rejected).
expect "Setup tab" [brimlow::test::click Setup] 1
settle
expect "lock mode" [brimlow::test::choose {Allow trigger condition changes only}] 1
settle
set levels [regexp -all -inline {<(?:sq_)?level index="\d+" basic="\d"} [instance_text lumi_0]]
set objects [lmap o [objects lumi_0] {lreplace $o 2 2}]
refused {ruru_switch_to_advanced_view -combobox_type 4} \
    {ruru_switch_to_advanced_view: Cannot perform action -- the lock mode is "Allow trigger condition changes only"}
expect "advanced trigger tab" [brimlow::test::click {Advanced Trigger 1}] 1
settle
refused [list ruru_on_property_dialog {*}[point_on lumi_0 detector_0]] \
    {ruru_on_property_dialog: ruru_dlg_trigger_property_dialog: the Object type list is disabled} \
    {{armed command failed}}
expect "the levels under the lock" [regexp -all -inline {<(?:sq_)?level index="\d+" basic="\d"} [instance_text lumi_0]] $levels
expect "the objects under the lock" [lmap o [objects lumi_0] {lreplace $o 2 2}] $objects
expect "Setup tab" [brimlow::test::click Setup] 1
settle
expect "lock mode" [brimlow::test::choose {Allow all changes}] 1
settle

expect "instance tab" [brimlow::test::click lumi_1] 1
expect "Data tab" [brimlow::test::click Data] 1
settle
set bars [timebars]
refused {ruru_on_time_units_dialog -time {} -time_unit_index 3} \
    {ruru_on_time_units_dialog: ruru_dlg_trigger_time_units_dialog -time {} -time_unit_index 3: RURU_TIME_UNITS_DLG "Time Units" kept its OK disabled} \
    {{armed command left its dialog open}}
# A unit is the list's index or the text it shows: anything else is refused before the dialog
# opens, naming the choices; the dialog's own step refuses it too, inside the dialog.
set units {expected 0 to 5 or "s", "ms", "us", "ns", "ps" or "MHz"}
foreach unit {9 -1 nsx {} 0x3 { ns}} {
    refused [list ruru_on_time_units_dialog -time 10 -time_unit_index $unit] \
        "ruru_on_time_units_dialog: no time unit \"$unit\": $units"
}
foreach unit {9 nsx} {
    refused [list ruru_on_insert_time_bar_dialog -time 20 -time_unit_index $unit] \
        "ruru_on_insert_time_bar_dialog: no time unit \"$unit\": $units"
}
foreach unit {9 nsx {}} {
    expect "focus on the waveforms" [brimlow::test::focus RURU_VIEW] 1
    brimlow::test::arm [list ruru_dlg_trigger_time_units_dialog -time 10 -time_unit_index $unit]
    expect "View > Time Units" [brimlow::test::action 610] 1
    settle
    expect "the unit $unit inside the dialog" [brimlow::test::armed_error] \
        "ruru_dlg_trigger_time_units_dialog: no time unit \"$unit\": $units"
    brimlow::test::failures -clear
}
refused {ruru_on_insert_time_bar_dialog -time 2000 -time_unit_index 3} \
    {ruru_on_insert_time_bar_dialog: ruru_dlg_trigger_insert_time_bar_dialog: the Time field cannot take "2000": Enter a value between -640 and 640} \
    {{armed command failed}}
# fill too sets a field only with a text its validator takes whole.
foreach time {1,000 { 20} 1e abc} {
    expect "focus on the waveforms" [brimlow::test::focus RURU_VIEW] 1
    brimlow::test::arm [list brimlow::test::fill {Time:} $time]
    expect "View > Time Units" [brimlow::test::action 610] 1
    settle
    expect "fill of \"$time\"" [brimlow::test::armed_error] "the field labelled \"Time:\" cannot take \"$time\""
    brimlow::test::failures -clear
}
# Sample numbers again: samples outside the capture, texts that are no sample number.
expect "focus on the waveforms" [brimlow::test::focus RURU_VIEW] 1
expect "View > Sample Numbers" [brimlow::test::action 609] 1
foreach sample [list 200 1,000 { 20} 2e1 0x10 - "\u0661\u0662"] {
    refused [list ruru_on_insert_time_bar_dialog -sample_number $sample] \
        "ruru_on_insert_time_bar_dialog: ruru_dlg_trigger_insert_time_bar_dialog: the Sample number field cannot take \"$sample\": Enter a value between -128 and 128" \
        {{armed command failed}}
}
expect "no time bar from the bad calls" [timebars] $bars

set first [lindex [dict keys [tables]] 0]
set before [tables]
refused {ruru_on_mnemonic_dialog -action {delete entry} -entry_row 99} \
    "ruru_on_mnemonic_dialog: ruru_dlg_trigger_delete_entry: no entry \"99\": [entry_choices $first] (of the current table)" \
    {{armed command failed}}
expect "no entry deleted" [tables] $before

# ---- Texts and choices the dialogs would refuse; a zero entry ----
# Times again, of 5 ns samples: a time bar by time takes only a time the field takes, in the
# range of 128 samples either side of the trigger.
step ruru_on_time_units_dialog -time 5 -time_unit_index 3
set bars [timebars]
foreach time [list abc 12abc 1e999 0x10 1,000 { 20} 1e "\u0661\u0662"] {
    refused [list ruru_on_insert_time_bar_dialog -time $time -time_unit_index 3] \
        "ruru_on_insert_time_bar_dialog: ruru_dlg_trigger_insert_time_bar_dialog: the Time field cannot take \"$time\": Enter a value between -640 and 640" \
        {{armed command failed}}
}
expect "no time bar from the refused times" [timebars] $bars

# Mnemonic table actions the dialog does not have, rows that name no entry, a table name in use.
expect "Setup tab" [brimlow::test::click Setup] 1
settle
foreach action {{add tables} {} {Add table}} {
    refused [list ruru_on_mnemonic_dialog -action $action -table_name T9 -table_width 8] \
        "ruru_on_mnemonic_dialog: no mnemonic table action \"$action\": expected \"add table\", \"import file\", \"delete table\", \"add entry\" or \"delete entry\""
}
set first [lindex [dict keys [tables]] 0]
set before [tables]
foreach row {x9 {} -1} {
    refused [list ruru_on_mnemonic_dialog -action {delete entry} -entry_row $row] \
        "ruru_on_mnemonic_dialog: ruru_dlg_trigger_delete_entry: no entry \"$row\": [entry_choices $first] (of the current table)" \
        {{armed command failed}}
}
refused {ruru_on_mnemonic_dialog -action {delete entry}} \
    "ruru_on_mnemonic_dialog: ruru_dlg_trigger_delete_entry: no entry \"\": [entry_choices $first] (of the current table)" \
    {{armed command failed}}
expect "no entry deleted by a bad row" [tables] $before
step ruru_on_mnemonic_dialog -action {add table} -table_name T9 -table_width 8
set before [tables]
refused {ruru_on_mnemonic_dialog -action {add table} -table_name T9 -table_width 8} \
    {ruru_on_mnemonic_dialog: ruru_dlg_trigger_add_table_dialog: ruru_dlg_trigger_add_table_dialog_accept: mnemonic table "T9 : width = 8" already exists} \
    {{armed command failed} {armed command failed}}
expect "no table added twice" [tables] $before
# Zero is a value: the pattern of the table's width, every bit 0.
set first [lindex [dict keys [tables]] 0]
regexp {width = (\d+)$} $first -> width
step ruru_on_mnemonic_dialog -action {add entry} -entry_value 0 -entry_radix 0 -entry_mnemonic NOUGHT
expect "zero entry in $first" [expr {"NOUGHT" in [entries $first]}] 1
regexp {symbol="NOUGHT" pattern="([^"]*)"} [saved] -> pattern
expect "the zero entry's pattern" $pattern [string repeat 0 $width]
# Only a number of the radix is an entry: a value the field does not take fails, naming the
# field and the text, and adds nothing.
set before [tables]
set radixes {Hexadecimal {Unsigned Decimal} {Signed Decimal in Two's Complement}
    {Signed Decimal in Sign Magnitude} Octal Binary}
foreach {value radix} [list -0 5 +0 5 { 0} 5 1-1 5 -5 1 G 0 Z 5 2 5 9 4 1,000 1 - 2 1-1 3 "\u0661\u0662" 1] {
    refused [list ruru_on_mnemonic_dialog -action {add entry} -entry_value $value -entry_radix $radix -entry_mnemonic BAD] \
        "ruru_on_mnemonic_dialog: ruru_dlg_trigger_add_entry_dialog: ruru_dlg_trigger_add_entry_dialog_accept: the Value field cannot take \"$value\": it is no number in [lindex $radixes $radix]" \
        {{armed command failed} {armed command failed}}
}
expect "no entry from the refused values" [tables] $before
# A radix is the Radix list's index or the text it shows: anything else (none given, say) is
# refused before the dialog opens, naming the choices.
set radix_choices {expected 0 to 6 or "Hexadecimal", "Unsigned Decimal", "Signed Decimal in Two's Complement",\
 "Signed Decimal in Sign Magnitude", "Octal", "Binary" or "8-bit ASCII"}
foreach radix {Binaryx {} 7 Bin 0x5} {
    refused [list ruru_on_mnemonic_dialog -action {add entry} -entry_value 10 -entry_radix $radix -entry_mnemonic BAD] \
        "ruru_on_mnemonic_dialog: no radix \"$radix\": $radix_choices"
}
refused {ruru_on_mnemonic_dialog -action {add entry} -entry_value 10 -entry_mnemonic BAD} \
    "ruru_on_mnemonic_dialog: no radix \"\": $radix_choices"
expect "no entry from the refused radixes" [tables] $before
# A zero in a signed radix is one too.
step ruru_on_mnemonic_dialog -action {add entry} -entry_value -0 -entry_radix 2 -entry_mnemonic MINUS_NOUGHT
regexp {symbol="MINUS_NOUGHT" pattern="([^"]*)"} [saved] -> pattern
expect "the signed zero entry's pattern" $pattern [string repeat 0 $width]

# -table_name picks the table an entry goes into or is deleted from, and the table deleted: by
# the name the Table list shows or the one it was added with. A name no table has, one that two
# tables have, and an option the action does not use are refused, and nothing changes.
proc expected_one_of {names} {
    set quoted [lmap name $names {string cat \" $name \"}]
    if {[llength $quoted] == 1} {
        return "expected [lindex $quoted 0]"
    }
    return "expected [join [lrange $quoted 0 end-1] {, }] or [lindex $quoted end]"
}
step ruru_on_mnemonic_dialog -action {add table} -table_name picked -table_width 4
set first [lindex [dict keys [tables]] 0]
set first_entries [entries $first]
step ruru_on_mnemonic_dialog -action {add entry} -table_name picked -entry_value 6 -entry_radix 0 -entry_mnemonic SIX
step ruru_on_mnemonic_dialog -action {add entry} -table_name {picked : width = 4} -entry_value 5 -entry_radix 0 -entry_mnemonic FIVE
expect "entries of the named table" [entries {picked : width = 4}] {FIVE SIX}
expect "the first table's entries" [entries $first] $first_entries
step ruru_on_mnemonic_dialog -action {delete entry} -table_name picked -entry_row 1
expect "entry 1 of the named table deleted" [entries {picked : width = 4}] FIVE
step ruru_on_mnemonic_dialog -action {add table} -table_name twice -table_width 4
step ruru_on_mnemonic_dialog -action {add table} -table_name twice -table_width 8
set before [tables]
refused {ruru_on_mnemonic_dialog -action {add entry} -table_name nosuch -entry_value 1 -entry_radix 0 -entry_mnemonic ONE} \
    "ruru_on_mnemonic_dialog: ruru_dlg_trigger_add_entry_dialog: no mnemonic table \"nosuch\": [expected_one_of [dict keys $before]]" \
    {{armed command failed}}
refused {ruru_on_mnemonic_dialog -action {delete table} -table_name twice} \
    "ruru_on_mnemonic_dialog: ruru_dlg_trigger_delete_table: more than one mnemonic table is named \"twice\": [expected_one_of {{twice : width = 4} {twice : width = 8}}]" \
    {{armed command failed}}
foreach {line unused uses} {
    {-action {add entry} -table_width 4 -entry_value 1 -entry_radix 0 -entry_mnemonic ONE} -table_width
        {-table_name, -entry_value, -entry_radix and -entry_mnemonic}
    {-action {delete entry} -table_name picked -entry_row 0 -entry_value 1} -entry_value {-table_name and -entry_row}
    {-action {delete table} -table_name picked -table_width 4} -table_width -table_name
    {-action {import file} -table_name picked -import_filename none.lmx} -table_name -import_filename
    {-action {add table} -table_name T10 -table_width 8 -entry_mnemonic ONE} -entry_mnemonic {-table_name and -table_width}
} {
    set action [lindex $line 1]
    refused [list ruru_on_mnemonic_dialog {*}$line] \
        "ruru_on_mnemonic_dialog: the action \"$action\" does not use $unused: it uses $uses"
}
expect "nothing changed by the refused lines" [tables] $before
step ruru_on_mnemonic_dialog -action {delete table} -table_name {twice : width = 8}
step ruru_on_mnemonic_dialog -action {delete table} -table_name twice
step ruru_on_mnemonic_dialog -action {delete table} -table_name picked
expect "the named tables deleted, the first kept" [dict keys [tables]] [lrange [dict keys $before] 0 end-3]
expect "the first table's entries at the end" [entries $first] $first_entries
expect_in "what -long_help says of -table_name" {the table the entry goes into} \
    [::ruru_real::ruru_on_mnemonic_dialog -long_help]

# Find with nothing to find: Find Next is disabled. The find searches the canvas its tab shows.
expect "instance tab" [brimlow::test::click $canvas_instance] 1
expect "the canvas's tab" [brimlow::test::click {Advanced Trigger 1}] 1
settle
set asked [questions]
refused {ruru_find -direction 3 -find_string {}} \
    {ruru_find: ruru_dlg_trigger_find_dialog: the find dialog kept its Find Next disabled} \
    {{armed command failed}}
expect "no question from an empty find" [questions] $asked
expect "back to lumi_1" [brimlow::test::click lumi_1] 1
expect "Setup tab" [brimlow::test::click Setup] 1
settle

# Locations the host cannot read: a Tcl error, no internal error.
set errors [llength [brimlow::test::internal_errors]]
set mega [string repeat x 1048576]
foreach {schema reason} [list \
    x {location: option x needs a value} \
    {} {location: missing the source file (-file)} \
    {-file} {location: option -file needs a value} \
    "-file \{a" {unmatched open brace in list} \
    $mega "location: option $mega needs a value"] {
    refused [list ruru_do_locate -schema $schema] "ruru_do_locate: not a location: $reason"
}
expect "no internal error from bad locations" [llength [brimlow::test::internal_errors]] $errors

# An armed command waiting for its dialog is not replaced silently; an error left by an earlier
# dialog is not the next command's.
brimlow::test::arm {expr 1}
brimlow::test::arm {error {left behind}}
expect "the replaced arming" [brimlow::test::failures -clear] {{armed command replaced before a dialog took it: expr 1}}
expect "focus on the waveforms" [brimlow::test::focus RURU_VIEW] 1
expect "View > Time Units" [brimlow::test::action 610] 1
settle
brimlow::test::failures -clear
step ruru_check_locate_enable
expect "the earlier dialog's error" [brimlow::test::armed_error] {left behind}

# ---- The log, the list view, printing ----
brimlow::test::answers 6
step ruru_set_active -signal_set_name set_1 -trigger_name trig_1 -log_name $log_name
expect_in "the active log" "active_log=\"$log_name\"" [instance_text lumi_1]
set listing [file join $work listing.txt]
step ruru_show_list_view -filename $listing
expect "the list file" [file exists $listing] 1
expect_in "the list file's node" {count[0]} [read_file $listing]
set pdf [file join $work print.pdf]
expect "File > Print to a file" [brimlow::test::print $pdf] 1
file delete $pdf
step ruru_on_print_file
expect "printed" [file exists $pdf] 1

# ---- Setup tab: storage qualifier, undo and redo ----
expect "Setup tab" [brimlow::test::click Setup] 1
settle
step ruru_set_storage_qualifier -type Start/Stop
expect_in "storage qualifier" {sq="2"} [instance_text lumi_1]
step ruru_undo_view
expect_in "undone" {sq="0"} [instance_text lumi_1]
step ruru_redo_view
expect_in "redone" {sq="2"} [instance_text lumi_1]

# Bad calls of the manager's commands: refused by name, the saved setup as it was.
set before [instance_text lumi_1]
refused {ruru_set_storage_qualifier -type start/stop} \
    {ruru_set_storage_qualifier: no storage qualifier type "start/stop": expected Continuous, Conditional, Start/Stop, Transitional, State-based or Input port}
refused {ruru_set_active -signal_set_name set_9} \
    {ruru_set_active: no signal set "set_9" in instance "lumi_1": expected "set_1"}
refused {ruru_set_active -signal_set_name set_1 -trigger_name trig_9} \
    {ruru_set_active: no trigger "trig_9" in signal set "set_1": expected "trig_1"}
refused {ruru_switch_to_advanced_view -combobox_type 12} \
    {ruru_switch_to_advanced_view: the trigger has no level for Basic/Advanced list 12: its lists are 1 and 2 (start and stop) and 3 (trigger level 1)}
expect "the setup after the bad calls" [instance_text lumi_1] $before
set missing [file join $work missing.lmx]
refused [list ruru_open_file -filename $missing] "ruru_open_file: Cannot find file \"$missing\""
expect "the file shown after a bad open" [file normalize [brimlow::test::file]] $setup

# ---- Delete all ----
step ruru_delete_all_node_in_view
expect_not_in "deleted nodes" {<row name="dp|valid"} [instance_text lumi_1]

# ---- Locate ----
# Node row 0, ctrl|busy, is a node of the open design: it can be located, and one debug line
# says so.
ruru_add_node -filename $setup -nodename ctrl|busy
set lines [llength [brimlow::test::debug_log]]
step ruru_check_locate_enable
set log [brimlow::test::debug_log]
expect "one debug line" [llength $log] [expr {$lines + 1}]
expect "the locate state" [lindex $log end] {locate enabled}

# ---- Open another file ----
saved
set other [file join $work other.lmx]
file copy $demo $other
step ruru_open_file -filename $other
expect "the file shown" [file normalize [brimlow::test::file]] $other
expect_in "its nodes" {<row name="dp|valid"} [read_file $other]

# ---- No editor open ----
# The window closed, every command on the main editor window fails and arms nothing.
expect "close the editor" [brimlow::test::close] 1
foreach line {
    ruru_undo_view
    {ruru_find -direction 3 -find_string {Bus Value}}
    {ruru_on_mnemonic_dialog -action {add table} -table_name T8 -table_width 8}
    {ruru_dlg_trigger_add_table_dialog_accept -table_name T8 -table_width 8}
    {ruru_on_time_units_dialog -time 5 -time_unit_index 3}
    {ruru_set_storage_qualifier -type Start/Stop}
    ruru_delete_all_node_in_view
    ruru_check_locate_enable
} {
    refused $line "[lindex $line 0]: no analyser editor is open"
}

# ---- What the run leaves ----
set answered {
    ruru_dlg_trigger_add_table_dialog_accept ruru_dlg_trigger_add_entry_dialog_accept
    ruru_dlg_trigger_file_dialog_accept ruru_dlg_trigger_import_dialog_accept
    ruru_dlg_trigger_delete_table ruru_dlg_trigger_delete_entry ruru_dlg_trigger_property_dialog
    ruru_dlg_trigger_property_dialog_accept ruru_dlg_trigger_property_dialog_insert
    ruru_dlg_trigger_time_units_dialog ruru_dlg_trigger_insert_time_bar_dialog
}
set ran {}
foreach row $::results {
    lassign $row command result
    lappend ran $command
    set want [expr {$command in $answered ? "1" : ""}]
    expect "result of $command" $result $want
}
expect "commands run" [llength [lsort -unique $ran]] 35
expect "internal errors" [brimlow::test::internal_errors] ""
expect "failures" [brimlow::test::failures] ""
expect "open dialogs" [brimlow::test::modal_dialogs] ""
file delete -force $work
