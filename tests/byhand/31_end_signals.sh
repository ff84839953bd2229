#!/usr/bin/env bash
# The ends by signals as their senders send them. brimlow runs under script(1): a terminal of
# its own, where the walk types Ctrl+C, and a process group of its own, which gets a time-out's
# second SIGTERM. With --regtest and Yes queued, a change, then SIGTERM to brimlow: the end's
# save holds (brimlow::test::hold_save) while SIGTERM goes to the group as `timeout` sends it,
# then goes on (saved, 143); the same with Ctrl+C typed during the held save (cut short, the
# file named, no temporary file). Outside --regtest: the end's "Save changes?" waiting on the
# display (after brimlow::test::quit from Tools > Tcl Scripts...) and SIGTERM; Run's question to
# recompile waiting and Ctrl+C typed.
. "$(dirname "$0")/lib.sh"
# The census preloaded into the sanitizer build.
export ASAN_OPTIONS=${ASAN_OPTIONS:-verify_asan_link_order=0:detect_leaks=0}

# in_terminal DIR [brimlow options]: as bh_start, brimlow in a terminal of its own whose keys
# come from fd 7; BH_PID is brimlow's, TERM_PID the terminal's (script's).
in_terminal() {
    local dir=$1; shift
    local lib; lib=$(bh_census_lib)
    : > "$CENSUS"
    mkfifo "$dir/keys"
    (cd "$dir" && exec script -qfec "exec env XLIB_SKIP_ARGB_VISUALS=1 LD_PRELOAD=$lib CENSUS_OUT=$CENSUS $BH_BIN demo.lmx --design demo.bdsn --settings-dir $dir/settings $*" /dev/null < "$dir/keys" > "$dir/brimlow.log" 2>&1) &
    TERM_PID=$!
    exec 7> "$dir/keys"
    for _ in $(seq 1 240); do grep -q '^== BARS' "$CENSUS" 2>/dev/null && break; sleep 0.5; done
    BH_PID=$(pgrep -P "$TERM_PID" | head -1)
    BH_WIN=$(xdotool search --pid "$BH_PID" --onlyvisible --name . 2>/dev/null | head -1)
    [ -n "$BH_WIN" ] && xdotool windowmove --sync "$BH_WIN" 0 0 2>/dev/null
    sleep 1
}
waits_for() { for _ in $(seq 1 240); do grep -q "$1" "$2" && return 0; sleep 0.5; done; echo "never: $1"; }
ended() {  # ended LABEL DIR
    local code=0
    wait "$TERM_PID" || code=$?
    exec 7>&-
    echo "$1: code $code"; grep -a "brimlow:" "$2/brimlow.log" | tr -d '\r'
    echo "$1: beside the setup: $(cd "$2" && ls demo.lmx* | tr '\n' ' ')"
    echo "$1: the setup $(cmp -s "$2/demo.lmx" "$root/examples/demo.lmx" && echo as it was || echo saved with the change)"
    BH_PID=
}

dir=$(bh_fresh)
echo 'brimlow::test::hold_save [brimlow::test::file]' > "$dir/hold.tcl"
in_terminal "$dir" --regtest --answers 6,7 --script "$dir/hold.tcl"
bh_change; bh_shot changed
kill -TERM "$BH_PID"; waits_for "holding the save" "$dir/brimlow.log"
bh_shot save-held
echo "held: $(cd "$dir" && ls demo.lmx* | tr '\n' ' ')"
kill -TERM -- "-$BH_PID"; sleep 2
bh_alive && echo "alive after the group's SIGTERM"
printf '\n' >&7
ended "a time-out's kill during the save" "$dir"

dir=$(bh_fresh)
echo 'brimlow::test::hold_save [brimlow::test::file]' > "$dir/hold.tcl"
in_terminal "$dir" --regtest --answers 6,7 --script "$dir/hold.tcl"
bh_change
kill -TERM "$BH_PID"; waits_for "holding the save" "$dir/brimlow.log"
printf '\003' >&7
ended "Ctrl+C typed during the save" "$dir"

dir=$(bh_fresh)
echo 'brimlow::test::quit 0' > "$dir/quit.tcl"
in_terminal "$dir"
bh_change
bh_menubar Tools; bh_pick "Tcl Scripts..."; sleep 1; bh_type "$dir/quit.tcl"; bh_key Return; sleep 4
bh_shot end-asks; bh_widgets | grep msgbox_label | sed -E 's/ @.*//'
kill -TERM "$BH_PID"
ended "SIGTERM while the end's question waits" "$dir"

dir=$(bh_fresh)
in_terminal "$dir"
bh_button "Scan Chain"; sleep 2
bh_click 440 240; sleep 0.5; bh_key Up; bh_key Return; sleep 1     # Allow all changes
bh_click 922 322; sleep 0.5; bh_key Down; bh_key Return; sleep 1   # the sample depth
bh_click 143 99; sleep 4                                             # Run
bh_shot recompile-asks; bh_widgets | grep msgbox_label | sed -E 's/ @.*//'
printf '\003' >&7
ended "Ctrl+C typed while Run's question waits" "$dir"
