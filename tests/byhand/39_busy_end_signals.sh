#!/usr/bin/env bash
# End signals while a script serves no event. The walker makes a change (ctrl|busy High), then a
# script picked in Tools > Tcl Scripts... computes, sleeps in a blocking `after` or computes in a
# child interpreter: the window freezes; the signal goes to brimlow and to its group as `timeout`
# sends it. Outside --regtest nobody answers (stderr names the setup); with --regtest and Yes
# queued a callback of the --script computes once the walker touches a flag file, and the end
# saves.
. "$(dirname "$0")/lib.sh"
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0}

ended() {  # ended LABEL DIR
    local code=0
    wait "$BH_PID" || code=$?
    echo "$1: code $code"; grep -a "brimlow:\|background\|exiting" "$2/brimlow.log"
    echo "$1: the setup $(cmp -s "$2/demo.lmx" "$root/examples/demo.lmx" && echo as it was || echo saved with the change)"
    echo "$1: beside the setup: $(cd "$2" && ls demo.lmx* | tr '\n' ' ')"
    BH_PID=
}
tcl_script() {  # tcl_script FILE: Tools > Tcl Scripts..., the file typed
    # Tools on the bar of the window at the screen's top left (the census took the bar before
    # the window manager moved it).
    sleep 1; bh_click 219 8; sleep 1; bh_pick "Tcl Scripts..."; sleep 1; bh_type "$1"; bh_key Return; sleep 0.5; bh_key Return; sleep 3
}

for how in "compute:while 1 {}:TERM" "sleep:after 600000:INT" "child:interp create c; c eval {while 1 {}}:HUP"; do
    IFS=: read -r name body sig <<< "$how"
    dir=$(bh_fresh)
    echo "$body" > "$dir/$name.tcl"
    bh_start "$dir"
    bh_change; bh_shot "$name-changed"
    tcl_script "$dir/$name.tcl"
    bh_click 600 400; bh_shot "$name-busy"
    kill -"$sig" "$BH_PID"; kill -"$sig" -- "-$BH_PID" 2>/dev/null
    ended "$name, SIG$sig" "$dir"
done

dir=$(bh_fresh)
cat > "$dir/poll.tcl" <<'TCL'
proc poll {} {
    if {[file exists [file join [file dirname [brimlow::test::file]] go.flag]]} {
        while 1 {}
    }
    after 200 poll
}
poll
TCL
bh_start "$dir" --regtest --answers 6,7 --script "$dir/poll.tcl"
bh_change; bh_shot regtest-changed
touch "$dir/go.flag"; sleep 2; bh_click 600 400; bh_shot regtest-busy
kill -TERM "$BH_PID"; kill -TERM -- "-$BH_PID" 2>/dev/null
ended "--regtest, a callback computing, SIGTERM" "$dir"
