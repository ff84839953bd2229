#!/usr/bin/env bash
# A drawing changed once the device is programmed, not saved: lumi_1 triggers on its advanced
# condition 'dp|valid' (count[9:0] captured to read the trigger's cycle); Run (Yes to
# recompile), Program Device, Run: the trigger at cycle 130. Then on the Advanced Trigger 1
# canvas a Logical Not is inserted before the node object (right click, Insert; Logical
# Operator, Parameters, Logical Not): the status asks for the compile, Run asks to recompile
# (Yes, Yes to saving, No to the project); after Program Device the trigger is at cycle 128.
# After each run the saved setup's last capture's trigger cycle is printed.
. "$(dirname "$0")/lib.sh"

lock_all() { bh_click 440 240; sleep 0.5; bh_key Up; bh_key Return; sleep 1; }
run() { bh_click 143 99; sleep 4; }                 # the instance manager's Run
saved() {                                           # Save (not for the project), then the trigger cycle
    bh_key ctrl+s; sleep 1; bh_button No > /dev/null 2>&1; sleep 1
    python3 - "$dir/demo.lmx" <<'EOF'
import base64, re, sys
text = open(sys.argv[1]).read()
body = re.search(r'<instance name="lumi_1"(.*?)</instance>', text, re.S).group(1)
for head, log in re.findall(r'<log ([^>]*[^/])>(.*?)</log>', body, re.S):
    trigger = int(re.search(r' trigger="(-?\d+)"', head).group(1))
    wires = {}
    for name, data in re.findall(r'<wire name="([^"]*)">([^<]*)</wire>', log):
        raw = base64.b64decode(data)
        wires[name] = [(raw[i // 8] >> (i % 8)) & 1 for i in range(len(raw) * 8)]
    cycle = sum(wires['count[%d]' % b][trigger] << b for b in range(10))
    print('lumi_1', re.search(r'name="([^"]*)"', head).group(1), 'trigger at cycle', cycle,
          'dp|valid', wires['dp|valid'][trigger])
EOF
}

dir=$(bh_fresh)
python3 - "$dir/demo.lmx" <<'EOF'
import sys
path = sys.argv[1]
text = open(path).read()
rows = ''.join('<row name="count[%d]" type="16"/>\n' % b for b in range(9, -1, -1))
text = text.replace('<row name="dp|valid" type="16"/>\n', '<row name="dp|valid" type="16"/>\n' + rows, 1)
text = text.replace('<row name="dp|valid" type="16" cond="1"/>\n', '<row name="dp|valid" type="16" cond="1"/>\n' + rows
                    + '<level index="0" basic="0" expression="\'dp|valid\'"/>\n', 1)
open(path, 'w').write(text)
EOF
bh_start "$dir" "$@"
bh_button "Scan Chain"; sleep 2
bh_click 144 718; sleep 1; bh_click 70 157; lock_all; bh_shot advanced-dp-valid
run; bh_widgets | grep msgbox_label; bh_shot recompile-question; bh_button Yes; sleep 4
bh_shot compiled; bh_button "Program Device"; sleep 3; bh_shot programmed
run; saved                                           # trigger at cycle 130
bh_click 257 565; sleep 1; bh_shot canvas            # Advanced Trigger 1: ...valid -> Result
bh_click 663 393; bh_ctx_pick 663 393 Insert; sleep 1  # Object Properties of the inserted object
bh_type "Logical"; bh_click 464 178; sleep 0.5       # Logical Operator, Parameters tab
bh_click 594 259; sleep 0.5; bh_key Up Return; sleep 1  # Setting: Logical Not (Enter accepts)
bh_shot not-inserted                                 # Result: !valid, "Compile the project to continue"
bh_click 663 393; bh_key ctrl+z; sleep 1; bh_shot undone   # "Ready to acquire"
bh_key ctrl+y; sleep 1; bh_shot redone               # "Compile the project to continue"
run; bh_widgets | grep msgbox_label; bh_shot run-asks; bh_button Yes; sleep 1; bh_button Yes; sleep 1; bh_button No; sleep 4
bh_button "Program Device"; sleep 3; bh_shot programmed-again
run; saved | tail -1                                 # trigger at cycle 128, dp|valid 0
bh_stop
