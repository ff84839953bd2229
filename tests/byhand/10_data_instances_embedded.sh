#!/usr/bin/env bash
# The Data tab after a capture, the instance manager and the data log list while a run
# repeats, the SIF table with a file attached and the JTAG pane; with --embedded, the
# entries and tool bar buttons the embedded window has of its own.
#  - the ruler menu's twelve entries, each dialog typed into, Escape, out of range;
#  - the name menu's entries that read the capture (Find Bus Value with Find Next / Previous
#    and its keys, the header's transition buttons, List View, Mnemonic Table Setup, each Bus
#    Display Format, bit order); the Value column at a time bar is compared by eye with
#    File > Export's demo.csv (printed below) and the List View's file with demo.csv (by the
#    script);
#  - the Data tab's keys (Ctrl++ / Ctrl+-, arrows, Home / End with and without Ctrl);
#  - Run Repeatedly in the Data tab (each capture is drawn: the title counts up), then the
#    instance manager's and the data log list's entries and keys (Del, F2, Ctrl+A) during it;
#    after it, Select All Data Logs and Delete Data Log take the logs and leave the instance;
#  - the SIF table's five entries with demo.sif attached; Setup..., "..." and Scan Chain.
. "$(dirname "$0")/lib.sh"
dir=$(bh_fresh)
if [ "${1:-}" = --embedded ]; then
    bh_start "$dir" --embedded
    w=$(xdotool search --pid "$BH_PID" --onlyvisible --name Brimlow | head -1)
    xdotool windowmove --sync "$w" 0 0; sleep 1
    bh_shot embedded
    # The document's own menu bar is the second row (the host's is the first).
    bh_click 146 95; bh_last_menu | sed -E 's/ @.*//'; bh_pick "Add Current File to Project"; sleep 1
    cat "$dir/assignments.ini"
    bh_click 214 95; bh_pick "Start Compilation"; sleep 2; bh_shot compiled; ls -l "$dir"
    bh_click 270 584; sleep 0.5                             # a change: ctrl|busy's Data Enable
    bh_click 20 95; bh_pick "New"; sleep 1; bh_widgets | grep msgbox_label; bh_key Escape
    bh_button New; sleep 1; bh_widgets | grep msgbox_label; bh_key Escape
    bh_button "Node Finder"; sleep 1; bh_tops; bh_key alt+F4
    bh_button "Start Compilation"; sleep 2
    bh_click 328 95; bh_last_menu | sed -E 's/ @.*//'; bh_pick "Tile"; sleep 1; bh_shot tile
    bh_click 325 119; bh_pick "Cascade"; sleep 1; bh_shot cascade
    bh_click 325 119; bh_pick "Detach Window"; sleep 1.5; bh_tops
    bh_click 160 310; bh_key ctrl+z; sleep 0.5             # the detached window's own keys
    a=$(xdotool getactivewindow); xwd -id "$a" -silent > "$BH_OUT/shot.xwd" &&
        python3 "$here/xwd2png.py" "$BH_OUT/shot.xwd" "$BH_OUT/detached-undo.png"
    bh_click 334 38; bh_pick "Attach Window"; sleep 1.5; bh_tops; bh_shot attached
    bh_stop
    exit 0
fi

bh_start "$dir"
bh_button "Scan Chain"; sleep 2; bh_button "Program Device"; sleep 3
bh_button Run; sleep 6; bh_shot captured
# The ruler: its menu, then each entry.
bh_ctx 500 240 | sed -E 's/ @.*//'; bh_key Escape
bh_ctx_pick 500 240 "Insert Time Bar..."; bh_key ctrl+a; bh_type 10; bh_key Return; bh_shot bar-10
bh_ctx_pick 500 240 "Insert Time Bar..."; bh_key ctrl+a; bh_key minus; bh_type 20
bh_button "Make master time bar"; bh_key Return; bh_shot master-minus-20
bh_ctx_pick 741 240 "Set as Master Time Bar"; bh_shot master-0
bh_ctx_pick 1031 240 "Move Master Time Bar..."; bh_shot master-43   # no dialog, whatever "..." says
bh_ctx_pick 807 240 "Delete Time Bar"; bh_shot deleted
bh_ctx_pick 500 262 "Time Units"; bh_type 25; bh_key Return; bh_shot time-units-25ns
bh_ctx_pick 500 240 "Insert Time Bar..."; bh_type 500; bh_key Return; bh_shot bar-500ns
bh_ctx_pick 500 240 "Insert Time Bar..."; bh_type 5000; bh_key Return; sleep 0.5
bh_widgets | grep msgbox_label; bh_key Return; bh_key Escape
bh_ctx_pick 500 262 "Sample Numbers"
bh_ctx_pick 900 262 "Zoom In"; bh_ctx_pick 900 262 "Center on Trigger"; bh_shot centred
bh_ctx_pick 900 262 "Zoom Out"; bh_ctx_pick 900 262 "Delete All Time Bars"; bh_shot no-bars
bh_ctx_pick 900 262 "Zoom In"; bh_ctx_pick 900 262 "Fit in Window"; bh_shot fitted
bh_ctx_pick 500 262 "Insert Master Time Bar"
# Find Bus Value on ctrl|timer: 20h lies behind the master only.
bh_ctx_pick 150 282 "Find Bus Value..."; bh_type 20; bh_button "Find Next"; sleep 0.5
bh_widgets | grep msgbox_label; bh_key Return
bh_button "Find Previous"; sleep 0.5; bh_shot found-20h; bh_key Escape
bh_ctx_pick 150 282 "Find Next Bus Value"; sleep 0.5; bh_widgets | grep msgbox_label; bh_key Return
bh_click 295 240; bh_shot next-transition; bh_click 240 240; bh_shot previous-transition
# Each display format of the bus, then back to hexadecimal (needs "Allow all changes").
bh_click 130 565; sleep 0.5; bh_click 440 240; sleep 0.5; bh_key Up; bh_key Return; sleep 1
bh_click 55 565; sleep 0.5
for f in Binary Unsigned "Signed Two's Complement" "Signed Magnitude" Octal ASCII "Bar Chart" \
         "Line Chart" "Signed Bar Chart" "Signed Line Chart" Hexadecimal; do
    bh_ctx 150 282 > /dev/null; bh_pick "Bus Display Format"; sleep 0.6; bh_pick "$f"; bh_shot "format-$f" > /dev/null
done
bh_ctx_pick 150 282 "LSB to MSB"; bh_shot lsb-first; bh_ctx_pick 150 282 "MSB to LSB"
bh_ctx_pick 150 282 "Mnemonic Table Setup..."; sleep 0.5; bh_shot mnemonics; bh_key Escape
bh_ctx_pick 150 282 "List View"; sleep 1.5; bh_key alt+F4
bh_click 700 470; bh_key ctrl+plus; bh_key ctrl+plus; bh_key Right; bh_key ctrl+End; bh_shot keys-end
bh_key ctrl+Home; bh_key End; bh_key Home; bh_key ctrl+minus; bh_shot keys-home
bh_menubar File; bh_pick "Export..."; sleep 1; bh_key Return; sleep 1.5; bh_key Return
grep -E '^(sample|-64|-20|0|10|15|19|43),' "$dir/demo.csv"
python3 - "$dir" <<'EOF'
import csv, sys
d = sys.argv[1]
rows = {int(r[0]): r for r in list(csv.reader(open(d + '/demo.csv')))[1:]}
lines = open(d + '/demo_lumi_0.txt').read().splitlines()
start = [k for k, l in enumerate(lines) if l.strip() == 'sample'][0]
bad = 0
for l in lines[start + 1:]:
    p = l.split()
    if p:
        r = rows[int(p[0])]
        csv_bits = ''.join(r[3:11]) + r[11] + r[12] + ''.join(r[14:18])
        list_bits = ''.join(p[2:12]) + ''.join(p[13:17])
        bad += int(int(p[1].rstrip('h'), 16) != int(r[2], 2) or csv_bits != list_bits)
print('List View against demo.csv:', 'same' if bad == 0 else '%d rows differ' % bad)
EOF
# A repeated run in the Data tab, then the instance manager and data log entries during it.
bh_button "Run Repeatedly"; sleep 2; bh_shot repeating-a; sleep 2; bh_shot repeating-b
bh_ctx 60 138 | sed -E 's/ @.*//'; bh_pick "Delete Instance"; sleep 0.5; bh_widgets | grep msgbox_label; bh_key Return
bh_ctx_pick 60 138 "Instance Status Help"; sleep 0.5; bh_widgets | grep msgbox_label; bh_key Escape
# The data log list during the run: Delete Data Log on the trigger the run fills is refused;
# Select All Data Logs (Ctrl+A and the entry) selects the logs only, not the rows above them.
bh_click 284 620; bh_click 304 637; bh_click 375 655       # the data log list: trig_1
bh_key Delete; sleep 0.5; bh_widgets | grep msgbox_label; bh_key Return
bh_ctx_pick 375 655 "Delete Data Log"; sleep 0.5; bh_widgets | grep msgbox_label; bh_key Return
bh_click 330 620; bh_key asterisk; bh_key ctrl+a; bh_shot log-select-all; bh_crop log-select-all-pane 270,590,500,120
bh_click 330 620; bh_ctx_pick 330 620 "Select All Data Logs"; bh_shot log-select-all-entry
bh_crop log-select-all-entry-pane 270,590,500,120
bh_button Stop; sleep 2
# After the run, in "Allow all changes": Ctrl+A, Delete, Yes deletes every log and leaves
# lumi_0, its set and trigger; on the instance row Delete Data Log is disabled; Delete Instance
# (instance list, Del) asks its own question naming the instance.
bh_click 130 565; sleep 0.5; bh_click 440 240; sleep 0.5; bh_key Home; bh_key Return; sleep 0.5
bh_click 330 620; bh_key asterisk; bh_key ctrl+a; bh_key Delete; sleep 0.5; bh_widgets | grep msgbox_label
bh_button Yes; sleep 1
bh_shot logs-deleted; bh_crop logs-deleted-pane 270,590,500,120
bh_click 330 620; bh_ctx 330 620 | grep "Delete Data Log"; bh_key Escape
bh_click 60 156; bh_key F2; bh_key Escape
bh_key Delete; sleep 0.5; bh_widgets | grep msgbox_label; bh_key Escape
# The SIF table with demo.sif attached.
bh_button ">>"; sleep 1
bh_ctx_pick 985 240 "Attach SIF File..."; sleep 1; bh_type demo.sif; bh_key Return; sleep 1; bh_shot sif-attached
bh_ctx_pick 867 228 "Rename SIF File"; bh_key ctrl+a; bh_type renamed.sif; bh_key Return
bh_ctx_pick 867 228 "Extract SIF File..."; sleep 1; bh_type out.sif; bh_key Return; sleep 1
cmp "$dir/out.sif" "$dir/demo.sif" && echo "extracted: same as demo.sif"
bh_ctx_pick 867 228 "Program Device"; sleep 3; bh_shot programmed-from-table
bh_ctx_pick 867 228 "Delete SIF File"; sleep 0.5; bh_shot sif-deleted
bh_button "Setup..."; sleep 0.5; bh_tops
bh_button "Scan Chain"; sleep 2; bh_shot scanned
bh_stop
