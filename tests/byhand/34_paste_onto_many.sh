#!/usr/bin/env bash
# A canvas filled by pastes, then the changed-on-disk question. On lumi_0's condition 1 made
# Advanced (Allow all changes): a node dropped, then eight times Select All, Copy and Paste
# a little off where it was copied, so each paste lands over as many objects as it brings (1
# onto 1, up to 128 onto 128) and goes to the nearest free place; the time each paste took
# (until the window answers again) is printed. Then Ctrl+S; a chmod and a hard link of the
# setup, a change and Ctrl+S (no question); a rewrite with its time put back (touch -r), a change
# and Ctrl+S (the question).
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
question() { bh_widgets | grep msgbox_label | sed -E 's/ @.*//'; }
save() {   # Ctrl+S; No to the project question; prints the changed-on-disk question if asked
    bh_key ctrl+s
    for _ in $(seq 1 10); do
        sleep 1
        bh_tops | grep -q QMessageBox || break
        question
        if question | grep -q "changed on disk"; then return; fi
        bh_button No 2> /dev/null || bh_button OK
    done
}
# Waits until the window answers (the census lists its widgets) and prints the seconds since $1.
answered() {
    bh_widgets > /dev/null
    awk -v now="$(date +%s.%N)" -v from="$1" 'BEGIN { printf "%.2f s\n", now - from }'
}

dir=$(bh_fresh)
bh_start "$dir" "$@"
bh_click 440 240; sleep 0.5; bh_key Up; bh_key Return; sleep 1   # Allow all changes
bh_click 709 302; sleep 0.7; bh_key End; bh_key Return; sleep 1  # condition 1: Advanced
W=$(xdotool search --pid "$BH_PID" --onlyvisible --name lmx | head -1)
xdotool windowsize --sync "$W" 1400 880; sleep 1
at 251 664; at 1356 664                                          # hierarchy and data log panes closed
at 116 453; drag 116 453 500 520; bh_shot node-dropped            # ctrl|busy
for n in 1 2 4 8 16 32 64 128; do
    # Copied and pasted at two clicks 10 apart on empty space beside the first node: each copy
    # lands 10 off the objects it copies, over them all.
    at 480 500; bh_key ctrl+a; bh_key ctrl+c
    at 490 510; start=$(date +%s.%N); xdotool key ctrl+v
    echo "paste of $n onto $n: $(answered "$start")"
    bh_shot "pasted-$n-onto-$n"
done
save; bh_shot saved
chmod 600 "$dir/demo.lmx"; ln "$dir/demo.lmx" "$dir/hard.lmx"
at 480 500; bh_key ctrl+v; sleep 1
echo "after a chmod and a hard link, the save asks:"; save; bh_shot saved-after-chmod-link
cp -p "$dir/demo.lmx" "$dir/kept.lmx"
sed -i 's/lumi_1/lumi_9/' "$dir/demo.lmx"; touch -r "$dir/kept.lmx" "$dir/demo.lmx"
at 480 500; bh_key ctrl+v; sleep 1
echo "after a touch -r rewrite, the save asks:"; save; bh_shot touch-r-question
bh_button No; sleep 1.5; bh_shot after-no
echo "lumi_9 kept on disk: $(grep -c lumi_9 "$dir/demo.lmx")"
bh_stop
