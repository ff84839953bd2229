#!/usr/bin/env bash
# Gaps and segments in the exports and the listing: lumi_1 of the example with count[7:0] added
# (count[2] ticked in the Transitional column in the copy; its Storage Enable box clicked here),
# Transitional storage with "Record data discontinuities", Run (recompile Yes, save Yes, project
# No), Program Device, Run; File > Export as CSV (period 1 s) and as VCD (10 ns), List View; then
# dp|valid's Data Enable unticked and List View again (named as captured but not shown); then
# Segmented, 4 segments of 64 samples, captured and exported and listed again. The files land
# in $BH_OUT (gaps.csv, gaps.vcd, seg.csv) and the copy's folder (demo_lumi_1.txt): look at the
# "cycles left out" column, the $comment lines and the "-- ..." lines of the listing.
. "$(dirname "$0")/lib.sh"
dir=$(bh_fresh)
python3 - "$dir/demo.lmx" <<'EOF'
import sys
path = sys.argv[1]
text = open(path).read()
def rows(trigger):
    out = '<row name="count" kind="1" gtype="5"/>\n'
    for b in range(7, -1, -1):
        out += '<row name="count[%d]" kind="%s" type="16"%s/>\n' % (
            b, '4' if b == 0 else '3', ' transitional="1"' if trigger and b == 2 else '')
    return out
data = '<row name="dp|valid" type="16"/>\n'
trigger = '<row name="dp|valid" type="16" cond="1"/>\n'
text = text.replace(data, data + rows(False), 1).replace(trigger, trigger + rows(True), 1)
open(path, 'w').write(text)
EOF
bh_start "$dir" "$@"
run_compiled() {
    bh_click 143 99; sleep 2
    bh_key alt+y; sleep 3          # recompile: Yes
    bh_key alt+y; sleep 3          # save changes: Yes
    bh_key alt+n; sleep 4          # make it the project's: No
    bh_button "Program Device"; sleep 3
    bh_click 69 156; bh_click 143 99; sleep 5
}
bh_button "Scan Chain"; sleep 2
bh_click 135 720; sleep 1                      # the lumi_1 tab
bh_click 449 240; bh_key Home; bh_key Return   # Lock mode: Allow all changes
bh_click 1018 415; bh_type T; bh_key Return    # Type: Transitional
bh_button "Record data discontinuities"
bh_click 466 542; bh_shot transitional          # count[2]'s Storage Enable
run_compiled
bh_click 50 565; sleep 1; bh_shot data-gaps     # dotted lines at the gaps
bh_menubar File; bh_pick "Export..."; sleep 1.5
bh_key ctrl+a; bh_type "$BH_OUT/gaps"; bh_button OK; sleep 1.5; bh_widgets | grep msgbox_label; bh_key Return
bh_menubar File; bh_pick "Export..."; sleep 1.5
bh_key ctrl+a; bh_type "$BH_OUT/gaps"; bh_key Tab Tab; bh_type V; bh_key Tab Tab; bh_key ctrl+a; bh_type 10   # past the read-only clock field
bh_key Tab; bh_type n; bh_shot export-vcd; bh_button OK; sleep 1.5; bh_key Return
bh_ctx_pick 137 302 "List View"; sleep 2; bh_shot list-gaps; bh_key alt+F4
grep -c '^-- ' "$dir/demo_lumi_1.txt"; grep -c '\$comment' "$BH_OUT/gaps.vcd"
# dp|valid's Data Enable off: the listing names it and lists its bits.
bh_click 135 565; sleep 1; bh_click 271 402; bh_click 50 565; sleep 1
bh_ctx_pick 137 302 "List View"; sleep 2; bh_shot list-hidden; bh_key alt+F4
grep 'captured but not shown' "$dir/demo_lumi_1.txt"
# Segmented, 4 segments.
bh_click 135 565; sleep 1; bh_button "Segmented:"; bh_click 1035 357; bh_key Down; bh_key Return
run_compiled
bh_click 50 565; sleep 1; bh_shot data-segments
bh_menubar File; bh_pick "Export..."; sleep 1.5
bh_key ctrl+a; bh_type "$BH_OUT/seg"; bh_button OK; sleep 1.5; bh_key Return
bh_ctx_pick 137 302 "List View"; sleep 2; bh_key alt+F4
grep '^-- ' "$dir/demo_lumi_1.txt"; head -1 "$BH_OUT/seg.csv"
bh_stop
