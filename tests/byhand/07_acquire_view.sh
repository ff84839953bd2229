#!/usr/bin/env bash
# The acquisition buttons (Run, Run Repeatedly, Stop, Read Data), the View menu on the Data
# tab after a capture, the tool bar's Messages button, the SIF Manager's table (">>") and its
# context menu.
. "$(dirname "$0")/lib.sh"
dir=$(bh_fresh)
bh_start "$dir" "$@"
bh_button "Scan Chain"; sleep 2; bh_button "Program Device"; sleep 3
bh_button "Run Repeatedly"; sleep 3; bh_shot repeating
bh_button Stop; sleep 2; bh_shot stopped; bh_tops
bh_button "Read Data"; sleep 3; bh_shot read-data; bh_tops; bh_widgets | grep msgbox_label
bh_click 700 430   # the waveforms take the focus
for entry in "Zoom In" "Zoom In" "Center on Trigger" "Zoom Out" "Fit in Window" "Messages" "Messages" "Instance Manager" "Instance Manager"; do
    echo "== View > $entry"; bh_menubar View; bh_last_menu | grep -F "> $entry" | sed -E 's/ @.*//'
    bh_pick "$entry"; sleep 0.5
    bh_last_menu | grep -F "> $entry" | grep -q '(disabled)' && bh_key Escape
    bh_shot "view-$entry" > /dev/null
done
bh_click 700 430; bh_key ctrl+plus; bh_key ctrl+minus; bh_shot zoom-keys
bh_button Messages; bh_shot messages-button; bh_button Messages
bh_button ">>"; sleep 1; bh_shot sif-table; bh_widgets | grep -i "RURU_JTAG\|QTableWidget\|QTableView" | head
bh_stop
