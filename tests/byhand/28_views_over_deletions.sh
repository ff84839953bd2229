#!/usr/bin/env bash
# What a view shows freed under it: lumi_0 captured in "Allow all changes", its trigger level 1
# switched from Basic to Advanced (the canvas shows Condition 1), then trig_1 deleted in the
# Data Log pane by its context menu (Yes); the canvas clicked and typed in, every tab of lumi_0
# shown. Then the same with the Delete key on trig_1, and with Delete Instance (the Delete key
# in the instance manager) while the canvas shows. Run it on the sanitizer build (BH_BIN) to see
# that nothing reads what the deletion freed (with the census preloaded:
# ASAN_OPTIONS=verify_asan_link_order=0); each run's log is searched at its end.
. "$(dirname "$0")/lib.sh"

lock_all() { bh_click 440 240; sleep 0.5; bh_key Up; bh_key Return; sleep 1; }
captured_canvas() {                                  # a capture, then level 1 Advanced
    dir=$(bh_fresh)
    bh_start "$dir"
    bh_button "Scan Chain"; sleep 3; bh_button "Program Device"; sleep 3
    lock_all; bh_click 143 99; sleep 6                # the instance manager's Run
    bh_click 133 566; sleep 1                         # Setup
    bh_click 709 302; sleep 0.5; bh_key Down; bh_key Return; sleep 1.5
    bh_click 285 619; sleep 0.5; bh_click 304 638; sleep 0.5   # the Data Log: lumi_0, set_1 open
    bh_shot "$1-canvas"
}
after_deletion() {                                   # the canvas used, every tab shown
    bh_shot "$1-deleted"
    bh_click 700 400; bh_key Delete; bh_key a; bh_key ctrl+z; bh_shot "$1-canvas-used"
    for x in 245 580 60 133; do bh_click "$x" 566; sleep 1; done; bh_shot "$1-tabs-shown"
    bh_alive && echo "$1: the window is up"
    bh_stop
    grep -E 'ERROR: AddressSanitizer|internal error' "$dir/brimlow.log" || echo "$1: no sanitizer report, no internal error"
}

captured_canvas menu
bh_ctx_pick 376 655 "Delete Data Log"; sleep 1       # trig_1's menu
bh_widgets | grep msgbox_label; bh_button Yes; sleep 2
after_deletion menu

captured_canvas key
bh_click 376 655; bh_key Delete; sleep 1             # trig_1, the Delete key
bh_widgets | grep msgbox_label; bh_button Yes; sleep 2
after_deletion key

captured_canvas instance
bh_click 400 139; bh_key Escape; bh_key Delete; sleep 1   # lumi_0's row in the instance manager, Delete
bh_widgets | grep msgbox_label; bh_button Yes; sleep 2
after_deletion instance
