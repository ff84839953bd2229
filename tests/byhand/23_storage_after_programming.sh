#!/usr/bin/env bash
# Storage settings changed once the device is programmed: lumi_1 stores under the Conditional
# qualifier where ctrl|busy is High (ctrl|start High too but not storage-enabled); Run (Yes to
# recompile), Program Device, Run: the capture keeps 197 samples. Then ctrl|start's Storage
# Enable ticked in its row: the status asks for the programming, Run asks to
# recompile (Yes, Yes to saving, No to the project); after it the capture keeps 146. Then the qualifier's condition switched to
# Advanced with nothing drawn: the same, and the capture keeps every sample. After each run the
# saved setup's capture is printed (samples kept).
. "$(dirname "$0")/lib.sh"

lock_all() { bh_click 440 240; sleep 0.5; bh_key Up; bh_key Return; sleep 1; }
setup_tab() { bh_click 133 566; sleep 1; }
run() { bh_click 143 99; sleep 4; }                 # the instance manager's Run
saved() {                                           # Save (not for the project), then the kept samples
    bh_key ctrl+s; sleep 1; bh_button No > /dev/null 2>&1; sleep 1
    python3 - "$dir/demo.lmx" <<'EOF'
import base64, re, sys
text = open(sys.argv[1]).read()
body = re.search(r'<instance name="lumi_1"(.*?)</instance>', text, re.S).group(1)
for head, log in re.findall(r'<log ([^>]*[^/])>(.*?)</log>', body, re.S):
    depth = int(re.search(r'depth="(\d+)"', head).group(1))
    valid = re.search(r'<valid>([^<]*)</valid>', log)
    kept = depth if not valid else sum(bin(b).count('1') for b in base64.b64decode(valid.group(1)))
    print('lumi_1', re.search(r'name="([^"]*)"', head).group(1), 'kept', kept)
EOF
}

dir=$(bh_fresh)
python3 - "$dir/demo.lmx" <<'EOF'
import re, sys
path = sys.argv[1]
text = open(path).read()
text = re.sub(r'<trigger name="trig_1" levels="1" position="1" sq="0" flow="0"[^>]*>',
              '<trigger name="trig_1" levels="1" position="1" sq="1" flow="0">', text)
rows = '<row name="ctrl|busy" type="16"/>\n<row name="ctrl|start" type="4"/>\n'
trows = '<row name="ctrl|busy" type="16" sq_input="1" sqcond="1"/>\n<row name="ctrl|start" type="4" sqcond="1"/>\n'
text = text.replace('<row name="dp|valid" type="16"/>\n', '<row name="dp|valid" type="16"/>\n' + rows, 1)
text = text.replace('<row name="dp|valid" type="16" cond="1"/>\n', '<row name="dp|valid" type="16" cond="1"/>\n' + trows, 1)
open(path, 'w').write(text)
EOF
bh_start "$dir" "$@"
bh_button "Scan Chain"; sleep 2
bh_click 144 718; sleep 1; bh_click 70 157; lock_all; bh_shot conditional-busy
run; bh_widgets | grep msgbox_label; bh_shot recompile-question; bh_button Yes; sleep 4
bh_shot compiled; bh_button "Program Device"; sleep 3; bh_shot programmed
run; saved                                           # kept 197
setup_tab; bh_click 466 442; sleep 1; bh_shot start-storage-enabled   # not "Ready to acquire"
run; bh_widgets | grep msgbox_label; bh_shot run-asks; bh_button Yes; sleep 1; bh_button Yes; sleep 1; bh_button No; sleep 4
bh_button "Program Device"; sleep 3; run; saved | tail -1   # kept 146
setup_tab; bh_click 572 282; sleep 0.5; bh_key Down; bh_key Return; sleep 1; bh_shot advanced-nothing-drawn
run; bh_widgets | grep msgbox_label; bh_shot run-asks-again; bh_button Yes; sleep 1; bh_button Yes; sleep 1; bh_button No; sleep 4
bh_button "Program Device"; sleep 3; run; saved | tail -1   # kept 256
bh_stop
