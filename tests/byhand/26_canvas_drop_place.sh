#!/usr/bin/env bash
# Where drops land on the advanced-trigger canvas and how it shows what the condition leaves
# out, on lumi_1 in "Allow all changes": an Inequality dropped beside the Result, dp|sum and a
# Bus Value (2) dropped onto it, a Logical And dropped onto the Result where the Inequality
# stands, dp|valid dropped onto the And; the save; the Inequality wired in by its output; the
# save; Undo; dp|valid dropped over the free Inequality; Arrange All Objects; a copy pasted
# over the free node; a free node dragged onto the Result without a key. The window is made 1400x880 and the hierarchy and data log panes are
# closed. The points were read off pictures shown at 98% (1372x882): at() scales them.
. "$(dirname "$0")/lib.sh"
dir=$(bh_fresh)
bh_start "$dir" "$@"
p() { echo $(( ($1 * 100 + 49) / 98 )); }
at() { bh_click "$(p "$1")" "$(p "$2")" "${3:-1}"; }
# drag X1 Y1 X2 Y2
drag() {
    local x1 y1 x2 y2; x1=$(p "$1"); y1=$(p "$2"); x2=$(p "$3"); y2=$(p "$4")
    xdotool mousemove "$x1" "$y1" sleep 0.3 mousedown 1 sleep 0.3
    for i in 1 2 3 4 5 6 7 8 9 10; do
        xdotool mousemove $((x1 + (x2 - x1) * i / 10)) $((y1 + (y2 - y1) * i / 10)); sleep 0.12
    done
    sleep 0.4; xdotool mouseup 1; sleep 0.8
}
save() {   # Ctrl+S; No to the project question; prints lumi_1's condition as saved
    bh_key ctrl+s
    for _ in $(seq 1 10); do
        sleep 1
        bh_tops | grep -q QMessageBox || break
        bh_widgets | grep msgbox_label
        bh_button No 2> /dev/null || bh_button OK
    done
    sed -n '/name="lumi_1"/,$p' "$dir/demo.lmx" | grep -o '<level index="0"[^>]*'
}

W=$(xdotool search --pid "$BH_PID" --onlyvisible --name lmx | head -1)
xdotool windowsize --sync "$W" 1400 880; sleep 1
at 251 664; at 1356 664                                             # no hierarchy, no data log
at 133 782; sleep 1; at 127 752; sleep 1                           # lumi_1, Setup
bh_click 440 240; sleep 0.5; bh_key Up; bh_key Return; sleep 1     # Allow all changes
at 475 276; sleep 0.7; bh_key End; bh_key Return; sleep 1          # condition 1: Advanced
bh_shot advanced
at 29 611; sleep 0.8                                                # Comparison Operators
drag 112 681 680 440; bh_shot inequality                            # Inequality, free
at 134 276; drag 134 276 730 490; bh_shot sum-onto-inequality       # dp|sum
at 29 593; sleep 0.8                                                # Input Objects
drag 98 628 732 490; bh_shot bus-value-onto-inequality              # Bus Value
bh_dclick "$(p 600)" "$(p 474)"; sleep 1.5; bh_type 2; bh_button OK; sleep 1; bh_shot value-2
at 29 593; sleep 0.5; at 29 611; sleep 0.5; at 29 646; sleep 0.8    # Logical Operators
drag 118 681 866 478; bh_shot and-onto-result                       # Logical And onto the Result
at 114 374; drag 114 374 740 478; bh_shot valid-onto-and            # dp|valid onto the And
save
xdotool mousemove "$(p 777)" "$(p 587)"; sleep 0.5
drag 777 587 745 500; bh_shot inequality-wired                      # its output onto the And
save
at 1000 650; bh_key ctrl+z; sleep 1; bh_shot undo-wire
at 114 374; drag 114 374 600 520; bh_shot valid-dropped-over        # over the free Inequality
bh_ctx "$(p 1100)" "$(p 400)" > /dev/null; bh_pick "Arrange All Objects"; sleep 1; bh_shot arranged
at 938 462; bh_key ctrl+c; at 960 470; bh_key ctrl+v; sleep 1; bh_shot pasted-onto-free-node
at 1000 650; drag 936 463 938 433; bh_shot free-node-moved-onto-result  # plain drag: moves aside
save
bh_stop
