#!/usr/bin/env bash
# A flow's comparison value entered out of its counter's range, in the locked mode and during
# Run Repeatedly; a saved value the counter cannot hold and the status; a hidden node as the
# sample clock; Save then Scan Chain then Run's question and Close; lumi_1's flow storing from
# the first cycle under the State-based qualifier, seen in the Data tab.
. "$(dirname "$0")/lib.sh"

lock_all() { bh_click 440 240; sleep 0.5; bh_key Up; bh_key Return; sleep 1; }
lock_trigger() { bh_click 440 240; sleep 0.5; bh_key Down; bh_key Return; sleep 1; }
setup_tab() { bh_click 133 566; sleep 1; }
flow_tab() { bh_click 418 565; sleep 1; }
run() { bh_click 143 99; sleep 4; }                 # the instance manager's Run
status() { bh_widgets | grep -o '"[A-Z][a-z]* [a-z ]*to \(continue\|acquire\)"' | head -1; }

# lumi_0's flow counts wait to 5; Comparison values configurable at run time.
dir=$(bh_fresh)
python3 - "$dir/demo.lmx" <<'PY'
import re, sys
flow = "state ST1:\n  if (wait == 5)\n    trigger;\n  else\n    increment wait;\n\nstate ST2:\n  trigger;\n"
text = open(sys.argv[1]).read()
text = re.sub(r'(<attr k="state_machine_flow_expression" v=")[^"]*"', lambda m: m.group(1) + flow.replace("\n", "&#10;") + '"', text)
open(sys.argv[1], 'w').write(text)
PY
bh_start "$dir" "$@"
lock_all; flow_tab; bh_shot flow-tab
bh_click 863 533                                      # Comparison values
bh_key ctrl+s; sleep 1; bh_button No; sleep 1
bh_button "Scan Chain"; sleep 2; run; bh_button Yes; sleep 3   # recompile
bh_button "Program Device"; sleep 3; bh_shot programmed
setup_tab; lock_trigger; flow_tab
bh_click 511 317; sleep 1.5; bh_shot value-dialog     # the underlined 5
bh_key ctrl+a; bh_type 256; bh_key Return; sleep 1
bh_widgets | grep msgbox_label; bh_shot value-256-refused
bh_key Return; sleep 0.5; bh_key Escape; sleep 1; bh_shot after-256
bh_click 511 317; sleep 1.5; bh_key ctrl+a; bh_type 255; bh_key Return; sleep 1; bh_shot value-255
run; bh_shot run-255; bh_click 60 566; sleep 1; bh_shot data-255   # the trigger at cycle 255 (ctrl|timer)
bh_button "Run Repeatedly"; sleep 3; flow_tab
bh_click 511 317; sleep 1; bh_widgets | grep msgbox_label; bh_shot click-while-running
bh_key Return; sleep 0.5; bh_button Stop; sleep 2; bh_shot stopped
bh_stop

# A value wait cannot hold in the saved file: the status, and Run.
python3 - "$dir/demo.lmx" <<'PY'
import re, sys
text = open(sys.argv[1]).read()
open(sys.argv[1], 'w').write(re.sub(r'wait == [0-9]+', 'wait == 256', text, 1))
PY
bh_start "$dir" "$@"
bh_button "Scan Chain"; sleep 2; bh_shot status-256-saved
run; bh_widgets | grep msgbox_label; bh_shot run-256-refused; bh_key Return
bh_stop

# A hidden single node as lumi_1's sample clock.
dir=$(bh_fresh)
sed -i 's/clock="clk" depth="256"/clock="dp|scratch" depth="256"/' "$dir/demo.lmx"
bh_start "$dir" "$@"
bh_button "Scan Chain"; sleep 2; bh_click 70 157; sleep 1
run; bh_widgets | grep msgbox_label; bh_shot hidden-clock-refused; bh_key Return
bh_stop

# Save, then Scan Chain, then Run's question answered No, then File > Close.
dir=$(bh_fresh)
sed -i '0,/depth="128"/s//depth="256"/' "$dir/demo.lmx"
bh_start "$dir" "$@"
bh_key ctrl+s; sleep 1; bh_button No > /dev/null 2>&1; sleep 1
bh_button "Scan Chain"; sleep 2; bh_shot saved-then-scanned
run; bh_widgets | grep msgbox_label; bh_shot recompile-question; bh_button No; sleep 3; bh_shot after-no
bh_menubar File; bh_pick Close; sleep 1.5; bh_widgets | grep msgbox_label; bh_shot closed
bh_stop

# lumi_1's flow starts and stops storing on ctrl|busy, triggers on irq, State-based qualifier.
dir=$(bh_fresh)
python3 - "$dir/demo.lmx" <<'PY'
import re, sys
text = open(sys.argv[1]).read()
text = re.sub(r'(<trigger name="trig_1" levels="1" position="1" sq="0" flow="0") crc_compiled="[0-9A-F]+">', r'\1>', text, count=1)
flow = "state ST1:&#10;  if (condition3)&#10;    trigger;&#10;  else if (condition1)&#10;    start_store;&#10;  else if (condition2)&#10;    stop_store;&#10;"
text = text.replace('<row name="dp|valid" type="16"/>\n    <trigger name="trig_1" levels="1" position="1" sq="0" flow="0">',
    '<row name="dp|valid" type="16"/>\n<row name="ctrl|busy" type="16"/>\n<row name="irq" type="16"/>\n'
    '<trigger name="trig_1" levels="3" position="1" sq="4" flow="1">', 1)
text = text.replace('<row name="dp|valid" type="16" cond="1"/>\n    </trigger>',
    '<row name="dp|valid" type="16" cond="XXX"/>\n<row name="ctrl|busy" type="16" cond="RFX"/>\n'
    '<row name="irq" type="16" cond="XX1"/>\n<flow><attr k="state_machine_flow_expression" v="' + flow + '"/></flow>\n</trigger>', 1)
open(sys.argv[1], 'w').write(text)
PY
bh_start "$dir" "$@"
bh_button "Scan Chain"; sleep 2; bh_click 70 157; sleep 1
run; bh_button Yes; sleep 3; bh_button "Program Device"; sleep 3; bh_click 70 157; run
bh_click 144 718; sleep 1; bh_click 60 566; sleep 1; bh_shot lumi_1-flow-storing   # samples from cycle 6 on
bh_stop
