#!/usr/bin/env bash
# In "Allow all changes": the SIF table's context menu (Attach SIF File..., Escape), Delete
# Instance (Escape, then Yes; Ctrl+Z after it), and a node dragged from Tools > Node Finder
# into the Setup grid.
. "$(dirname "$0")/lib.sh"
dir=$(bh_fresh)
bh_start "$dir" "$@"
bh_click 440 240; sleep 0.5; bh_key Up; bh_key Return; sleep 1
bh_button ">>"; sleep 1; bh_ctx 985 240 | sed -E 's/ @.*//'
bh_pick "Attach SIF File..."; sleep 1; bh_shot attach-sif; bh_key Escape; bh_tops
bh_button "<<"
bh_ctx_pick 60 152 "Delete Instance"; sleep 1; bh_widgets | grep msgbox_label; bh_key Escape; bh_tops
bh_ctx_pick 60 152 "Delete Instance"; sleep 1; bh_button Yes; sleep 1; bh_widgets | grep 'tab "lumi'
bh_key ctrl+z; bh_widgets | grep 'tab "lumi'   # the warning said it cannot be undone
bh_menubar Tools; bh_pick "Node Finder"; sleep 1
xdotool mousemove 460 266 sleep 0.3 mousedown 1 sleep 0.3
for p in "455 270" "440 280" "400 300" "330 350" "250 400" "180 440" "150 450" "148 452"; do xdotool mousemove $p; sleep 0.15; done
sleep 0.5; xdotool mouseup 1; sleep 1.5
bh_shot finder-drop
bh_stop
