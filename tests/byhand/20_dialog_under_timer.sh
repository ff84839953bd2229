#!/usr/bin/env bash
# A timer armed by a script of Tools > Tcl Scripts... comes due while a dialog is open: it
# waits for the dialog. A capture (Scan Chain, Program Device, Run); a script holding only
# `after 4000 {ruru_open_file -filename other.lmx}` run from Tools > Tcl Scripts...; File >
# Export opened at once and left open past the timer's time, then OK: the export is written,
# and only then the timer asks "Save changes?" (No) and the other setup opens. Then the same
# timer under View > Time Units (the Data tab's header menu), Escape; and under the question
# "Save changes?" of File > Close, Cancel.
. "$(dirname "$0")/lib.sh"

tcl_script() {   # tcl_script FILE: Tools > Tcl Scripts..., the file typed into its file dialog
    bh_menubar Tools; bh_pick "Tcl Scripts..."; sleep 1
    bh_type "$1"; bh_key Return; sleep 1
}
title() { bh_tops | grep RURU_FRAME_WND | sed -E "s/.*\"(.*)\".*/\1/"; }

dir=$(bh_fresh)
cp "$dir/demo.lmx" "$dir/other.lmx"
echo "after 4000 {ruru_open_file -filename $dir/other.lmx}" > "$dir/timer.tcl"
bh_start "$dir"
bh_button "Scan Chain"; sleep 2
bh_button "Program Device"; sleep 3
bh_button Run; sleep 6
tcl_script "$dir/timer.tcl"
bh_menubar File; bh_pick "Export..."; sleep 1
bh_shot export-open
sleep 6
echo "past the timer, the dialog open: $(title)"; bh_tops
bh_shot export-past-timer
bh_key Return; sleep 2
bh_widgets | grep msgbox_label; bh_shot export-done; bh_key Return; sleep 2
bh_widgets | grep msgbox_label; bh_shot timer-asks; bh_button No; sleep 2
echo "after the timer: $(title)"; bh_shot other-open
ls "$dir"
grep -i -e sanitizer -e "internal error" "$dir/brimlow.log"

# The same timer under Time Units, Escape.
bh_button "Scan Chain"; sleep 2
bh_button "Program Device"; sleep 3
bh_button Run; sleep 6
echo "after 4000 {ruru_open_file -filename $dir/demo.lmx}" > "$dir/timer2.tcl"
tcl_script "$dir/timer2.tcl"
bh_ctx_pick 500 262 "Time Units"; sleep 1; bh_shot time-units-open
sleep 6
echo "past the timer, Time Units open: $(title)"; bh_tops
bh_key Escape; sleep 2
bh_widgets | grep msgbox_label; bh_shot timer-asks-again; bh_button No; sleep 2
echo "after the timer: $(title)"; bh_shot demo-open

# The same timer under a question box: a change, File > Close asks "Save changes?"; Cancel
# after the timer's time keeps the window, then the timer asks for itself.
bh_change
echo "after 4000 {ruru_open_file -filename $dir/other.lmx}" > "$dir/timer3.tcl"
tcl_script "$dir/timer3.tcl"
bh_menubar File; bh_pick Close; sleep 1
sleep 6
echo "past the timer, the question open: $(title)"; bh_widgets | grep msgbox_label; bh_shot close-asks
bh_button Cancel; sleep 2
bh_widgets | grep msgbox_label; bh_shot timer-asks-last; bh_button No; sleep 2
echo "after the timer: $(title)"; bh_shot other-open-again
grep -i -e sanitizer -e "internal error" "$dir/brimlow.log"
bh_stop
