# brimlow on a copy of the example, lumi_0 captured once: each view of lumi_0 is shown in turn
# (VIEWS below), then the setup loses what the view may show (DELETION: a Data Log entry, the
# instance, its nodes, the whole setup, a condition taken back by Undo, a new capture), and the
# window is painted, and the view clicked and typed into where it still shows. Nothing reads
# what the deletion freed (the sanitizer ends the run), and nothing raises an internal error.
# brimlow runs it with --regtest --exit-after-script: an error here ends the run with exit code 1.
#
# DELETION is one of
#   log_trigger   trig_1 in the Data Log pane, Delete Data Log (Edit > Delete there), Yes
#   log_entry     the capture's own entry under trig_1 deleted the same way
#   log_all       a second capture, Select All Data Logs in the pane, then Delete Data Log, Yes
#   log_tcl       a script's timer selects trig_1 and deletes it as the pane's Delete key does
#   instance      lumi_0 selected in the instance pane, Delete Instance, Yes
#   nodes         every node of the node list deleted (ruru_delete_all_node_in_view)
#   open          another setup opened (ruru_open_file)
#   undo          Edit > Undo of the setup's last step (the switch to Advanced where the view made
#                 one), then Edit > Redo
#   run           a second capture, which makes a new log the active one

source [file join [file dirname [info script]] .. common setup_copies.tcl]

set deletion $::env(DELETION)

# Each view: its tab, what shows it there, and the widget classes that show it (painted, clicked,
# typed in).
set VIEWS {
    data Data {} {RURU_VIEW}
    setup Setup {} {RURU_VIEW RURU_CONFIG_WIDGET}
    condition {Advanced Trigger 1} {
        click Setup
        ruru_switch_to_advanced_view -combobox_type 3
        brimlow::test::process_events
    } {RURU_OBJECT_WIDGET RURU_CONTAINER_WIDGET}
    qualifier {Storage Qualifier} {} {RURU_OBJECT_WIDGET RURU_CONTAINER_WIDGET}
    rename {Advanced Trigger 1} {
        click Setup
        ruru_switch_to_advanced_view -combobox_type 3
        brimlow::test::process_events
        click {Advanced Trigger 1}
        # The Result object: selected by a click, then its alias edited in place.
        start_rename
    } {RURU_RENAME_EDIT RURU_OBJECT_WIDGET}
    flow {State-Based Trigger Flow} {} {RURU_STATE_TEXT_EDIT RURU_DIAGRAM_WIDGET RURU_RESOURCES_WIDGET}
    panes Setup {} {RURU_INSTANCE_WIDGET RURU_HIERARCHY_WIDGET RURU_LOG_WIDGET}
}

# The canvas's Result object stands at its centre: a click there selects it, Rename edits it.
proc start_rename {} {
    set size [canvas_size]
    set x [expr {[lindex $size 0] / 2}]
    set y [expr {[lindex $size 1] / 2}]
    expect "the Result object selected" [brimlow::test::click_at RURU_OBJECT_WIDGET $x $y] 1
    expect "Rename" [brimlow::test::action 17] 1
    brimlow::test::process_events
    expect "the alias edit open" [brimlow::test::focus RURU_RENAME_EDIT] 1
}

# The size of the shown widget of the class, read from the refusal of a point outside it.
proc widget_size {class} {
    if {![catch {brimlow::test::click_at $class 100000 100000} error]} {
        error "a click at 100000,100000 in $class was taken"
    }
    if {$error eq "the editor shows no $class"} {
        return {}
    }
    if {![regexp {which is (\d+) x (\d+) pixels} $error -> width height]} {
        error $error
    }
    return [list $width $height]
}
proc canvas_size {} {
    set size [widget_size RURU_OBJECT_WIDGET]
    if {$size eq ""} {
        error "no canvas shown"
    }
    return $size
}

# lumi_0 captured once, in "Allow all changes", on a fresh copy of the example.
proc captured_copy {name} {
    set folder [open_example_copy $name]
    capture_lumi_0
    # Saved, so that the capture's entry can be named and the next copy opens without a question.
    save [brimlow::test::file]
    set text [read_file [brimlow::test::file]]
    expect "the capture named" [regexp {<instance name="lumi_0".*?<log name="([^"]*)"} $text -> ::capture] 1
    return $folder
}

proc delete_in_log {} {
    brimlow::test::answers 6
    expect "Delete Data Log" [brimlow::test::action 107] 1
    expect "the question answered" [brimlow::test::answers] 0
}

proc delete {deletion folder tab} {
    switch -- $deletion {
        log_trigger {
            expect "trig_1 in the Data Log pane" [brimlow::test::select trig_1 RURU_LOG_WIDGET] 1
            delete_in_log
        }
        log_entry {
            expect "the capture's entry in the Data Log pane" [brimlow::test::select $::capture RURU_LOG_WIDGET] 1
            delete_in_log
        }
        log_all {
            # Two captures, so that the selection holds several entries.
            expect "lumi_0" [brimlow::test::select lumi_0 RURU_INSTANCE_WIDGET] 1
            click Run
            expect "captured again" [brimlow::test::run_until_idle] 0
            # The capture shows in the Data tab: back to the view's.
            click $tab
            expect "trig_1 in the Data Log pane" [brimlow::test::select trig_1 RURU_LOG_WIDGET] 1
            expect "Select All Data Logs" [brimlow::test::action 112] 1
            delete_in_log
        }
        log_tcl {
            # From Tcl's events, as a script's timer runs them while the window shows the view.
            set ::timer_done 0
            after 0 {
                brimlow::test::select trig_1 RURU_LOG_WIDGET
                brimlow::test::answers 6
                brimlow::test::action 107
                set ::timer_done 1
            }
            vwait ::timer_done
            expect "the question answered" [brimlow::test::answers] 0
        }
        instance {
            expect "lumi_0 in the instance pane" [brimlow::test::select lumi_0 RURU_INSTANCE_WIDGET] 1
            brimlow::test::answers 6
            expect "Delete Instance" [brimlow::test::action 233] 1
            expect "the question answered" [brimlow::test::answers] 0
        }
        nodes {
            # In the Setup tab, where the nodes are deleted; then back to the view's tab.
            click Setup
            ruru_delete_all_node_in_view
            brimlow::test::process_events
            brimlow::test::click $tab
        }
        open {
            set other [file join $folder other.lmx]
            file copy -force $::env(RURU_DEMO_SETUP) $other
            # What the view changed is saved first, so that the open asks nothing.
            save [brimlow::test::file]
            ruru_open_file -filename $other
        }
        undo {
            # The setup's Undo, from its node list where the view's page shows one: it takes the
            # switch to Advanced back where the view made one. Then Redo.
            brimlow::test::focus RURU_VIEW
            brimlow::test::action 585
            brimlow::test::process_events
            # Undo took the page of the condition away: Redo from the Setup tab's node list,
            # then back to the view's tab.
            click Setup
            brimlow::test::focus RURU_VIEW
            brimlow::test::action 396
            brimlow::test::process_events
            brimlow::test::click $tab
        }
        run {
            expect "lumi_0" [brimlow::test::select lumi_0 RURU_INSTANCE_WIDGET] 1
            click Run
            expect "captured again" [brimlow::test::run_until_idle] 0
        }
        default {
            error "no deletion $deletion"
        }
    }
    brimlow::test::process_events
}

# Paint, a click and a key in each widget of the view that still shows; a view that went with
# what it showed takes none.
proc use_view {classes folder} {
    expect "painted" [brimlow::test::grab [file join $folder window.png]] 1
    foreach class $classes {
        set size [widget_size $class]
        if {$size eq ""} {
            continue
        }
        set x [expr {min(40, [lindex $size 0] / 2)}]
        set y [expr {min(40, [lindex $size 1] / 2)}]
        brimlow::test::click_at $class $x $y
        brimlow::test::process_events
        if {[brimlow::test::focus $class]} {
            brimlow::test::type x
        }
        brimlow::test::process_events
        expect "painted" [brimlow::test::grab [file join $folder window.png]] 1
    }
    # Then every page the instance still shows, each painted: a view that none of the rows
    # names paints too.
    foreach tab {Data Setup {Storage Qualifier} {Advanced Trigger 1} {State-Based Trigger Flow}} {
        if {[brimlow::test::click $tab]} {
            brimlow::test::process_events
            expect "painted" [brimlow::test::grab [file join $folder window.png]] 1
        }
    }
}

foreach {view tab show classes} $VIEWS {
    set folder [captured_copy "views $deletion $view"]
    eval $show
    click $tab
    expect_no_failure "$view shown"
    delete $deletion $folder $tab
    use_view $classes $folder
    expect_no_failure "$view after $deletion"
    # Saved where it is, so that opening the next copy asks nothing.
    save [brimlow::test::file]
    expect "answers left" [brimlow::test::answers] 0
    file delete -force $folder
}
