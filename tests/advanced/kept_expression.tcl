# brimlow opened with nothing. Copies of the example hold an advanced condition whose stored
# expression cannot be rebuilt, of each kind, as trigger level 1 and as the storage qualifier.
# Each copy opens with the warning and the condition empty; the user shows the condition's tab
# and saves, shows it again and saves, opens the saved file, shows it and saves: every save
# writes the stored expression as it was read. Then the user edits such a condition: the
# editor says that the edit replaces the stored expression, once, and the next save writes the
# edited condition instead. brimlow runs it with --regtest --exit-after-script: an error here
# ends the run with exit code 1.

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

# The user's first edit of such a condition replaces its expression, and the editor says so;
# a second edit says nothing more.
set expression [lindex $kinds 0 1]
foreach condition $conditions {
    lassign $condition tab element condition_name
    set file [file join $folder "edited $element.lmx"]
    write_file $file [setup_text $element $expression]
    open_setup $file
    click lumi_0
    brimlow::test::choose {Allow all changes}
    click $tab
    ruru_test_advanced_focus_in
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

file delete -force $folder
