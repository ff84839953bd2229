#!/usr/bin/env bash
# The canvas's entries left by 11: a node dropped on the canvas, its Locate submenu (Locate in
# Design File), then Edit > Cut and Edit > Paste from the menu bar: the paste lands at the click.
. "$(dirname "$0")/lib.sh"
p() { echo $(( ($1 * 100 + 49) / 98 )); }
at() { bh_click "$(p "$1")" "$(p "$2")" "${3:-1}"; }
drag() {
    local x1 y1 x2 y2; x1=$(p "$1"); y1=$(p "$2"); x2=$(p "$3"); y2=$(p "$4")
    xdotool mousemove "$x1" "$y1" sleep 0.3 mousedown 1 sleep 0.3
    for i in 1 2 3 4 5 6 7 8 9 10; do
        xdotool mousemove $((x1 + (x2 - x1) * i / 10)) $((y1 + (y2 - y1) * i / 10)); sleep 0.12
    done
    sleep 0.4; xdotool mouseup 1; sleep 0.8
}
dir=$(bh_fresh)
bh_start "$dir" "$@"
bh_click 440 240; sleep 0.5; bh_key Up; bh_key Return; sleep 1   # Allow all changes
bh_click 709 302; sleep 0.7; bh_key End; bh_key Return; sleep 1  # condition 1: Advanced
W=$(xdotool search --pid "$BH_PID" --onlyvisible --name lmx | head -1)
xdotool windowsize --sync "$W" 1400 880; sleep 1
at 251 664; at 1356 664                                          # hierarchy and data log panes closed
at 116 453; drag 116 453 500 550; bh_shot node-dropped            # ctrl|busy
bh_ctx "$(p 548)" "$(p 560)" > /dev/null; bh_pick Locate; sleep 0.5; bh_last_menu | sed -E 's/ @.*//'
bh_pick "Locate in Design File"; sleep 1; bh_shot locate-design   # the status line names rtl/ctrl.v:30
at 548 560; bh_menubar Edit; bh_pick Cut; sleep 0.8; bh_shot menu-cut
at 900 600; bh_menubar Edit; bh_pick Paste; sleep 0.8; bh_shot menu-paste   # at the click
bh_stop
