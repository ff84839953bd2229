#!/usr/bin/env bash
# lumi_1 in "Allow all changes": dp|sum ungrouped from its name's menu in the Setup tab, Edit >
# Select All, Edit > Group...: both tabs show one bus of the five rows, named dp|sum. Then in
# the Data tab: Ctrl+Z (both tabs: the rows loose), a click on dp|sum[1], a Shift+click on
# dp|valid, Edit > Group...: both tabs show dp|sum[3], dp|sum[2] and the bus dp|sum of the
# other three. Saved, the file's signal set and trigger hold the same rows; a capture (Run,
# Yes to recompiling, Program Device, Run) shows the bus's values in the Data tab.
. "$(dirname "$0")/lib.sh"

# The window's points: those of its picture offscreen, 30 pixels lower for the title bar.
lumi_1() { bh_click 130 720; sleep 1; }
tab() { if [ "$1" = Data ]; then bh_click 50 567; else bh_click 125 567; fi; sleep 1; }
lock_all() { bh_click 440 240; sleep 0.5; bh_key Up; bh_key Return; sleep 1; }
# The middle of a row's name: the Setup tab's rows from y 303, the Data tab's from 283.
row_y() { if [ "$1" = Data ]; then echo $((283 + 20 * $2)); else echo $((303 + 20 * $2)); fi; }
run() { bh_click 143 99; sleep 4; }
edit() { bh_menubar Edit; bh_pick "$1"; sleep 1; }
rows() { awk '/<instance name="lumi_1"/,/<\/instance>/' "$dir/demo.lmx" | grep -o '<row name="[^"]*"\( kind="[0-9]"\)\?' | sed -E 's/<row name="([^"]*)"( kind="([0-9])")?/\1:\3/' | tr '\n' ' '; echo; }
save() { bh_key ctrl+s; sleep 1; bh_button No > /dev/null 2>&1; sleep 1; }

dir=$(bh_fresh)
bh_start "$dir"
bh_button "Scan Chain"; sleep 2
lumi_1; tab Setup; lock_all
bh_ctx_pick 150 "$(row_y Setup 0)" Ungroup; bh_shot setup-ungrouped
edit "Select All"; edit "Group..."; bh_shot setup-grouped
tab Data; bh_shot data-grouped
bh_click 150 "$(row_y Data 0)"; bh_key ctrl+z; sleep 1; bh_shot data-undone
tab Setup; bh_shot setup-undone
tab Data
bh_click 150 "$(row_y Data 2)"; xdotool keydown shift; bh_click 150 "$(row_y Data 4)"; xdotool keyup shift
edit "Group..."; bh_shot data-shift-grouped
tab Setup; bh_shot setup-shift-grouped
save; echo "saved rows (signal set, then trigger): $(rows)"
bh_click 60 157   # lumi_1 in the instance manager
bh_button "Program Device"; sleep 3
run; bh_button Yes; sleep 6; bh_button "Program Device"; sleep 3
run
tab Data; bh_shot data-captured
bh_stop
