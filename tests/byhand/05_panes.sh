#!/usr/bin/env bash
# The context menus of the panes in both lock modes: instance manager (Rename Instance,
# Instance Status Help, Add Instance), data log (Rename Data Log, Select All Data Logs),
# hierarchy, the Setup grid's columns; the lock mode by its combo box; the canvas of the
# storage qualifier (empty canvas, the Result: Properties, Rename, Arrange All Objects; a
# drag from the object library in each lock mode; an operator's menu, Append, Delete, Undo,
# Redo); the state-based flow (its text, diagram and resources panes, typing and Undo).
. "$(dirname "$0")/lib.sh"
dir=$(bh_fresh)
bh_start "$dir" "$@"
menu_at() { echo "--- $3"; bh_ctx "$1" "$2" | sed -E 's/ @.*//'; bh_key Escape; }
menu_at 60 138 instance; menu_at 340 619 data-log; menu_at 90 619 hierarchy
menu_at 150 502 setup-name; menu_at 700 502 condition; menu_at 270 502 data-enable
menu_at 360 502 trigger-enable; menu_at 460 502 storage-enable
bh_ctx_pick 60 138 "Rename Instance"; xdotool type --delay 80 inst9; xdotool key Return; bh_shot renamed
bh_ctx_pick 60 138 "Instance Status Help"; bh_shot status-help; bh_key Escape
bh_ctx_pick 340 619 "Select All Data Logs"; bh_shot logs-selected
# The storage qualifier's canvas in the default lock mode: a drag from the library is refused.
bh_click 245 567; sleep 1
menu_at 500 400 canvas-empty; menu_at 784 389 result; menu_at 130 432 library
bh_ctx_pick 784 389 "Properties..."; bh_shot result-properties; bh_key Escape
bh_ctx_pick 784 389 "Rename"; xdotool type --delay 80 res1; xdotool key Return
bh_ctx_pick 500 300 "Arrange All Objects"; bh_shot arranged
bh_dclick 114 504   # Logical Operators opens
drag_and() {
    xdotool mousemove 118 540 sleep 0.3 mousedown 1 sleep 0.3
    for x in 125 135 150 200 260 320 380 440 500 520; do xdotool mousemove "$x" $((540 - (x - 118) / 3)); sleep 0.15; done
    sleep 0.5; xdotool mouseup 1; sleep 1
}
drag_and; bh_shot drag-locked
# Allow all changes, by the Setup tab's lock mode box.
bh_click 128 567; sleep 0.5; bh_click 440 240; sleep 0.5; bh_key Up; bh_key Return; sleep 1
menu_at 60 138 instance-allow-all; menu_at 150 502 setup-name-allow-all
bh_click 245 567; sleep 1
drag_and; bh_shot drag-allowed
menu_at 570 455 operator
bh_ctx_pick 570 455 Append; bh_shot append; bh_key Escape
bh_click 560 470; bh_key Delete; bh_shot deleted; bh_key ctrl+z; bh_shot undone; bh_key ctrl+y; bh_shot redone
# The state-based flow.
bh_click 410 567; sleep 1
menu_at 590 400 flow-text; menu_at 190 400 diagram; menu_at 1000 400 resources
bh_click 560 336; xdotool key End; xdotool type --delay 60 " // x"; bh_shot typed; bh_key ctrl+z; bh_shot undone-text
bh_ctx_pick 60 138 "Add Instance"; bh_shot instance-added
bh_stop
