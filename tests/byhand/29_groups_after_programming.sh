#!/usr/bin/env bash
# Group edits once the device is programmed: the example compiled (Run, Yes to recompile) and
# programmed. In lumi_1's Setup tab dp|sum is ungrouped from its name's menu, then in the Data
# tab Select All, Group...; the status stays "Ready to acquire". dp|valid's condition set to
# Low from its condition cell's menu; Run on lumi_1 asks nothing and the capture triggers where
# dp|valid is Low (the saved setup's last capture is printed: its trigger sample and dp|valid
# there). Then Ctrl+Z twice, Ctrl+Y, the storage qualifier's type Transitional and Ctrl+Z. The
# status line is read from the screenshots.
. "$(dirname "$0")/lib.sh"

lumi_1() { bh_click 130 720; sleep 1; }
tab() { if [ "$1" = Data ]; then bh_click 50 567; else bh_click 125 567; fi; sleep 1; }
lock_all() { bh_click 440 240; sleep 0.5; bh_key Up; bh_key Return; sleep 1; }
row_y() { if [ "$1" = Data ]; then echo $((283 + 20 * $2)); else echo $((303 + 20 * $2)); fi; }
run() { bh_click 143 99; sleep 4; }
edit() { bh_menubar Edit; bh_pick "$1"; sleep 1; }
saved() {
    bh_key ctrl+s; sleep 1; bh_button No > /dev/null 2>&1; sleep 1
    python3 - "$dir/demo.lmx" <<'EOF'
import base64, re, sys
text = open(sys.argv[1]).read()
body = re.search(r'<instance name="lumi_1"(.*?)</instance>', text, re.S).group(1)
head, log = re.findall(r'<log ([^>]*[^/])>(.*?)</log>', body, re.S)[-1]
trigger = int(re.search(r' trigger="(-?\d+)"', head).group(1))
data = re.search(r'<wire name="dp\|valid">([^<]*)</wire>', log).group(1)
raw = base64.b64decode(data)
bits = ''.join(str((raw[i // 8] >> (i % 8)) & 1) for i in range(256))
print('last capture', re.search(r'name="([^"]*)"', head).group(1), 'trigger sample', trigger,
      'dp|valid there', bits[trigger], 'samples 124..135', bits[124:136])
EOF
}

dir=$(bh_fresh)
bh_start "$dir" "$@"
bh_button "Scan Chain"; sleep 2
lumi_1; tab Setup; lock_all
run; bh_button Yes; sleep 4; bh_button "Program Device"; sleep 3
bh_shot programmed
bh_ctx_pick 150 "$(row_y Setup 0)" Ungroup; bh_shot setup-ungrouped
tab Data; bh_click 150 "$(row_y Data 0)"; edit "Select All"; edit "Group..."; bh_shot data-grouped
tab Setup; bh_ctx_pick 481 "$(row_y Setup 5)" Low; bh_shot valid-low
bh_click 70 157; run; bh_widgets | grep msgbox_label; saved; bh_shot captured
tab Setup; bh_click 150 "$(row_y Setup 0)"; bh_key ctrl+z; sleep 1; bh_shot undone-condition
bh_key ctrl+z; sleep 1; bh_shot undone-group
bh_key ctrl+y; sleep 1; bh_shot redone-group
bh_click 1020 416; sleep 0.5; bh_type T; bh_key Return; sleep 1; bh_shot transitional
bh_click 150 "$(row_y Setup 0)"; bh_key ctrl+z; sleep 1; bh_shot transitional-undone
bh_click 70 157; run; bh_widgets | grep msgbox_label; saved; bh_shot captured-again
bh_stop
