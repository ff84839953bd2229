# brimlow opened with nothing. Copies of the example hold an advanced condition whose stored
# expression cannot be rebuilt, of each kind, as trigger level 1 and as the storage qualifier.
# Each copy opens with the warning and the condition empty; the user shows the condition's tab
# and saves, shows it again and saves, opens the saved file, shows it and saves: every save
# writes the stored expression as it was read. Then the user edits such a condition: the
# editor says that the edit replaces the stored expression, once, and the next save writes the
# edited condition instead. Undo back to the condition as it opened keeps the expression again
# and Redo replaces it again, saying so again; laying the canvas out or showing it (Arrange All
# Objects, zoom, fit, selection) is no edit, in any lock mode. brimlow runs it with --regtest
# --exit-after-script: an error here ends the run with exit code 1.

source [file join [file dirname [info script]] .. common setup_copies.tcl]

# The element start tag of the condition as the file holds it: the level or storage-qualifier
# condition 0 of lumi_0's trigger.
proc condition_tag {text element} {
    set start [string first "<$element index=\"0\"" $text]
    if {$start < 0} {
        return ""
    }
    return [string range $text $start [string first ">" $text $start]]
}
# The text of the condition's expression attribute in the file, or "(none)".
proc saved_expression {file element} {
    set tag [condition_tag [read_file $file] $element]
    set at [string first { expression="} $tag]
    if {$at < 0} {
        return "(none)"
    }
    incr at [string length { expression="}]
    return [string range $tag $at [expr {[string first "\"" $tag $at] - 1}]]
}
proc messages_since {count} {
    return [lrange [brimlow::test::messages] $count end]
}

set temp [expr {[info exists ::env(TMPDIR)] ? $::env(TMPDIR) : "/tmp"}]
set folder [file join [file normalize $temp] "brimlow kept expression [pid]"]
file delete -force $folder
file mkdir $folder
set demo [read_file $::env(RURU_DEMO_SETUP)]
set sq_tag {<sq_level index="0" basic="0"/>}

# kind, expression (no character in it needs escaping in the file)
set kinds [list \
    [list "nested 201 deep" "[string repeat ( 201]'ctrl|busy'[string repeat ) 201]"] \
    [list "padded past 1 MiB" "and('ctrl|busy','ctrl|start')[string repeat { } [expr {1 << 20}]]"] \
    [list "5000 tildes" "[string repeat ~ 5000]'ctrl|busy'"] \
]
# the condition's tab, its element in the file, the name the warning gives it
set conditions {
    {{Advanced Trigger 1} level condition1}
    {{Storage Qualifier} sq_level {storage qualifier 1}}
}
# The copy of the example whose condition holds the expression.
proc setup_text {element expression} {
    global demo sq_tag
    if {$element eq "level"} {
        return [replace_first $demo $sq_tag "<level index=\"0\" basic=\"0\" expression=\"$expression\"/>$sq_tag"]
    }
    return [replace_first $demo $sq_tag "<sq_level index=\"0\" basic=\"0\" expression=\"$expression\"/>"]
}
proc expect_warning {what count condition} {
    set warned 0
    foreach message [messages_since $count] {
        if {[lindex $message 0] eq "W"
            && [string match "Cannot rebuild the advanced condition \"$condition\" of trigger \"trig_1\" from its expression: *" \
                    [lindex $message 2]]} {
            incr warned
        }
    }
    if {$warned != 1} {
        error "$what: $warned warnings that the condition cannot be rebuilt: [messages_since $count]"
    }
}

brimlow::test::process_events
foreach kind $kinds {
    lassign $kind kind_name expression
    foreach condition $conditions {
        lassign $condition tab element condition_name
        set what "$kind_name, $tab"
        set file [file join $folder "$kind_name $element.lmx"]
        write_file $file [setup_text $element $expression]

        set count [llength [brimlow::test::messages]]
        open_setup $file
        expect_warning "$what, opened" $count $condition_name
        click lumi_0
        click $tab
        save $file
        if {[saved_expression $file $element] ne $expression} {
            error "$what: the save after showing the tab wrote [string range [saved_expression $file $element] 0 80]"
        }
        # Shown again, and saved again.
        click Setup
        click $tab
        save $file
        if {[saved_expression $file $element] ne $expression} {
            error "$what: the second save wrote [string range [saved_expression $file $element] 0 80]"
        }
        # The saved file is the file as read: it opens with the same warning and keeps the text.
        set count [llength [brimlow::test::messages]]
        open_setup $file
        expect_warning "$what, opened again" $count $condition_name
        click lumi_0
        click $tab
        save $file
        if {[saved_expression $file $element] ne $expression} {
            error "$what: the save after opening again wrote [string range [saved_expression $file $element] 0 80]"
        }
        expect_no_failure $what
    }
}

# Opens a copy of the example holding EXPRESSION in ELEMENT, with all changes allowed on
# lumi_0, and shows TAB with the canvas focused, ready for an edit.
proc open_to_edit {file element expression tab} {
    write_file $file [setup_text $element $expression]
    open_setup $file
    click lumi_0
    brimlow::test::choose {Allow all changes}
    click $tab
    ruru_test_advanced_focus_in
}

# The user's first edit of such a condition replaces its expression, and the editor says so;
# a second edit says nothing more.
set expression [lindex $kinds 0 1]
foreach condition $conditions {
    lassign $condition tab element condition_name
    set file [file join $folder "edited $element.lmx"]
    open_to_edit $file $element $expression $tab
    set count [llength [brimlow::test::messages]]
    # A double click on the empty canvas inserts an object, filled by the properties dialog.
    ruru_on_property_dialog -x_coord 100 -y_coord 150
    brimlow::test::process_events
    set told [list W "$tab in instance \"lumi_0\" holds a stored expression that cannot be rebuilt --\
        the edited condition replaces it when the file is saved"]
    set said {}
    foreach message [messages_since $count] {
        lappend said [list [lindex $message 0] [lindex $message 2]]
    }
    if {$said ne [list $told]} {
        error "$tab: the edit said \"$said\", not \"$told\""
    }
    set count [llength [brimlow::test::messages]]
    ruru_on_property_dialog -x_coord 100 -y_coord 250
    brimlow::test::process_events
    if {[messages_since $count] ne ""} {
        error "$tab: the second edit said [messages_since $count]"
    }
    save $file
    if {[saved_expression $file $element] eq $expression} {
        error "$tab: the edited condition kept the stored expression"
    }
    if {[string match */> [condition_tag [read_file $file] $element]]} {
        error "$tab: the edited condition was saved without its objects"
    }
    expect_no_failure "$tab, edited"
}

# Undo and Redo of the first edit, and the canvas's commands that only lay it out or show it.
# Each condition with an expression of another kind.
set cases [list [concat [lindex $conditions 0] [list [lindex $kinds 0 1]]] \
               [concat [lindex $conditions 1] [list [lindex $kinds 2 1]]]]
# The warning that an edit replaces the expression, as often as it came since count.
proc replaced_warnings {count tab} {
    set told "$tab in instance \"lumi_0\" holds a stored expression that cannot be rebuilt --\
        the edited condition replaces it when the file is saved"
    set warned 0
    foreach message [messages_since $count] {
        if {[lindex $message 0] eq "W" && [lindex $message 2] eq $told} {
            incr warned
        }
    }
    return $warned
}
# A command of the canvas, chosen from the window's menus with the focus on the canvas.
proc canvas_action {id what} {
    brimlow::test::focus RURU_OBJECT_WIDGET
    brimlow::test::process_events
    if {![brimlow::test::action $id]} {
        error "$what is not offered"
    }
    brimlow::test::process_events
}
# Saves the file and fails unless it holds the expression as read.
proc expect_kept {what file element expression} {
    save $file
    set saved [saved_expression $file $element]
    if {$saved ne $expression} {
        error "$what: the save wrote the expression [string range $saved 0 80], not the stored one"
    }
}
foreach case $cases {
    lassign $case tab element condition_name expression
    set file [file join $folder "undone $element.lmx"]
    open_to_edit $file $element $expression $tab
    set count [llength [brimlow::test::messages]]
    ruru_on_property_dialog -x_coord 100 -y_coord 150
    brimlow::test::process_events
    if {[replaced_warnings $count $tab] != 1} {
        error "$tab: the insert did not say once that it replaces the expression: [messages_since $count]"
    }
    # Undo: the condition is as it opened, and keeps the expression again.
    canvas_action 585 "$tab: Undo after the insert"
    expect_kept "$tab, insert and Undo" $file $element $expression
    # Redo replaces it again, and says so again.
    set count [llength [brimlow::test::messages]]
    canvas_action 396 "$tab: Redo of the insert"
    if {[replaced_warnings $count $tab] != 1} {
        error "$tab: Redo did not say once that it replaces the expression: [messages_since $count]"
    }
    save $file
    if {[saved_expression $file $element] eq $expression
        || [string match */> [condition_tag [read_file $file] $element]]} {
        error "$tab: the save after Redo did not write the edited condition"
    }
    canvas_action 585 "$tab: Undo after Redo"
    expect_kept "$tab, Undo, Redo, Undo" $file $element $expression
    # An edit elsewhere after the Undo, then a save: the file keeps the expression, and it
    # opens again with the warning that the condition cannot be rebuilt.
    click lumi_1
    brimlow::test::choose {Allow all changes}
    click Setup
    if {![brimlow::test::choose 512]} {
        error "$tab: no sample depth 512 to choose for lumi_1"
    }
    brimlow::test::process_events
    expect_kept "$tab, Undo and lumi_1's sample depth" $file $element $expression
    if {[string first {depth="512"} [read_file $file]] < 0} {
        error "$tab: the save did not write lumi_1's sample depth"
    }
    set count [llength [brimlow::test::messages]]
    open_setup $file
    expect_warning "$tab, opened after Undo and an edit elsewhere" $count $condition_name
    expect_no_failure "$tab, Undo and Redo"
}

# Laying the canvas out or showing it changes nothing the condition draws: in the example's
# lock mode, where an insert is refused, and with all changes allowed.
foreach case $cases {
    lassign $case tab element condition_name expression
    set file [file join $folder "laid out $element.lmx"]
    write_file $file [setup_text $element $expression]
    open_setup $file
    click lumi_0
    click $tab
    set count [llength [brimlow::test::messages]]
    foreach lock {{} {Allow all changes}} {
        if {$lock ne ""} {
            click Setup
            if {![brimlow::test::choose $lock]} {
                error "$tab: no lock mode $lock to choose"
            }
        }
        click $tab
        set what "$tab, lock mode [expr {$lock eq "" ? "as opened" : $lock}]"
        brimlow::test::focus RURU_OBJECT_WIDGET
        if {![brimlow::test::context RURU_OBJECT_WIDGET 60 60]} {
            error "$what: the canvas shows no menu"
        }
        click {Arrange All Objects}
        expect_kept "$what, Arrange All Objects from the canvas's menu" $file $element $expression
        foreach {id command} {8 {Arrange All Objects} 620 {Zoom In} 442 {Select All}} {
            canvas_action $id "$what: $command"
            expect_kept "$what, $command" $file $element $expression
        }
        # Zoom Out and Fit in Window where offered; Expand and Collapse (menu and keys) need a
        # selected object with inputs, which a condition that holds nothing drawn lacks.
        foreach id {621 619 11 9} {
            brimlow::test::focus RURU_OBJECT_WIDGET
            brimlow::test::process_events
            brimlow::test::action $id
            brimlow::test::process_events
        }
        foreach key {Left Right} {
            ruru_on_advanced_key_press -keyboard_key $key -keyboard_modifier 2
            brimlow::test::process_events
        }
        expect_kept "$what, zoom, fit, expand and collapse" $file $element $expression
    }
    if {[replaced_warnings $count $tab] != 0} {
        error "$tab: laying out or showing the canvas said it replaces the expression: [messages_since $count]"
    }
    expect_no_failure "$tab, laid out"
}

file delete -force $folder
