#!/usr/bin/env bash
# Pastes of Bus Values onto as many, through the window's own keys. On lumi_1's trigger level 1
# made Advanced ("Allow all changes"): a Bus Value dropped from Input Objects onto empty canvas,
# then rounds of Select All and Copy at a click beside it and Ctrl+V at a click 10 further, each
# pasting as many Bus Values as the canvas holds (1 onto 1, up to 1,024 onto 1,024). The time
# from each Ctrl+V until the window answers again (the census lists its widgets) is printed. Then
# Ctrl+Z and Ctrl+Y of the last paste, Select All and a drag of everything, Select All and Delete,
# and Ctrl+Z, each timed the same way. The window is made 1400x880 and the hierarchy and data log
# panes are closed; the points were read off pictures shown at 98% (1372x882), under openbox,
# which leaves the window without a frame at the screen's top: at() scales them.
# Run it on the Release build (scripts/bench, then cmake --build build/release --target brimlow;
# BH_BIN=build/release/bin/brimlow): the times are the user's.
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
# Waits until the window answers (the census lists its widgets) and prints the seconds since $1.
answered() {
    bh_widgets > /dev/null
    awk -v now="$(date +%s.%N)" -v from="$1" 'BEGIN { printf "%.2f s\n", now - from }'
}
# timed KEYS...: the keys pressed at once, and the time until the window answers.
timed() {
    local start; start=$(date +%s.%N)
    xdotool key --clearmodifiers "$@"
    answered "$start"
}

dir=$(bh_fresh)
bh_start "$dir" "$@"
W=$(xdotool search --pid "$BH_PID" --onlyvisible --name lmx | head -1)
xdotool windowsize --sync "$W" 1400 880; sleep 1
at 247 636; at 1351 636                                             # no hierarchy, no data log
at 133 754; sleep 1; at 127 724; sleep 1                           # lumi_1, Setup
bh_click 444 211; sleep 0.5; bh_key Up; bh_key Return; sleep 1     # Allow all changes
at 475 248; sleep 0.7; bh_key End; bh_key Return; sleep 1.5        # condition 1: Advanced
at 25 565; sleep 0.8                                                # Input Objects
drag 98 600 420 300; bh_shot bus-value-dropped                      # Bus Value, free
# The copies go up and to the left of what they copy: the points right of the Result stay free.
for n in 1 2 4 8 16 32 64 128 256 512 1024; do
    at 1200 600; bh_key ctrl+a; bh_key ctrl+c
    at 1210 610
    echo "paste of $n Bus Values onto $n: $(timed ctrl+v)"
    bh_shot "pasted-$n-onto-$n"
done
echo "Ctrl+Z of the last paste: $(timed ctrl+z)"; bh_shot undone
echo "Ctrl+Y of it: $(timed ctrl+y)"; bh_shot redone
at 1200 600; bh_key ctrl+a
xdotool mousemove "$(p 470)" "$(p 310)"; sleep 0.5
start=$(date +%s.%N); drag 470 310 470 280
echo "a drag of all 2,048 by 30 up: $(answered "$start") (3.0 s of it the drag's own pauses)"
bh_shot dragged-all
at 1200 600; bh_key ctrl+a
echo "Delete of all: $(timed Delete)"; bh_shot deleted
echo "Ctrl+Z of it: $(timed ctrl+z)"; bh_shot delete-undone
bh_stop
