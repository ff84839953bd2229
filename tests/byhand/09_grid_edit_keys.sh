#!/usr/bin/env bash
# The Setup grid and the menu bar's Edit and View: every display format and both bit orders on
# a bus (menu bar and name menu), a mnemonic table and its entries in the condition menu,
# Insert Value on a bus (in each bit order, too wide, Cancel), the name menu on a single node,
# a bus row and a group row (Rename, Group, Ungroup, Delete, Align, Locate, plug-in), the
# grid's keys (Del, Ctrl+A, Ctrl+F, F3, Ctrl+Z, Ctrl+Y, the scroll keys, the cell editor's
# Return, keypad Enter and Escape), Transitional Enable / Disable, the View pane toggles, the
# default lock mode, a save and a reopen; then a capture and the Data tab's formats, bus value
# search, Invert Signal and bit order, saved and reopened; the Edit menu's instance entries.
# Points: the example's window at 1200x800 in the screen's corner, the grid as the panes
# leave it (the scroll keys need the lower panes shown, the rest of the walk hides them).
. "$(dirname "$0")/lib.sh"

grid=20,225,850,430       # the Setup grid with the lower and right panes hidden
timer=322; busy=502; data=542; cond=700
menu() { bh_menubar "$1"; sleep 0.6; }
pick() { bh_pick "$1"; sleep 0.5; }
# The format from the menu bar (or the name menu with "ctx") on the row at y.
format() {
    bh_click 150 "$1"
    if [ "$3" = ctx ]; then bh_ctx_pick 150 "$1" "Bus Display Format"; else menu Edit; pick "Bus Display Format"; fi
    sleep 0.4; pick "$2"; bh_shot "format-$2" > /dev/null; bh_crop "format-$2-grid" "$4"
}
view_toggle() { menu View; pick "$1"; }
lock_all() { bh_click 440 240; sleep 0.5; bh_key Up; bh_key Return; sleep 1; }
lock_default() { bh_click 440 240; sleep 0.5; bh_key Down; bh_key Return; sleep 1; }

dir=$(bh_fresh)
bh_start "$dir" "$@"
lock_all
# The lock mode entries have no handler: disabled in both modes.
menu Edit; pick "Lock Mode"; bh_last_menu; bh_key Escape; bh_key Escape

# Pane toggles: off, so that the whole grid shows.
for p in "Data Log" "Hierarchy Display" "JTAG Chain Configuration" "Signal Configuration"; do view_toggle "$p"; done
menu View; bh_last_menu; bh_key Escape; bh_shot panes-off

# Every format of the menu bar on ctrl|timer (0Ah), then the name menu's on the value F5h.
for f in Unsigned "Signed Two's Complement" "Signed Magnitude" Octal Binary ASCII Hexadecimal; do
    format $timer "$f" bar $grid
done
bh_click 150 $timer; bh_ctx_pick $cond $timer "Insert Value..."; bh_shot insert-value
bh_type F5; bh_key Return
for f in Unsigned "Signed Two's Complement" "Signed Magnitude" Octal Binary ASCII Hexadecimal; do
    format $timer "$f" ctx $grid
done
# Bit order: F5h reads AFh least significant bit first; Insert Value there writes timer[7].
bh_click 150 $timer; menu Edit; pick "Bus Bit Order"; bh_last_menu; pick "LSB to MSB"; bh_shot lsb
bh_ctx_pick $cond $timer "Insert Value..."; bh_shot insert-value-lsb; bh_type 01; bh_key Return; bh_shot lsb-01
bh_ctx_pick 150 $timer "MSB to LSB"; bh_shot msb-80

# The data bus on its mnemonic table; the table's entries in the condition menu.
format $data "data : width = 4" ctx $grid
bh_ctx $cond $data; bh_pick "0000 : IDLE"; bh_shot idle
bh_ctx_pick $cond $data "1XXX : BUSY"; bh_shot busy
bh_ctx_pick 150 $data "LSB to MSB"; bh_shot data-lsb
bh_ctx_pick $cond $data "1XXX : BUSY"; bh_shot data-lsb-busy
bh_ctx_pick $cond $data "Insert Value..."; bh_shot insert-value-table; bh_type 9; bh_key Return; bh_shot data-9

# A single node: the name menu, Rename with Return, Undo.
bh_click 150 $busy; bh_ctx 150 $busy; bh_pick Rename; bh_key ctrl+a; bh_type busy2; bh_key Return; bh_shot renamed
bh_key ctrl+z; bh_shot rename-undone; bh_key ctrl+y; bh_shot rename-redone; bh_key ctrl+z
# F2 is no key of the grid (Rename Instance's key acts in the instance table only).
bh_key F2; bh_tops; bh_shot f2
# Group busy and start, the group row's menu, Rename, Insert Value (too wide, Cancel, 2), Ungroup.
bh_click 150 $busy; xdotool keydown ctrl; bh_click 150 522; xdotool keyup ctrl
bh_ctx_pick 150 522 "Group..."; bh_shot grouped
bh_click 150 $busy; bh_ctx 150 $busy; bh_pick Rename; bh_key ctrl+a; bh_type grp; bh_key Return; bh_shot group-renamed
bh_ctx_pick $cond $busy "Insert Value..."; bh_type F; bh_key Return; bh_widgets | grep msgbox_label; bh_key Return
bh_key BackSpace; bh_type 2; bh_button Cancel; bh_shot value-cancelled
bh_ctx_pick $cond $busy "Insert Value..."; bh_key BackSpace; bh_type 2; bh_button OK; bh_shot value-2
bh_ctx_pick 150 $busy Ungroup; bh_shot ungrouped

# Delete: the menu bar on a node, the name menu on a bus, the Del key on a bus's first and last
# members; Ctrl+Z after each.
bh_click 150 $busy; menu Edit; pick "Delete [Del]"; bh_shot deleted-node; bh_key ctrl+z
bh_click 150 $data; bh_ctx_pick 150 $data "Delete [Del]"; bh_shot deleted-bus; bh_key ctrl+z
bh_click 150 342; xdotool keydown ctrl; bh_click 150 482; xdotool keyup ctrl; bh_key Delete; bh_shot deleted-ends
bh_key ctrl+z; bh_shot deletes-undone

# The condition menu's conditions on a bus row, each then undone; the name menu's other entries.
for c in "Don't Care" Low "Falling Edge" "Rising Edge" "Either Edge"; do
    bh_click 150 $timer; bh_ctx_pick $cond $timer "$c"; bh_shot "bus-$c" > /dev/null; bh_crop "bus-$c-grid" $grid; bh_key ctrl+z
done
bh_click 150 $busy; bh_ctx_pick 150 $busy "Select All"; bh_shot menu-select-all
bh_click 150 $busy; bh_ctx_pick 150 $busy "Align Right"; bh_ctx 150 $busy | grep Align; bh_key Escape
bh_ctx_pick 150 $busy "Add State Machine Nodes..."; bh_tops; bh_shot sm-nodes | grep active; bh_key Escape
bh_ctx_pick 150 $busy "Recreate State Machine Mnemonics"; bh_tops; bh_shot sm-mnemonics | grep active; bh_key Escape
# Select All, Find (Ctrl+F), Find Next (F3) with the list fitting the grid: each hit shows.
bh_click 150 $busy; bh_key ctrl+a; bh_shot all-selected
bh_click 150 522; bh_key ctrl+f; bh_type data; bh_key Return; bh_key Escape; bh_shot found-data
bh_key F3; bh_shot f3-1; bh_key F3; bh_shot f3-2; bh_key F3; bh_shot f3-3
bh_ctx_pick 150 $busy "Find Next [F3]"; bh_shot menu-find-next

# The cell editor of a bus's condition: keypad Enter commits, Escape cancels, Return commits.
bh_click 150 $timer; bh_click $cond $timer; bh_key ctrl+a; bh_type 3C; bh_key KP_Enter; bh_shot cell-3c
bh_click $cond $timer; bh_key ctrl+a; bh_type 55; bh_key Escape; bh_shot cell-escape
bh_click $cond $timer; bh_key ctrl+a; bh_type 1FF; bh_key Return; bh_shot cell-1ff; bh_key ctrl+z

# Transitional: the storage qualifier type, then the Edit entries on the bus and a member.
view_toggle "Signal Configuration"
bh_click 1020 415; sleep 0.5; bh_key T; bh_key Return; sleep 1
bh_click 150 $timer; menu Edit; pick "Storage Enable"
bh_click 150 $timer; menu Edit; bh_last_menu | grep Transitional; pick "Transitional Enable"; bh_shot transitional-on
bh_click 150 342; menu Edit; bh_last_menu | grep Transitional; pick "Transitional Disable"; bh_shot transitional-member-off

# Locate, Align, the plug-in menu on a single node; the plug-in bus it adds.
bh_click 150 $busy; bh_ctx_pick 150 $busy "Align Left"; bh_ctx 150 $busy | grep Align; bh_key Escape
bh_ctx_pick 150 $busy Locate; bh_last_menu; pick "Locate in Design File"; bh_shot locate-design-file
bh_ctx_pick 150 $busy Locate; pick "Locate in Assignments"; bh_shot locate-assignments
bh_ctx_pick 150 $busy "Add Nodes with Plug-In"; pick "Controller Decoder"; sleep 1
xdotool mousemove 600 320 click 1; sleep 0.3; bh_button OK; sleep 1; bh_shot plugin-options; bh_button OK; sleep 1

# The scroll keys need the lower panes.
for p in "Data Log" "Hierarchy Display" "JTAG Chain Configuration"; do view_toggle "$p"; done
menu View; bh_last_menu; bh_key Escape
bh_click 150 402
for k in Down Down Up Next Prior End Home Right Right Left ctrl+End ctrl+Home ctrl+Next ctrl+Prior; do
    bh_key "$k"; bh_shot "key-$k" > /dev/null; bh_crop "key-$k-grid" 20,225,770,340
done
bh_click 150 402; bh_key End; bh_shot list-end
bh_click 150 363; bh_ctx_pick 150 363 "Plug-In Options..."; bh_tops; bh_key Escape
menu Edit; pick "Plug-In Options..."; bh_tops; bh_key Escape

# The default lock mode: what the name, condition and Edit menus offer; Del deletes nothing.
lock_default
bh_click 150 $timer; bh_ctx 150 $timer; bh_key Escape; bh_ctx $cond $timer; bh_key Escape
menu Edit; bh_last_menu; pick "Bus Bit Order"; bh_last_menu; bh_key Escape; bh_key Escape
bh_click 150 $busy; bh_key Delete; bh_shot del-locked

# Save, end, reopen: the same grid.
bh_click 150 $timer; bh_key ctrl+s; sleep 1; bh_button No; sleep 1; bh_shot saved
cp "$dir/demo.lmx" "$BH_OUT/saved-setup.lmx"
bh_stop; bh_start "$dir" "$@"; bh_shot reopened

# A capture on a fresh copy; the Data tab's formats, bus value search, Invert, bit order.
bh_stop
dir=$(bh_fresh)
bh_start "$dir" "$@"
bh_button "Scan Chain"; sleep 2; bh_button "Program Device"; sleep 3
menu Processing; bh_last_menu; pick Run; sleep 6; bh_shot captured
bh_click 150 282; bh_key ctrl+plus; bh_key ctrl+plus; bh_key ctrl+plus; bh_key ctrl+minus; bh_key ctrl+plus; bh_shot zoomed
# The formats change only in "Allow all changes": switch in the Setup tab.
bh_click 128 566; sleep 1; lock_all; bh_click 55 566; sleep 1
for f in Unsigned "Signed Two's Complement" "Signed Magnitude" Octal Binary ASCII "Bar Chart" "Line Chart" \
         "Signed Bar Chart" "Signed Line Chart" "data : width = 4" Hexadecimal; do
    format 282 "$f" bar 20,225,1170,320
done
bh_click 150 282; menu Edit; pick "Find Bus Value..."; bh_type E0; bh_key Return; bh_shot find-e0 | grep active; bh_key Escape
bh_click 150 282; menu Edit; pick "Find Next Bus Value"; bh_widgets | grep msgbox_label; bh_key Return
bh_click 150 282; menu Edit; pick "Find Previous Bus Value"; bh_widgets | grep msgbox_label; bh_key Return
bh_click 150 502; bh_ctx_pick 150 502 "Find Bus Value..."; bh_type 3; bh_key Return; bh_key Escape; bh_shot found-3
bh_ctx_pick 150 502 "Find Next Bus Value"; bh_shot next-3; bh_ctx_pick 150 502 "Find Previous Bus Value"; bh_shot previous-3
bh_click 150 462; bh_ctx_pick 150 462 "Invert Signal"; bh_shot inverted; bh_ctx_pick 150 462 "Invert Signal"; bh_shot not-inverted
bh_key ctrl+Home; bh_key Home; bh_click 150 282; menu Edit; pick "Bus Bit Order"; pick "LSB to MSB"; bh_shot data-lsb
bh_click 150 282; bh_key ctrl+s; sleep 1; bh_button No; sleep 1; bh_shot data-saved
bh_stop; bh_start "$dir" "$@"; bh_shot data-reopened

# The Edit menu's instance entries.
bh_click 128 566; sleep 1; lock_all
menu Edit; pick "Enable Power-Up Trigger"; menu Edit; pick "Duplicate Trigger"; bh_shot duplicated
menu Edit; pick "Disable Power-Up Trigger"
menu Edit; pick "Add Instance"; bh_shot instance-added
menu Edit; pick "Rename Instance"; bh_type inst9; bh_key Return; bh_shot instance-renamed
menu Edit; pick "Delete Instance [Del]"; bh_widgets | grep msgbox_label; bh_button Yes; bh_shot instance-deleted
menu Edit; pick "Mnemonic Table Setup..."; bh_tops; bh_key Escape
bh_stop
