#!/usr/bin/env bash
# A script run from Tools > Tcl Scripts..., outside the regression-test mode, whose `after`
# timer exits: `exit 3` with other timers due at the same moment and after it (each would
# write a file beside the setup), and an `interp bgerror` handler of the script's that would
# write one too if it heard of the exit. The run ends with 3, prints no Tcl trace, and none of
# the files is written. Then the same after a change: "Save changes?" is still asked, Yes saves.
. "$(dirname "$0")/lib.sh"

ended() {  # ended LABEL: waits for the run's end, says its code, what it told on stderr, what ran
    local code=0
    wait "$BH_PID" || code=$?
    echo "$1: code $code"; grep -v "propagateSizeHints\|XDG_RUNTIME" "$dir/brimlow.log"
    echo "$1: files the callbacks wrote: $(cd "$dir" && ls ran.* 2>/dev/null | tr '\n' ' ')"
    BH_PID=; rm -f "$BH_OUT/pid"
}
ending() {  # the script picked in Tools > Tcl Scripts...
    cat > "$dir/ending.tcl" <<TCL
proc ran {what} { close [open [file join $dir ran.\$what] w] }
interp bgerror {} [list apply {{m o} { ran handler }}]
after 1500 {exit 3}
after 1500 {ran same}
after 1500 {after idle {ran idle}}
after 1520 {ran later}
interp create child
interp alias child ran {} ran
child eval {after 1500 {ran child}}
TCL
}

dir=$(bh_fresh); ending
bh_start "$dir"
bh_menubar Tools; bh_pick "Tcl Scripts..."; sleep 1; bh_shot tcl-scripts-dialog
bh_type "$dir/ending.tcl"; bh_key Return; sleep 1; bh_shot script-ran
ended "exit 3 from a timer, nothing changed"

dir=$(bh_fresh); ending
bh_start "$dir"
bh_change; bh_shot changed
bh_menubar Tools; bh_pick "Tcl Scripts..."; sleep 1; bh_type "$dir/ending.tcl"; bh_key Return; sleep 4
bh_shot exit-asks; bh_widgets | grep msgbox_label | sed -E 's/ @.*//'
bh_button Yes; sleep 2; bh_shot project-question; bh_button No; sleep 2
ended "exit 3 from a timer after a change, Yes"
cmp -s "$dir/demo.lmx" "$root/examples/demo.lmx" && echo "the setup as it was" || echo "the setup was saved"
