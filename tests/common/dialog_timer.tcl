# What the brimlow scripts that act while a modal dialog is open share: a copy of the example with
# lumi_0 captured and another setup beside it to open, the timer's notes of what was open as it
# fired, and the steps that open each dialog. Sourced after setup_copies.tcl.

# A copy of the example in a folder of its own, lumi_0 captured (capture_lumi_0); beside it the
# example again ($::other), and the file an export writes ($::exported). Answers the folder.
proc captured_copy_with_other {name} {
    set folder [open_example_copy $name]
    set ::other [file join $folder other.lmx]
    file copy $::env(RURU_DEMO_SETUP) $::other
    set ::exported [file join $folder export.csv]
    capture_lumi_0
    return $folder
}

# The timer runs `action` (at the global level) once it fires, after noting that it fired and
# the modal windows open then; the error of the action, if any, is kept in ::timer_error.
set ::fired 0
set ::open_when_fired {}
set ::timer_error {}
proc timer_fired {action} {
    set ::open_when_fired [brimlow::test::modal_dialogs]
    set ::fired 1
    if {[catch {uplevel #0 $action} error]} {
        set ::timer_error $error
    }
}

# ---- The dialog: where it opens from, and the command its OK leaves to the armed script ----
proc view_focus {tab} {
    click $tab
    expect "focus on the node list" [brimlow::test::focus RURU_VIEW] 1
}
proc canvas {} {
    click Setup
    ruru_switch_to_advanced_view -combobox_type 3
    brimlow::test::process_events
}
# Makes ready to open the dialog named (the tab, the focus, a menu open) and answers
# {opener ok_fill}: the command that opens it, and the one that fills it and presses OK ("" for
# the armed command's own OK). A file it needs goes into folder.
proc dialog_steps {dialog folder} {
    set ok_fill {}
    switch -- $dialog {
        export {
            view_focus Data
            set ok_fill [list brimlow::test::fill {File name:} $::exported {Export format:} {Comma Separated Values - (*.csv)}]
            set opener {brimlow::test::action 144}
        }
        time_units {
            view_focus Data
            set opener {brimlow::test::action 610}
        }
        insert_time_bar {
            view_focus Data
            set opener {brimlow::test::action 603}
        }
        find_bus_value {
            click Data
            # A right click on the bus ctrl|timer selects it.
            expect "the bus's menu" [brimlow::test::context RURU_VIEW 140 53] 1
            set opener {brimlow::test::action 304}
        }
        mnemonic_table_setup {
            view_focus Setup
            set opener {brimlow::test::action 310}
        }
        state_machine_nodes {
            view_focus Setup
            set opener {brimlow::test::action 284}
        }
        find {
            view_focus Setup
            set opener {brimlow::test::action 167}
        }
        canvas_find {
            canvas
            expect "focus on the canvas" [brimlow::test::focus RURU_OBJECT_WIDGET] 1
            set opener {brimlow::test::action 167}
        }
        canvas_properties {
            canvas
            expect "the canvas's menu" [brimlow::test::context RURU_OBJECT_WIDGET 503 160] 1
            set opener {brimlow::test::click Properties...}
        }
        open_dialog {
            # The capture is a change: not saved as the example opens.
            set ok_fill "brimlow::test::answers 7; [list brimlow::test::fill {File name:} $::env(RURU_DEMO_SETUP)]"
            set opener {brimlow::test::click Open...}
        }
        tcl_scripts {
            set script [file join $folder nothing.tcl]
            write_file $script "set nothing 1\n"
            set ok_fill [list brimlow::test::fill {File name:} $script]
            set opener {brimlow::test::click {Tcl Scripts...}}
        }
        default {
            error "no dialog $dialog"
        }
    }
    return [list $opener $ok_fill]
}
