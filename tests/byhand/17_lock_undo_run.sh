#!/usr/bin/env bash
# The lock ("Allow trigger condition changes only", the example's own) and a Run Repeatedly of
# lumi_0, which gets a second signal set (set_2 / trig_2) in the copy:
#  - Undo and Redo under the lock of a node deleted under "Allow all changes" (they stay
#    greyed, Ctrl+Z changes nothing) and of a trigger condition (they act);
#  - the Data tab's Delete on a name, by its menu and the Del key;
#  - the lock's Tcl commands by Tools > Tcl Scripts... (17_lock_cmds.tcl; what each answers
#    goes to cmds.out in the copy and to the Messages window);
#  - the flow text typed into, a signal set and a trigger double-clicked in the data log, the
#    instance pane's menu, Rename Instance;
#  - during the run: the same, F2 in the instance pane, a double-click on set_2;
#  - after the Stop: Undo of the condition, Enable Power-Up Trigger under all changes, then
#    the lock, Ctrl+Z (stays).
. "$(dirname "$0")/lib.sh"
# A fresh copy whose lumi_0 has a second signal set (set_2 / trig_2), with the Tcl commands.
fresh_with_set_2() {
    dir=$(bh_fresh)
    python3 - "$dir/demo.lmx" <<'PY'
import sys
p = sys.argv[1]; s = open(p).read()
end = "   </signal_set>\n  </instance>"
second = ("   </signal_set>\n"
          "   <signal_set name=\"set_2\" clock=\"clk\" depth=\"64\" ram=\"0\" top=\"top\">\n"
          "    <row name=\"ctrl|busy\" type=\"64\"/>\n    <row name=\"ctrl|start\" type=\"64\"/>\n"
          "    <trigger name=\"trig_2\" levels=\"1\" position=\"1\" sq=\"0\" flow=\"0\">\n"
          "     <row name=\"ctrl|busy\" type=\"64\"/>\n     <row name=\"ctrl|start\" type=\"64\"/>\n"
          "    </trigger>\n   </signal_set>\n  </instance>")
open(p, "w").write(s.replace(end, second, 1))
PY
    cp "$here/17_lock_cmds.tcl" "$dir/cmds.tcl"
}
fresh_with_set_2
edit_menu() { bh_menubar Edit; bh_last_menu | sed -E 's/ @.*//' | sed -n 2,3p; bh_key Escape; }
lock_mode() { bh_click 440 240; sleep 0.5; bh_key "$1"; bh_key Return; sleep 1; }   # Up: all changes
run_cmds() {
    bh_menubar Tools; bh_pick "Tcl Scripts..."; sleep 1.5; bh_key ctrl+a; bh_type "$dir/cmds.tcl"; bh_key Return
    sleep 4; bh_tops
}
show_cmds() { cat "$dir/cmds.out"; : > "$dir/cmds.out"; }
bh_start "$dir"
# A node deleted under all changes, then the lock: Undo stays greyed and Ctrl+Z does nothing.
lock_mode Up; bh_click 150 502; bh_key Delete; sleep 1; bh_shot deleted
lock_mode Down; edit_menu; bh_click 150 502; bh_key ctrl+z; sleep 1; bh_shot ctrl-z-locked
# A trigger condition under the lock: Ctrl+Z and Ctrl+Y take it back and again.
bh_change High; edit_menu; bh_click 150 502; bh_key ctrl+z; sleep 0.8; bh_shot condition-undone
edit_menu; bh_click 150 502; bh_key ctrl+y; sleep 0.8; bh_shot condition-redone
# The Data tab's Delete on the name of the bus "data".
bh_click 55 565; sleep 1; bh_ctx 130 482 | sed -E 's/ @.*//' | head -3; bh_key Escape
bh_key Delete; sleep 0.5; bh_shot data-del-key
# ruru_set_active asks whether to go on (the setup holds changes): Yes.
bh_click 130 565; sleep 0.5; run_cmds; bh_key Return; sleep 2; show_cmds; bh_shot set-2-active
# set_1 alone, then its trigger, by double-clicks in the data log.
bh_click 285 619; sleep 0.5; bh_dclick 355 637; sleep 2; bh_key Return; sleep 1; bh_shot set-1-alone
bh_click 305 637; sleep 0.5; bh_dclick 376 655; sleep 2; bh_key Return; sleep 1; bh_shot trig-1-active
bh_click 410 567; sleep 1; bh_click 560 336; xdotool key End; xdotool type --delay 60 " // x"; sleep 1
bh_shot flow-typed-locked
bh_ctx 60 138 | sed -E 's/ @.*//'; bh_key Escape
bh_ctx_pick 60 138 "Rename Instance"; xdotool type --delay 80 lumiA; xdotool key Return; sleep 1
bh_widgets | grep '"lumiA"'
bh_stop

# Run Repeatedly of lumi_0, a condition changed before it.
fresh_with_set_2
bh_start "$dir"
bh_change High; sleep 0.5
bh_button "Scan Chain"; sleep 3; bh_button "Program Device"; sleep 5
bh_button "Run Repeatedly"; sleep 4; bh_shot repeating
bh_ctx 130 502 | sed -E 's/ @.*//' | head -3; bh_key Escape
edit_menu; bh_click 130 502; bh_key ctrl+z; sleep 0.5; bh_tops
bh_ctx 60 138 | sed -E 's/ @.*//'; bh_key Escape
bh_click 60 138; bh_key F2; sleep 0.5; xdotool type --delay 80 runX; xdotool key Return; sleep 1
bh_tops; bh_shot rename-acquiring; bh_key Return
bh_click 410 567; sleep 1; bh_click 560 336; xdotool key End; xdotool type --delay 60 " // x"; sleep 1
bh_shot flow-typed-acquiring
bh_click 285 619; sleep 0.5; bh_dclick 355 655; sleep 1.5; bh_tops; bh_shot set-2-acquiring; bh_key Return
bh_click 130 565; sleep 0.5; run_cmds; show_cmds; bh_shot cmds-acquiring
lock_mode Up; bh_ctx 60 138 | sed -E 's/ @.*//'; bh_key Escape
bh_button Stop; sleep 3; bh_shot stopped
edit_menu; bh_click 150 502; bh_key ctrl+z; sleep 0.8; bh_shot condition-undone-stopped
# Enable Power-Up Trigger under all changes, then the lock: Undo stays greyed.
lock_mode Up; bh_ctx_pick 60 138 "Enable Power-Up Trigger"; sleep 1.5
bh_click 60 138; sleep 0.5; bh_click 130 565; sleep 0.5; lock_mode Down
edit_menu; bh_click 150 502; bh_key ctrl+z; sleep 0.8; bh_shot power-up-stays
bh_stop
