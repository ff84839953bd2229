# brimlow opened the example setup with the example design, in the regression-test mode. Every
# entry of the canvas's context menu, and the Edit menu's entries while the canvas has the
# focus, chosen as a user chooses them: right-click the object, then the entry (click TEXT), and
# again by the entry's id with only the object selected (action ID). Each answers 1 and does
# what the entry does, judged by the diagram the setup saves; Undo puts the diagram back between
# the two ways.

source [file join [file dirname [info script]] lib.tcl]

set work [scratch_folder ruru_canvas_menu]
set setup [file join $work canvas_menu.lmx]
saved
settle

expect "instance tab" [brimlow::test::click lumi_0] 1
expect "lock mode" [brimlow::test::choose {Allow all changes}] 1
expect "Setup tab" [brimlow::test::click Setup] 1
settle
ruru_switch_to_advanced_view -combobox_type 3
ruru_test_advanced_focus_in
settle

# The diagram the rows start from: a detector as the result's input, with two inputs of its own.
step ruru_test_advanced_menu_actions -action append {*}[point_on lumi_0 result]
step ruru_test_advanced_menu_actions -action append {*}[point_on lumi_0 detector_0]
step ruru_test_advanced_menu_actions -action append {*}[point_on lumi_0 detector_0]
set start {result(detector_0(detector_1 detector_2))}
expect "the diagram to start from" [tree lumi_0] $start

# A right click on the object, as a user's mouse gives: the canvas takes the focus, the object is
# selected and the menu opens.
proc right_click {name} {
    lassign [place_of lumi_0 $name] left top
    expect "the menu on $name" [brimlow::test::context RURU_OBJECT_WIDGET [expr {$left + 40}] [expr {$top + 10}]] 1
}

# The object selected with the menu closed again (a click beside it closes it and chooses nothing).
proc select_only {name} {
    right_click $name
    expect "a click beside the menu" [brimlow::test::click {beside the menu}] 0
    expect "the canvas keeps the focus" [brimlow::test::focus RURU_OBJECT_WIDGET] 1
}

# Undo, from the result's menu or by its id.
proc undo_to {tree {way action}} {
    if {$way eq "menu"} {
        right_click result
        expect "Undo from the menu" [brimlow::test::click Undo] 1
    } else {
        brimlow::test::focus RURU_OBJECT_WIDGET
        expect "Undo (585)" [brimlow::test::action 585] 1
    }
    settle
    expect "undone by $way" [tree lumi_0] $tree
}

# {entry id object arm after}: the entry chosen on the object (arm: what fills the dialog it
# opens, "" for none) leaves the diagram as after says.
set rows {
    {Delete 113 detector_2 {} {result(detector_0(detector_1))}}
    {Cut 106 detector_2 {} {result(detector_0(detector_1))}}
    {Detach 10 detector_1 {} {result(detector_0(detector_2)) detector_1}}
    {Remove 16 detector_0 {} {detector_2 result(detector_1)}}
    {{Move Up} 14 detector_2 {} {result(detector_0(detector_2 detector_1))}}
    {{Move Down} 13 detector_1 {} {result(detector_0(detector_2 detector_1))}}
    {Append 7 detector_1 ruru_dlg_trigger_property_dialog_insert {result(detector_0(detector_1(detector_3) detector_2))}}
    {Insert 12 detector_1 ruru_dlg_trigger_property_dialog_insert {result(detector_0(detector_3(detector_1) detector_2))}}
}
foreach row $rows {
    lassign $row entry id object arm after
    foreach way {menu action} {
        if {$way eq "menu"} {
            right_click $object
            if {$arm ne ""} {
                brimlow::test::arm $arm
            }
            expect "$entry from the menu on $object" [brimlow::test::click $entry] 1
        } else {
            select_only $object
            if {$arm ne ""} {
                brimlow::test::arm $arm
            }
            expect "$entry ($id) on $object" [brimlow::test::action $id] 1
        }
        settle
        expect "failures after $entry by $way" [brimlow::test::failures] ""
        expect "the diagram after $entry by $way" [tree lumi_0] $after
        undo_to $start $way
    }
}

# Copy then Paste onto the detector: the copy becomes its input; Cut then Paste puts the object
# back where the paste is anchored.
foreach way {menu action} {
    if {$way eq "menu"} {
        right_click detector_2
        expect "Copy from the menu" [brimlow::test::click Copy] 1
        right_click detector_0
        expect "Paste from the menu" [brimlow::test::click Paste] 1
    } else {
        select_only detector_2
        expect "Copy (69)" [brimlow::test::action 69] 1
        select_only detector_0
        expect "Paste (351)" [brimlow::test::action 351] 1
    }
    settle
    expect "a detector more after the paste by $way" [count_type [objects lumi_0] {Edge & Level Detector}] 4
    undo_to $start
}

# Redo takes the undone step again.
select_only detector_2
expect "Delete" [brimlow::test::action 113] 1
undo_to $start
right_click detector_0
expect "Redo from the menu" [brimlow::test::click Redo] 1
settle
expect "redone" [tree lumi_0] {result(detector_0(detector_1))}
undo_to $start
brimlow::test::focus RURU_OBJECT_WIDGET
expect "Redo (396)" [brimlow::test::action 396] 1
settle
expect "redone by id" [tree lumi_0] {result(detector_0(detector_1))}
undo_to $start

# Properties opens the object's dialog, accepted as it is; Rename starts the name's edit, which
# Escape leaves.
foreach way {menu action} {
    if {$way eq "menu"} {
        right_click detector_1
        brimlow::test::arm brimlow::test::process_events
        expect "Properties from the menu" [brimlow::test::click Properties...] 1
    } else {
        select_only detector_1
        brimlow::test::arm brimlow::test::process_events
        expect "Properties (15)" [brimlow::test::action 15] 1
    }
    settle
    expect "failures after Properties by $way" [brimlow::test::failures] ""
    expect "the properties accepted as they are" [tree lumi_0] $start
    right_click detector_1
    expect "Rename from the menu" [brimlow::test::click Rename] 1
    ruru_on_advanced_key_press -keyboard_key Escape -keyboard_modifier 1
    select_only detector_1
    expect "Rename (17)" [brimlow::test::action 17] 1
    ruru_on_advanced_key_press -keyboard_key Escape -keyboard_modifier 1
    settle
    expect "the names kept" [tree lumi_0] $start
}

# The Edit menu's Find and Find Next search the canvas while it has the focus.
select_only detector_0
brimlow::test::arm {brimlow::test::fill {Find what:} detector_2}
expect "Find (167)" [brimlow::test::action 167] 1
settle
expect "failures after Find" [brimlow::test::failures] ""
expect "Find selected detector_2" [lsearch -all -inline -index 2 [objects lumi_0] 1] {{detector_2 {Edge & Level Detector} 1 test}}
select_only detector_0
expect "Find Next (168)" [brimlow::test::action 168] 1
settle
expect "Find Next selected detector_2" [lsearch -all -inline -index 2 [objects lumi_0] 1] {{detector_2 {Edge & Level Detector} 1 test}}

# Select All selects every object; Arrange All Objects keeps the diagram.
right_click detector_0
expect "Select All from the menu" [brimlow::test::click {Select All}] 1
settle
expect "every object selected" [lsort -unique [lmap object [objects lumi_0] {lindex $object 2}]] 1
select_only detector_1
expect "Select All (442)" [brimlow::test::action 442] 1
settle
expect "every object selected by id" [lsort -unique [lmap object [objects lumi_0] {lindex $object 2}]] 1
right_click detector_0
expect "Arrange All Objects from the menu" [brimlow::test::click {Arrange All Objects}] 1
select_only detector_0
expect "Arrange All Objects (8)" [brimlow::test::action 8] 1
settle
expect "arranged, the same diagram" [tree lumi_0] $start

# Nothing a user could not choose: with the Setup tab current the canvas is out of reach.
expect "Setup tab" [brimlow::test::click Setup] 1
settle
expect "Copy with the canvas hidden" [brimlow::test::action 69] 0
expect "the menu action refused" [catch {ruru_test_advanced_menu_actions -action properties -x_coord 50 -y_coord 50} got] 1
expect "naming the tab to show" $got \
    {ruru_test_advanced_menu_actions: the canvas is not shown: make one of the tabs "Storage Qualifier", "Advanced Trigger 1" current first}
expect "the find refused" [catch {ruru_find -direction 3 -find_string detector_0} got] 1
expect "naming the tab to show" $got \
    {ruru_find: the canvas is not shown: make one of the tabs "Storage Qualifier", "Advanced Trigger 1" current first}
expect "an empty text to click" [catch {brimlow::test::click {}} got] 1
expect "the empty text's error" $got {click: the text is empty; name what to click as it shows}

expect "no internal error" [brimlow::test::internal_errors] ""
expect "no failure" [brimlow::test::failures] ""
brimlow::test::answers 7
file delete -force $work
brimlow::test::quit 0
