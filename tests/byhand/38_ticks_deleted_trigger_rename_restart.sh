#!/usr/bin/env bash
# What the window says is so. lumi_1 captured (Scan Chain, Program Device, Run); in the Data tab
# Invert Signal on dp|valid's name menu, then the name menus of dp|sum[3], dp|sum[2] and dp|valid
# opened, each one's entries and ticks printed from the census; the bus display format submenu
# of dp|sum's menu. Rename on dp|sum[3]'s menu in the Setup and the Data tab, a name typed over
# the old one (Return), then Rename, a name typed and Escape; both renames undone. The setup
# saved. lumi_0's trig_1
# deleted in the Data Log pane (Yes): the grid's header, the boxes shown; Run and Program Device
# on lumi_0, what each says. Then brimlow started again on the saved setup: the status line
# before and after Scan Chain.
. "$(dirname "$0")/lib.sh"

# The window's points: those of its picture offscreen, 30 pixels lower for xfwm4's title bar;
# BH_TITLE_BAR=0 where the window manager draws none above the window (openbox on Xvfb).
off=$(( ${BH_TITLE_BAR:-30} - 30 ))
at() { bh_click "$1" $(( $2 + off )) "${3:-1}"; }
lumi_0() { at 50 720; sleep 1; }
lumi_1() { at 130 720; sleep 1; }
tab() { if [ "$1" = Data ]; then at 50 567; else at 125 567; fi; sleep 1; }
lock_all() { at 440 240; sleep 0.5; bh_key Up; bh_key Return; sleep 1; }
row_y() { if [ "$1" = Data ]; then echo $((283 + off + 20 * $2)); else echo $((303 + off + 20 * $2)); fi; }
run() { at 143 99; sleep 4; }
# The menu of a row's name, its entries and ticks printed, left open for a picture, then closed.
row_menu() {
    echo "== $1, row $3"
    bh_ctx 150 "$(row_y "$2" "$3")" | grep -E 'Invert Signal|Align|to MSB|to LSB|Rename'
    bh_shot "$1"; bh_key Escape
}
# A status text of the instance manager's, as the census lists the widgets.
status() { bh_widgets | grep -oE '"(Scan the JTAG chain|Program the device|Correct the setup|Ready to acquire|Add nodes|Compile the project)[^"]*"' | head -1; }

dir=$(bh_fresh)
bh_start "$dir"
bh_button "Scan Chain"; sleep 2
bh_button "Program Device"; sleep 3
lumi_1; at 60 157; run
tab Setup; lock_all
tab Data; bh_shot data-captured
bh_ctx_pick 150 "$(row_y Data 5)" "Invert Signal"; sleep 1
row_menu sum3-menu Data 1
row_menu sum2-menu Data 2
row_menu valid-menu Data 5
bh_ctx 150 "$(row_y Data 0)" > /dev/null; bh_pick "Bus Display Format"; sleep 1
echo "== dp|sum's Bus Display Format"; bh_last_menu | grep -E 'checked'
bh_shot sum-format-menu; bh_key Escape; bh_key Escape

tab Setup
bh_ctx_pick 150 "$(row_y Setup 1)" Rename; sleep 0.5; bh_shot setup-rename-open
bh_type "dp|x"; bh_key Return; sleep 1; bh_shot setup-renamed
tab Data
bh_ctx_pick 150 "$(row_y Data 1)" Rename; sleep 0.5; bh_shot data-rename-open
bh_type "dp|y"; bh_key Return; sleep 1; bh_shot data-renamed
bh_ctx_pick 150 "$(row_y Data 1)" Rename; sleep 0.5
bh_type "zz"; bh_key Escape; sleep 1; bh_shot data-rename-escaped
bh_click 150 "$(row_y Data 5)"; bh_key ctrl+z; sleep 1; bh_key ctrl+z; sleep 1; bh_shot renames-undone
bh_key ctrl+s; sleep 1; bh_widgets | grep msgbox_label; bh_button No; sleep 1

lumi_0; tab Setup; bh_shot lumi0-setup
at 285 619; sleep 0.5; at 304 638; sleep 0.5               # the Data Log: lumi_0, set_1 open
bh_ctx_pick 376 $((655 + off)) "Delete Data Log"; sleep 1  # trig_1's menu
bh_widgets | grep msgbox_label; bh_button Yes; sleep 2
bh_shot trigger-deleted
echo "== boxes shown on the grid"; bh_widgets | grep -E 'QComboBox' | grep -E '"(Basic|Advanced)"' || echo "(none)"
at 400 139; run                                             # lumi_0 in the instance manager, Run
echo "== Run"; bh_widgets | grep msgbox_label || echo "(no box)"; bh_shot run-without-trigger
bh_button OK; sleep 1
bh_button "Program Device"; sleep 3
echo "== Program Device"; bh_widgets | grep msgbox_label || echo "(no box)"; bh_shot program-without-trigger
bh_button OK; sleep 1
echo "== status: $(status)"
bh_stop
grep -E 'ERROR: AddressSanitizer|internal error' "$dir/brimlow.log" || echo "first run: no sanitizer report, no internal error"

bh_start "$dir"
echo "== after the restart: $(status)"; bh_shot restarted
bh_button "Scan Chain"; sleep 2
echo "== after Scan Chain: $(status)"; bh_shot scanned
bh_stop
grep -E 'ERROR: AddressSanitizer|internal error' "$dir/brimlow.log" || echo "second run: no sanitizer report, no internal error"
