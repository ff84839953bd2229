#!/usr/bin/env bash
# What the programmed device captures: typing into the flow text and ruru_add_node (Tools > Tcl
# Scripts...) during Run Repeatedly in "Allow all changes"; the power-up condition changed after
# Program Device, Run's question, a programming again, Duplicate Trigger into the power-up
# trigger; on a second copy a goto destination and a comparison value changed in the locked
# mode, each taken at the next Run; lumi_1's Transitional qualifier with "Disable storage
# qualifier" ticked and unticked in the locked mode. After each run the saved setup's captures
# are printed (trigger cycle, dp|valid at the trigger, samples kept).
. "$(dirname "$0")/lib.sh"

lock_all() { bh_click 440 240; sleep 0.5; bh_key Up; bh_key Return; sleep 1; }
lock_trigger() { bh_click 440 240; sleep 0.5; bh_key Down; bh_key Return; sleep 1; }
setup_tab() { bh_click 133 566; sleep 1; }
flow_tab() { bh_click 418 565; sleep 1; }
run() { bh_click 143 99; sleep 4; }                 # the instance manager's Run
saved() {                                           # Save (not for the project), then the captures
    bh_key ctrl+s; sleep 1; bh_button No > /dev/null 2>&1; sleep 1
    python3 - "$dir/demo.lmx" <<'EOF'
import base64, re, sys
text = open(sys.argv[1]).read()
for name, body in re.findall(r'<instance name="([^"]+)"(.*?)</instance>', text, re.S):
    for head, log in re.findall(r'<log ([^>]*[^/])>(.*?)</log>', body, re.S):
        found = re.search(r' trigger="(-?\d+)"', head)
        at = int(found.group(1)) if found else -1
        wires = {w: base64.b64decode(d) for w, d in re.findall(r'<wire name="([^"]*)">([^<]*)</wire>', log)}
        bit = lambda w: (wires[w][at // 8] >> (at % 8)) & 1
        depth = int(re.search(r'depth="(\d+)"', head).group(1))
        valid = re.search(r'<valid>([^<]*)</valid>', log)
        kept = depth if not valid else sum(bin(b).count('1') for b in base64.b64decode(valid.group(1)))
        cycle = sum(bit(f'ctrl|timer[{b}]') << b for b in range(8)) if 'ctrl|timer[0]' in wires else '-'
        print(name, re.search(r'name="([^"]*)"', head).group(1), 'power-up' if 'power_up="1"' in head else '',
              'cycle', cycle, 'dp|valid', bit('dp|valid') if 'dp|valid' in wires else '-', 'kept', kept,
              'irq' if 'irq' in wires else '')
EOF
}

dir=$(bh_fresh)
bh_start "$dir" "$@"
bh_button "Scan Chain"; sleep 2; bh_button "Program Device"; sleep 3; bh_shot programmed
lock_all; flow_tab
bh_button "Run Repeatedly"; sleep 3; flow_tab
bh_click 560 337; bh_type "trigger; "; bh_shot flow-typed-running; bh_crop flow-typed-text 380,290,440,210
echo "ruru_add_node -filename $dir/demo.lmx -nodename irq" > "$dir/add_irq.tcl"
bh_menubar Tools; bh_pick "Tcl Scripts..."; sleep 1.5; bh_type "$dir/add_irq.tcl"; bh_key Return; sleep 2
bh_widgets | grep msgbox_label; bh_shot add-node-running; bh_key Return
bh_button Stop; sleep 2; saved | sort | uniq -c | sort -rn | head -3   # every capture alike, no irq

# The power-up condition of dp|valid: High (as enabled) programmed, then Low.
bh_click 144 718; sleep 1; bh_click 70 157; bh_menubar Edit; bh_pick "Enable Power-Up Trigger"; sleep 1
bh_shot powerup-enabled                              # Program the device to continue
bh_button "Program Device"; sleep 3; bh_shot powerup-programmed
bh_ctx_pick 476 402 Low; sleep 1; bh_shot powerup-low  # Program the device to continue
run; bh_widgets | grep msgbox_label; bh_shot run-question; bh_button No; sleep 4; saved | grep lumi_1
bh_button "Program Device"; sleep 3; run; saved | grep lumi_1 | tail -2   # the power-up capture on Low
bh_click 70 157; bh_menubar Edit; bh_pick "Duplicate Trigger"; sleep 1.5; bh_shot duplicated
bh_stop

# A goto destination and a comparison value, configurable at runtime, in the locked mode.
dir=$(bh_fresh)
python3 - "$dir/demo.lmx" <<'EOF'
import re, sys
flow = ("state ST1:\n  begin\n    increment wait;\n    if (wait == 3)\n      goto ST2;\n    else if (wait == 9)\n"
        "      trigger;\n  end\n\nstate ST2:\n  if (wait == 6)\n    trigger;\n  else\n    increment wait;\n")
text = open(sys.argv[1]).read()
text = re.sub(r'(<attr k="state_machine_flow_expression" v=")[^"]*"', lambda m: m.group(1) + flow.replace("\n", "&#10;") + '"', text)
open(sys.argv[1], 'w').write(text)
EOF
bh_start "$dir" "$@"
lock_all; flow_tab
bh_click 863 507; bh_click 863 533                   # Goto state destinations, Comparison values
bh_key ctrl+s; sleep 1; bh_button No; sleep 1
bh_button "Scan Chain"; sleep 2; run; bh_button Yes; sleep 3   # recompile
bh_button "Program Device"; sleep 3; run; saved | tail -1       # cycle 70
setup_tab; lock_trigger; flow_tab
bh_click 495 374; sleep 1; bh_shot goto-popup; bh_key Up; bh_key Return; sleep 1; bh_shot goto-changed
run; saved | grep lumi_0 | tail -1                              # cycle 73, nothing asked
flow_tab; bh_click 597 393; sleep 1.5; bh_shot value-dialog; bh_key ctrl+a; bh_type 10; bh_key Return; sleep 1
run; saved | grep lumi_0 | tail -1                              # cycle 74

# lumi_1's Transitional qualifier; "Disable storage qualifier" at run time in the locked mode.
bh_click 144 718; sleep 1; setup_tab; lock_all
bh_click 1018 415; sleep 0.5; bh_key T; bh_key Return; sleep 1
bh_click 70 157; run; bh_button Yes; sleep 3; bh_button "Program Device"; sleep 3
bh_click 70 157; run; saved | grep lumi_1 | tail -1             # kept 1
setup_tab; lock_trigger; bh_click 834 497; sleep 0.5; bh_shot sq-disabled
bh_click 70 157; run; saved | grep lumi_1 | tail -1             # kept 256
setup_tab; bh_click 834 497; bh_click 70 157; run; saved | grep lumi_1 | tail -1   # kept 1
bh_stop
