#!/usr/bin/env bash
# lumi_1 in "Allow all changes": in the Setup tab dp|sum ungrouped, Edit > Select All, Edit >
# Group...: the five rows make a group named after its first member, "dp|sum[3] (2)", in both
# tabs (they are not all bits of dp|sum). Ctrl+Z twice; Rename on dp|sum's menu in the Setup
# tab, "dp|total" typed: both tabs show dp|total; Ctrl+Z. A capture (Program Device, Run), then
# in the Data tab Invert Signal on dp|valid's menu, then on dp|sum[0]'s, then List View: the
# listing's dp|valid and dp|sum[0] columns and dp|sum's value show the bits inverted, as the Data
# tab does. The listing's first lines are printed.
. "$(dirname "$0")/lib.sh"

# The window's points: those of its picture offscreen, 30 pixels lower for the title bar.
lumi_1() { bh_click 130 720; sleep 1; }
tab() { if [ "$1" = Data ]; then bh_click 50 567; else bh_click 125 567; fi; sleep 1; }
lock_all() { bh_click 440 240; sleep 0.5; bh_key Up; bh_key Return; sleep 1; }
# The middle of a row's name: the Setup tab's rows from y 303, the Data tab's from 283.
row_y() { if [ "$1" = Data ]; then echo $((283 + 20 * $2)); else echo $((303 + 20 * $2)); fi; }
run() { bh_click 143 99; sleep 4; }
edit() { bh_menubar Edit; bh_pick "$1"; sleep 1; }
# ENTRY of the Data tab row's menu.
row_pick() { bh_ctx_pick 150 "$(row_y Data "$1")" "$2"; sleep 1; }

dir=$(bh_fresh)
bh_start "$dir"
bh_button "Scan Chain"; sleep 2
lumi_1; tab Setup; lock_all
bh_ctx_pick 150 "$(row_y Setup 0)" Ungroup
edit "Select All"; edit "Group..."; bh_shot setup-grouped-named
tab Data; bh_shot data-grouped-named
tab Setup; bh_click 150 "$(row_y Setup 0)"; bh_key ctrl+z; sleep 1; bh_key ctrl+z; sleep 1; bh_shot setup-undone
bh_ctx_pick 150 "$(row_y Setup 0)" Rename; sleep 0.5
bh_key ctrl+a; bh_type "dp|total"; bh_key Return; sleep 1; bh_shot setup-renamed
tab Data; bh_shot data-renamed
bh_click 150 "$(row_y Data 0)"; bh_key ctrl+z; sleep 1; bh_shot data-rename-undone
bh_click 60 157   # lumi_1 in the instance manager
bh_button "Program Device"; sleep 3
run
tab Data; bh_shot data-captured
row_pick 5 "Invert Signal"
row_pick 4 "Invert Signal"; bh_shot data-inverted
row_pick 4 "List View"; sleep 2; bh_shot list-view
for f in "$dir"/*.txt; do echo "== $f"; sed -n '1,12p;/^sample/,+6p' "$f"; done
bh_stop
