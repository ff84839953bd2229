# What the brimlow scripts that edit a node list (the Setup or the Data tab) as a user does
# share: where a row is, and the steps of their cases. Sourced after setup_copies.tcl.

# The middle of a row's Name cell: the rows are 20 pixels high under the header, which is 63
# pixels high in the Setup tab and 43 in the Data tab (before a capture shows time bars).
proc row_y {tab row} {
    return [expr {($tab eq "Setup" ? 63 : 43) + 20 * $row + 10}]
}

# One step in the node list of the tab shown ($::tab): {tab Setup|Data}, {menu ROW ENTRY} (a
# right click on the row's name, then the entry), {pick ROW}, {shift ROW} (a click, a
# Shift+click on the row's name), {rename ROW TEXT} (a click on the row's name, Edit > Rename,
# TEXT typed and Return), {all}, {group}, {ungroup}, {delete}, {undo}, {redo} (Edit > Select
# All, Group..., Ungroup, Delete, Undo, Redo). What a failure says starts with `prefix`.
proc node_list_step {prefix step} {
    global tab
    set args [lassign $step kind]
    switch -- $kind {
        tab {
            set tab [lindex $args 0]
            click $tab
        }
        menu {
            lassign $args row entry
            expect "${prefix}the menu of row $row" [brimlow::test::context RURU_VIEW 125 [row_y $tab $row]] 1
            click $entry
        }
        pick {
            expect "${prefix}a click on row $args" [brimlow::test::click_at RURU_VIEW 125 [row_y $tab $args]] 1
        }
        shift {
            expect "${prefix}a Shift+click on row $args" [brimlow::test::click_at RURU_VIEW 125 [row_y $tab $args] shift] 1
        }
        rename {
            lassign $args row name
            expect "${prefix}a click on row $row" [brimlow::test::click_at RURU_VIEW 125 [row_y $tab $row]] 1
            expect "${prefix}Edit > Rename" [brimlow::test::action 314] 1
            brimlow::test::process_events
            expect "${prefix}the name typed" [brimlow::test::type $name\n] 1
        }
        all - group - ungroup - delete - undo - redo {
            set id [dict get {all 442 group 307 ungroup 329 delete 113 undo 585 redo 396} $kind]
            expect "${prefix}Edit > $kind" [brimlow::test::action $id] 1
        }
        default {
            error "no step $kind"
        }
    }
}
