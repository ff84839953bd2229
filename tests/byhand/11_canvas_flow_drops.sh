#!/usr/bin/env bash
# The advanced-trigger canvas, the object library, the drops between panes and the
# State-Based Trigger Flow tab, in "Allow all changes" and in the default lock mode:
# condition 1 made Advanced; the canvas's menu on empty space, the Result, a detector, an
# input; Append, Insert, Remove, Detach, Move Up / Down, Expand / Collapse, Rename,
# Properties, Cut / Copy / Paste, Select All, Delete, Arrange All Objects, Undo / Redo by
# menu and by key; the save and a reopen after them; node list -> canvas, library -> canvas,
# canvas -> canvas (move, copy, wire, dock), Setup grid reorder, node finder -> Data tab and
# -> canvas; zoom and the validation message; the storage qualifier's canvas; the flow
# text's menu, the resources' cells and the number of states.
# The window is made 1400x880 and the hierarchy and data log panes are closed, so that the
# canvas is large. The points were read off pictures shown at 98% (1372x882): at() scales
# them to the screen.
. "$(dirname "$0")/lib.sh"
dir=$(bh_fresh)
bh_start "$dir" "$@"
p() { echo $(( ($1 * 100 + 49) / 98 )); }
at() { bh_click "$(p "$1")" "$(p "$2")" "${3:-1}"; }
at2() { bh_dclick "$(p "$1")" "$(p "$2")"; }
menu() { echo "--- $3"; bh_ctx "$(p "$1")" "$(p "$2")" | sed -E 's/ @.*//'; }
pick() { bh_ctx "$(p "$1")" "$(p "$2")" > /dev/null; bh_pick "$3"; sleep 0.6; }
# drag X1 Y1 X2 Y2 [KEY held]
drag() {
    local x1 y1 x2 y2; x1=$(p "$1"); y1=$(p "$2"); x2=$(p "$3"); y2=$(p "$4")
    [ -n "$5" ] && xdotool keydown "$5"
    xdotool mousemove "$x1" "$y1" sleep 0.3 mousedown 1 sleep 0.3
    for i in 1 2 3 4 5 6 7 8 9 10; do
        xdotool mousemove $((x1 + (x2 - x1) * i / 10)) $((y1 + (y2 - y1) * i / 10)); sleep 0.12
    done
    sleep 0.4; xdotool mouseup 1; sleep 0.8
    [ -n "$5" ] && xdotool keyup "$5"; sleep 0.3
}
# Object Properties: the type by its row in the type list, then OK.
props_type() { bh_click 619 251; sleep 0.6; bh_click 618 $((251 + 22 * $1)); sleep 0.5; bh_button OK; sleep 1; }
save() {   # Ctrl+S, No to the project question (it may take a moment to show)
    bh_key ctrl+s
    for _ in $(seq 1 20); do bh_tops | grep -q QMessageBox && break; sleep 0.5; done
    bh_button No; sleep 1; grep -o '<level index="0"[^>]*' "$dir/demo.lmx"
}
lock() { at 128 752; sleep 0.7; at 440 235; sleep 0.5; bh_key "$1"; bh_key Return; sleep 0.7; }

bh_click 440 240; sleep 0.5; bh_key Up; bh_key Return; sleep 1   # Allow all changes
bh_click 709 302; sleep 0.7; bh_key End; bh_key Return; sleep 1  # condition 1: Advanced
# Then the larger window (the Result keeps its place), without hierarchy and data log panes.
W=$(xdotool search --pid "$BH_PID" --onlyvisible --name lmx | head -1)
xdotool windowsize --sync "$W" 1400 880; sleep 1
at 251 664; at 1356 664
bh_shot advanced-1
menu 500 500 canvas-empty; bh_key Escape
menu 768 381 result; bh_key Escape
pick 768 381 Append; props_type 0; bh_shot append-detector        # Edge & Level Detector
at 645 395; bh_key a; sleep 1; props_type 2                       # A: Bit Value
pick 645 395 Append; props_type 2; bh_shot two-bit-values
pick 645 400 Collapse; bh_shot collapse-detector
pick 770 381 Collapse; bh_shot collapse-result
at 770 381; bh_key shift+Left; at 645 400; bh_key shift+Left; bh_shot expanded
save
at 514 397; bh_key alt+Return; sleep 1; bh_key ctrl+a; bh_type False; bh_button OK; sleep 1
bh_key shift+Up; bh_shot move-up; pick 514 367 "Move Down"; bh_shot move-down
bh_key d; bh_shot detached
drag 500 396 533 396; drag 540 396 540 382; bh_shot docked
bh_key ctrl+z; bh_shot undo-dock; bh_key ctrl+y; bh_shot redo-dock
bh_key i; sleep 1; props_type 6; bh_shot insert-logical         # Logical Operator
at 517 420; bh_key r; bh_shot removed
bh_key F2; sleep 0.4; bh_type edge; xdotool key Return; sleep 0.5
bh_key shift+Right; bh_shot renamed-no-focus                    # the rename gives up the focus
at 514 367; bh_key ctrl+c; at 520 560; bh_key ctrl+v; at 645 400; bh_key ctrl+v; bh_shot pasted
at 520 560; bh_key ctrl+x; pick 770 381 Paste; bh_shot paste-on-full-result
bh_key ctrl+z; save
cp "$dir/demo.lmx" "$BH_OUT/saved.lmx"
bh_stop; bh_start "$dir" "$@"
W=$(xdotool search --pid "$BH_PID" --onlyvisible --name lmx | head -1)
xdotool windowsize --sync "$W" 1400 880; sleep 1; bh_shot reopened
menu 645 400 detector-locked; bh_key Escape
at 116 453; drag 116 453 640 400; bh_shot node-drop-locked
lock Up; at 388 752; sleep 0.8
drag 110 575 900 560; bh_shot library-drop                       # Edge & Level Detector
at 116 433; drag 116 433 520 600; bh_shot node-drop              # ctrl|busy (the list scrolled)
at 116 453; drag 116 453 645 400; bh_shot node-drop-detector     # ctrl|start
drag 570 610 645 405 shift; bh_shot shift-move
at 900 650; drag 514 381 900 600 ctrl; bh_shot ctrl-copy
drag 953 600 645 420; bh_shot wire
at 128 752; sleep 0.8; at 160 492; drag 160 492 388 752; bh_shot grid-drag-to-tab
at 116 629; drag 116 629 140 487; bh_shot grid-reorder
at 388 752; sleep 0.8; at 1000 650; bh_key ctrl+a; bh_key Delete; bh_shot deleted-all
bh_key ctrl+z; pick 1000 650 "Arrange All Objects"; bh_shot arranged
save
drag 100 593 1000 330; bh_shot library-group                     # Input Objects
at2 500 650; sleep 1; bh_tops; bh_key Escape; sleep 0.5
bh_menubar Tools; bh_pick "Node Finder"; sleep 1.5; bh_tops
finder_drag() {    # finder_drag X Y: top|rst_n from the node finder to a screen point
    bh_click 565 305; sleep 0.3
    xdotool mousemove 565 305 sleep 0.3 mousedown 1 sleep 0.3
    for f in 1 2 3 4 5 6 7 8; do
        xdotool mousemove $((565 + ($1 - 565) * f / 8)) $((305 + ($2 - 305) * f / 8)); sleep 0.25
    done
    sleep 0.8; xdotool mouseup 1; sleep 1.5
}
finder_drag 1020 660; bh_shot finder-to-canvas                   # refused: nothing is added
at 60 748; sleep 1; finder_drag 300 652; bh_shot finder-to-data  # Setup tab, rst_n at the end
at 856 240; sleep 0.5                                            # the node finder closed
at 388 752; sleep 0.8; at 1200 600
bh_menubar Edit; bh_pick "Paste"; sleep 0.6; bh_menubar Edit; bh_pick "Undo"; sleep 0.6
bh_menubar View; bh_pick "Zoom Out"; sleep 0.5; bh_key ctrl+minus; bh_shot zoom-out
bh_menubar View; bh_pick "Fit in Window"; sleep 0.5; bh_key ctrl+plus; bh_shot zoom-in
lock Down; at 388 752; sleep 0.8
at 950 540; for k in r i a d; do bh_key $k; done; bh_tops
bh_key alt+Return; sleep 1; bh_click 540 218; sleep 0.5; bh_click 700 299; bh_key ctrl+a; bh_type RZ
bh_button OK; sleep 1; bh_shot bad-pattern-zoomed-in                # the message at the foot
bh_menubar View; bh_pick "Fit in Window"; sleep 0.5; bh_shot bad-pattern
lock Up; at 237 752; sleep 1
drag 110 575 865 481; at 866 480; bh_key i; sleep 1; props_type 6; bh_shot sq-insert-result
pick 742 500 Collapse; bh_shot sq-collapse                        # undone by the error inside
at 560 752; sleep 1; bh_shot flow
cell() { at2 "$1" "$2"; sleep 0.5; bh_key ctrl+a; bh_type "$3"; xdotool key Return; sleep 1; }
cell 1075 476 40; cell 1120 476 300; cell 1075 308 7; bh_shot resources
cell 1075 476 4; bh_shot width-4; cell 1075 476 0; cell 1120 476 abc; bh_shot width-0
menu 600 420 flow-text; bh_key Escape
pick 600 420 "Select All"; pick 450 330 Copy; at 700 450; xdotool key ctrl+End; bh_key Escape
pick 700 450 Paste; sleep 1; bh_key Escape; bh_shot flow-pasted
pick 700 450 Undo; sleep 1; bh_shot flow-undo
pick 700 640 "Select All"; pick 700 640 Cut; sleep 1; bh_shot flow-cut; pick 700 640 Paste; bh_key Escape
save; grep -o '<flow [^>]*>' "$dir/demo.lmx"
at 200 264; sleep 0.6; bh_key Down; bh_key Return; sleep 1; bh_shot three-states
bh_stop
