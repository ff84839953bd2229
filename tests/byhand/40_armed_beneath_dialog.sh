#!/usr/bin/env bash
# Commands armed for a dialog (--regtest) that act on the editor beneath it: inside File >
# Export, one that opens another setup (ruru_open_file), closes the window and chooses Delete
# Instance. Each is refused, naming the dialog, which stays over the demo setup while the window
# runs a few seconds; then OK writes the export. Use the sanitizer build
# (BH_BIN=build/asan/bin/brimlow): the log holds no report.
. "$(dirname "$0")/lib.sh"

title() { bh_tops | grep -e RURU_FRAME_WND -e QUI_FRAME_WND | sed -E "s/.*\"(.*)\".*/\1/" | head -2 | tr '\n' ' '; }
wait_for() { for _ in $(seq 1 120); do bh_tops | grep -q "$1" && return; sleep 0.5; done; }

dir=$(bh_fresh)
cp "$dir/demo.lmx" "$dir/other.lmx"
cat > "$dir/armed.tcl" <<TCL
brimlow::test::choose {Allow all changes}
foreach b {{Scan Chain} {Program Device}} { brimlow::test::click \$b; brimlow::test::process_events }
brimlow::test::select lumi_0 RURU_INSTANCE_WIDGET
brimlow::test::click lumi_0
brimlow::test::process_events
brimlow::test::click Run
brimlow::test::run_until_idle
brimlow::test::click Data
brimlow::test::focus RURU_VIEW
# Tries each line, then lets the window run for 6 s (the screenshot), then OK.
proc inside {lines ok} {
    foreach line \$lines {
        puts "tried: \$line -> [catch {uplevel #0 \$line} e] \$e"
    }
    set until [expr {[clock milliseconds] + 6000}]
    while {[clock milliseconds] < \$until} { brimlow::test::process_events }
    uplevel #0 \$ok
}
brimlow::test::arm [list inside [list \
    "brimlow::test::answers 7; ruru_open_file -filename $dir/other.lmx" \
    brimlow::test::close {brimlow::test::action 233}] \
    [list brimlow::test::fill {File name:} $dir/export.csv {Export format:} {Comma Separated Values - (*.csv)}]]
puts "export: [brimlow::test::action 144]"
puts "file: [brimlow::test::file]"
puts "failures: [brimlow::test::failures] internal errors: [brimlow::test::internal_errors]"
TCL
bh_start "$dir" --regtest --script "$dir/armed.tcl"
wait_for Export
echo "inside Export: $(title)"; bh_shot export-armed-beneath
sleep 8
echo "after OK: $(title)"; bh_shot after-export
grep -e "tried:" -e "export:" -e "file:" -e "failures:" -e Sanitizer "$dir/brimlow.log"
ls "$dir"
bh_stop
