#!/usr/bin/env bash
# Run's question "The design has changed. Do you wish to recompile before running the logic
# analyzer?" after lumi_0's sample depth changed and was saved (the chain scanned first): No,
# then Cancel, then File > Close (no "Save changes?": the setup is as saved); a depth changed
# before Run, No, File > Close (asked: No drops it); Yes (saved, the compile writes demo.sif).
. "$(dirname "$0")/lib.sh"

lock_all() { bh_click 440 240; sleep 0.5; bh_key Up; bh_key Return; sleep 1; }
depth() { bh_click 922 322; sleep 0.5; bh_key "$1"; bh_key Return; sleep 1; }   # the form's Sample depth
run() { bh_click 143 99; sleep 3; }                 # the instance manager's Run
question() { bh_widgets | grep msgbox_label | sed -E 's/ @.*//'; }
close_window() { bh_menubar File; bh_pick Close; sleep 1.5; }

dir=$(bh_fresh)
bh_start "$dir"
bh_button "Scan Chain"; sleep 2; lock_all
depth Down; bh_key ctrl+s; sleep 1; bh_button No > /dev/null 2>&1; sleep 1; bh_shot depth-saved
run; question; bh_shot question; bh_button No; sleep 3; bh_shot after-no
run; question; bh_button Cancel; sleep 2; bh_shot after-cancel
close_window; sleep 1; if bh_alive; then echo "after No, Cancel, Close: still open"; question; else echo "after No, Cancel, Close: closed, nothing asked"; fi
bh_stop

dir=$(bh_fresh)
bh_start "$dir"
bh_button "Scan Chain"; sleep 2; lock_all
depth Down; bh_shot depth-unsaved
run; question; bh_button No; sleep 3
close_window; echo "after a change, No, Close:"; question; bh_shot close-asks; bh_button No; sleep 1
bh_stop

dir=$(bh_fresh)
bh_start "$dir"
bh_button "Scan Chain"; sleep 2; lock_all
depth Down; bh_key ctrl+s; sleep 1; bh_button No > /dev/null 2>&1; sleep 1
stamp=$(stat -c %Y "$dir/demo.sif")
run; question; bh_button Yes; sleep 6; bh_shot after-yes
echo "demo.sif rewritten: $([ "$(stat -c %Y "$dir/demo.sif")" != "$stamp" ] && echo yes || echo no)"
bh_stop
