#!/usr/bin/env bash
# The end of a run inside the host's main window (--embedded) with lumi_1's page current: a
# click on its tab, then SIGTERM (code 143); the same, then File > Exit; a copy saved with lumi_1
# current, no click, then SIGTERM. Each run's log holds no sanitizer report (use the sanitizer
# build: BH_BIN=build/asan/bin/brimlow).
# Then File > Export with a command armed in it (--regtest) that arms a timer opening another
# setup and calls `update`, then `vwait`, then lets the window run for a few seconds: the
# dialog stays with the demo setup's title, the timer fires only after its OK.
. "$(dirname "$0")/lib.sh"

ended() {  # ended LABEL: waits for the run's end, says its code and any sanitizer report
    local code=0
    wait "$BH_PID" || code=$?
    echo "$1: code $code"; grep -e "brimlow:" -e "ERROR: AddressSanitizer" -e "#0 " "$dir/brimlow.log" | head -5
    BH_PID=; rm -f "$BH_OUT/pid"
}
lumi_1_tab() { bh_click $(bh_centre_of "$(bh_widgets | grep -E '^ +tab "lumi_1"' | head -1)"); sleep 1; }
title() { bh_tops | grep -e RURU_FRAME_WND -e QUI_FRAME_WND | sed -E "s/.*\"(.*)\".*/\1/" | head -2 | tr '\n' ' '; }

dir=$(bh_fresh)
bh_start "$dir" --embedded
lumi_1_tab; bh_shot embedded-lumi_1
kill -TERM "$BH_PID"; ended "a click on lumi_1, SIGTERM"

dir=$(bh_fresh)
bh_start "$dir" --embedded
lumi_1_tab
bh_menubar File; bh_pick Exit; sleep 2; bh_shot exit
ended "a click on lumi_1, File > Exit"

dir=$(bh_fresh)
sed -i 's|<value name="active instance">0</value>|<value name="active instance">1</value>|' "$dir/demo.lmx"
bh_start "$dir" --embedded
bh_shot saved-lumi_1
kill -TERM "$BH_PID"; ended "saved with lumi_1 current, SIGTERM"

# File > Export with an armed command that serves events itself.
dir=$(bh_fresh)
cp "$dir/demo.lmx" "$dir/other.lmx"
cat > "$dir/armed.tcl" <<TCL
brimlow::test::choose {Allow all changes}
foreach b {{Scan Chain} {Program Device}} { brimlow::test::click \$b; brimlow::test::process_events }
brimlow::test::select lumi_0 RURU_INSTANCE_WIDGET
brimlow::test::click Run
brimlow::test::run_until_idle
brimlow::test::click Data
brimlow::test::focus RURU_VIEW
proc open_other {} {
    puts "timer fired, modal windows: {[brimlow::test::modal_dialogs]}"
    brimlow::test::answers 7
    ruru_open_file -filename $dir/other.lmx
}
proc inside {} {
    after 0 open_other
    update
    puts "vwait: [catch {vwait ::never} e] \$e"
    set until [expr {[clock milliseconds] + 8000}]
    while {[clock milliseconds] < \$until} { brimlow::test::process_events }
    brimlow::test::fill {File name:} $dir/export.csv {Export format:} {Comma Separated Values - (*.csv)}
}
brimlow::test::arm inside
puts "export: [brimlow::test::action 144]"
TCL
bh_start "$dir" --regtest --script "$dir/armed.tcl"
for _ in $(seq 1 120); do bh_tops | grep -q Export && break; sleep 0.5; done
echo "inside Export: $(title)"; bh_tops; bh_shot export-armed-update
sleep 10
echo "after OK: $(title)"; bh_shot after-export
cat "$dir/brimlow.log" | grep -e "timer fired" -e "vwait:" -e "export:" -e Sanitizer
ls "$dir"
bh_stop
