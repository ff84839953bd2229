#!/usr/bin/env bash
# How a run ends without File > Exit: SIGTERM while Run Repeatedly acquires (the acquisition
# stops, nothing is asked, stderr names the setup not saved, code 143); SIGHUP after a change
# (129); `exit 3` from an `after` callback of a script run from Tools > Tcl Scripts... while Run
# Repeatedly acquires ("Save changes?" asked about the captures: No ends with 3); the same with
# SIGTERM sent while that question is open (143, not saved); SIGINT then SIGTERM at once (the
# second ends the process, by the signal).
. "$(dirname "$0")/lib.sh"

ended() {  # ended LABEL: waits for the run's end, says its code and what it told on stderr
    local code=0
    wait "$BH_PID" || code=$?
    echo "$1: code $code"; grep "brimlow:" "$dir/brimlow.log"
    echo "$1: logs in the setup: $(grep -c '<log ' "$dir/demo.lmx")"
    BH_PID=; rm -f "$BH_OUT/pid"
}
repeating() { bh_button "Scan Chain"; sleep 2; bh_button "Program Device"; sleep 3; bh_button "Run Repeatedly"; sleep 3; }

dir=$(bh_fresh)
bh_start "$dir"
repeating; bh_shot repeating
kill -TERM "$BH_PID"; ended "SIGTERM while acquiring"

dir=$(bh_fresh)
bh_start "$dir"
bh_change; bh_shot changed
kill -HUP "$BH_PID"; ended "SIGHUP after a change"

dir=$(bh_fresh)
echo 'after 1500 {exit 3}' > "$dir/ending.tcl"
bh_start "$dir"
repeating
bh_menubar Tools; bh_pick "Tcl Scripts..."; sleep 1; bh_type "$dir/ending.tcl"; bh_key Return; sleep 4
bh_shot exit-asks; bh_widgets | grep msgbox_label | sed -E 's/ @.*//'
bh_button No; sleep 2; ended "exit 3 from a callback, No"

dir=$(bh_fresh)
echo 'after 1500 {exit 3}' > "$dir/ending.tcl"
bh_start "$dir"
repeating
bh_menubar Tools; bh_pick "Tcl Scripts..."; sleep 1; bh_type "$dir/ending.tcl"; bh_key Return; sleep 4
bh_shot exit-asks-again
kill -TERM "$BH_PID"; ended "SIGTERM while exit's question is open"

dir=$(bh_fresh)
bh_start "$dir"
repeating
kill -INT "$BH_PID"; kill -TERM "$BH_PID"; ended "SIGINT and SIGTERM at once"
