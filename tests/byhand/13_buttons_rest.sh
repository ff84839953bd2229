#!/usr/bin/env bash
# The pane buttons the other scripts leave (status help, Attach SIF File, Create Data Log with
# logging on and off), View > Full Screen, Edit > Bus Bit Order from the menu bar, Edit > Lock
# Mode (disabled), the name column's Add Nodes....
. "$(dirname "$0")/lib.sh"
dir=$(bh_fresh)
bh_start "$dir" "$@"
bh_click 759 98; sleep 1; bh_shot status-help; bh_widgets | grep msgbox_label; bh_button Close
bh_button "Attach SIF File"; sleep 1.5; bh_button ">>"; sleep 1; bh_shot sif-attached; bh_tops
bh_button "Create Data Log"; sleep 1; bh_shot create-log-before-capture
bh_menubar View; bh_pick "Full Screen"; sleep 1.5; bh_shot full-screen
bh_click 97 8; sleep 0.5; bh_pick "Full Screen"; sleep 1.5   # the menu bar moved with the frame
xdotool windowmove --sync "$(xdotool search --pid "$BH_PID" --onlyvisible --name demo | head -1)" 0 0; sleep 0.5
bh_shot normal
bh_button "Scan Chain"; sleep 2; bh_button "Program Device"; sleep 3; bh_button Run; sleep 4
bh_button "Create Data Log"; sleep 1; bh_click 284 619; bh_click 299 637; bh_click 319 655; bh_shot logging-on-create
bh_button "Data Log:"; sleep 0.5; bh_button Run; sleep 4; bh_button "Create Data Log"; sleep 1; bh_shot logging-off-create
bh_click 125 565; sleep 0.5; bh_click 446 310; sleep 0.5; bh_key Up; bh_key Return; sleep 0.5   # Allow all changes
bh_click 143 393; sleep 0.3                                                            # ctrl|timer
for e in "LSB to MSB" "MSB to LSB"; do
    bh_menubar Edit; bh_pick "Bus Bit Order"; sleep 0.4; bh_pick "$e"; sleep 0.5; bh_shot "order-$e"
done
bh_menubar Edit; bh_pick "Lock Mode"; sleep 0.4; bh_last_menu | grep -i allow; bh_key Escape; bh_key Escape
bh_ctx 143 393 > /dev/null; bh_pick "Add Nodes..."; sleep 2; bh_tops; bh_shot add-nodes; bh_key Escape; sleep 1; bh_tops
bh_stop
