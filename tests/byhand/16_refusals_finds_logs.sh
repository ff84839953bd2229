#!/usr/bin/env bash
# What the compile cannot build, Find Bus Value with X digits, a capture's own signals, the
# logs a repeated run leaves and a counter's clamp:
#  - Run Repeatedly with a Save (No to the project question) every second, then Stop; Run and
#    Run Repeatedly stopped at once and after 20..300 ms: every <log> of the file has samples;
#  - lumi_1 captured: Find Bus Value on dp|sum, Binary 11X1, Hexadecimal X, Octal 1X, and an X
#    typed in Unsigned Decimal (the field keeps it out);
#  - lumi_0 captured, then ctrl|busy's Data Enable unticked: the Data tab names the row it no
#    longer shows, File > Export still writes its column;
#  - the flow of lumi_0 with `// note` after `goto ST2;`, then one state under `goto ST2`: the
#    flow pane's error, Save's warning, Run's refusal, Program Device's notice;
#  - the counter's Initial Value `99999999999` at Width 8, Width `99999999999`,
#    Initial Value `-99999999999`, the flag's `99999999999`;
#  - the design with its clock renamed (clk -> clk0): Program Device, Run, and in the host's
#    window (--embedded) Start Compilation.
. "$(dirname "$0")/lib.sh"

# A picture of every shown window of that title (message boxes, dialogs), named after NAME.
window_shot() {
    local title=$1 name=$2 w
    for w in $(xdotool search --onlyvisible --name "^$title\$" 2>/dev/null); do
        xwd -id "$w" -silent > "$BH_OUT/window.xwd" &&
            python3 "$here/xwd2png.py" "$BH_OUT/window.xwd" "$BH_OUT/$name.png" && echo "$BH_OUT/$name.png"
    done
}
message() { bh_widgets | grep msgbox_label; window_shot Brimlow "msg-$1"; }
# The <log> elements of a setup file: how many, how many without samples or wires.
logs_of() {
    python3 - "$1" <<'EOF'
import re, sys
text = open(sys.argv[1]).read()
logs = re.findall(r'<log [^>]*>(.*?)</log>', text, re.S)
heads = re.findall(r'<log [^>]*>', text)
print("logs=%d depth0=%d without-wires=%d" % (len(logs), sum('depth="0"' in h for h in heads),
                                              sum('<wire ' not in l for l in logs)))
EOF
}
run_button() { bh_click 143 99; }
repeat_button() { bh_click 173 99; }
stop_button() { bh_click 203 99; }
lock_all() { bh_click 449 240; sleep 0.4; bh_click 440 218; sleep 0.4; }
# The Find Bus Value dialog's radix by its place in the list (0 Hexadecimal .. 6 8-bit ASCII).
radix() { bh_click 707 383; bh_key Home; for _ in $(seq 1 "$1"); do xdotool key Down; done; bh_key Return; }
find_value() {
    bh_click 442 383; bh_key ctrl+a; bh_type "$1"; window_shot "Find Bus Value" "find-$2" > /dev/null
    bh_button "Find Next"; sleep 0.6; bh_widgets | grep msgbox_label
    xwd -root -silent > "$BH_OUT/root.xwd" && python3 "$here/xwd2png.py" "$BH_OUT/root.xwd" "$BH_OUT/found-$2.png" 230,225,950,170
}

# Saves during Run Repeatedly, then Stop; runs stopped at once and a little later.
dir=$(bh_fresh)
bh_start "$dir" "$@"
bh_button "Scan Chain"; sleep 2; bh_button "Program Device"; sleep 3
repeat_button; sleep 2
for _ in 1 2 3 4 5 6; do bh_key ctrl+s; bh_button No; sleep 0.5; logs_of "$dir/demo.lmx"; done
stop_button; sleep 1.5; bh_key ctrl+s; bh_button No; logs_of "$dir/demo.lmx"; bh_shot repeated-stopped
for delay in 0 0.02 0.05 0.08 0.1 0.15 0.2 0.3; do
    xdotool mousemove 143 99 click 1 sleep $delay mousemove 203 99 click 1; sleep 1
    xdotool mousemove 173 99 click 1 sleep $delay mousemove 203 99 click 1; sleep 1
done
bh_key ctrl+s; bh_button No; logs_of "$dir/demo.lmx"; bh_shot stopped-runs

# lumi_1's capture: Find Bus Value with X digits.
bh_click 70 157; run_button; sleep 4; bh_click 144 718; sleep 0.5; bh_click 60 566; sleep 1
bh_ctx_pick 140 282 "Find Bus Value..."; sleep 1
radix 5; find_value 11X1 bin-11x1; bh_button "Find Next"; sleep 0.6; bh_shot found-bin-next > /dev/null
radix 0; find_value X hex-x
radix 4; find_value 1X oct-1x
radix 1; find_value 1X dec-1x     # the field takes the 1 only
bh_button Cancel

# lumi_0's capture, then ctrl|busy's Data Enable unticked.
bh_click 70 139; run_button; sleep 5; bh_click 60 718; sleep 0.5
bh_click 130 566; sleep 0.8; lock_all; bh_click 271 502; sleep 0.8
bh_click 60 566; sleep 1; xdotool mousemove 160 480 click 5 click 5 click 5 click 5 click 5; bh_shot data-enable-off
bh_menubar File; bh_pick "Export..."; sleep 1; bh_button OK; sleep 2; message export; bh_button OK
head -1 "$dir/demo.csv"

# The flow with a syntax error, then one state under a goto ST2.
bh_click 410 567; sleep 1
bh_click 560 337; bh_key End; bh_type "// note"; bh_click 600 450; sleep 1; bh_shot flow-comment
bh_key ctrl+s; sleep 1; message save-flow; bh_button OK; bh_button No
grep -c "// note" "$dir/demo.lmx"
run_button; sleep 1.5; message run-flow; bh_button OK
bh_button "Program Device"; sleep 3; message program-flow; bh_button OK
bh_click 640 343; bh_key End; for _ in 1 2 3 4 5 6 7; do xdotool key BackSpace; done; bh_click 600 450
bh_click 202 270; bh_key Up; bh_key Return; sleep 1; bh_shot flow-one-state
run_button; sleep 1.5; message run-one-state; bh_button OK

# The counter's and the flag's entries beyond their range.
cell() { bh_dclick "$1" "$2"; sleep 0.5; bh_key ctrl+a; [ "${3:0:1}" = - ] && xdotool key minus; bh_type "${3#-}"; bh_key Return; sleep 0.8; }
cell 938 419 99999999999; bh_shot counter-initial > /dev/null; bh_crop counter-initial 840,390,330,80
cell 895 419 99999999999; bh_shot counter-width > /dev/null; bh_crop counter-width 840,390,330,80
cell 938 419 -99999999999; bh_shot counter-negative > /dev/null; bh_crop counter-negative 840,390,330,80
cell 900 315 99999999999; bh_shot flag-initial > /dev/null; bh_crop flag-initial 840,290,330,80
bh_stop

# The design's clock renamed.
dir=$(bh_fresh)
sed -i 's/^input  clk             clock/input  clk0            clock/' "$dir/demo.bdsn"
bh_start "$dir" "$@"; bh_shot clock-renamed
bh_button "Scan Chain"; sleep 2; bh_button "Program Device"; sleep 3
message program-clock; bh_button OK; message program-clock-2; bh_button OK
run_button; sleep 2; message run-clock; bh_button OK
bh_stop
bh_start "$dir" --embedded
bh_button "Start Compilation"; sleep 4; message compile-clock; bh_shot compile-clock; bh_button OK
ls "$dir"
bh_stop
