#!/usr/bin/env bash
# Another writer while a save writes: the window's save holds once its check is made
# (brimlow::test::hold_save, until a line comes on its stdin, a FIFO here) while another program
# appends to the setup, a second brimlow saves it, or another program renames a changed copy
# over it; then the save goes on. The commit asks ".../demo.lmx has been changed on disk since
# it was opened. Overwrite it?": No keeps the other's bytes and leaves no temporary file, Yes
# writes the window's.
. "$(dirname "$0")/lib.sh"

question() { bh_widgets | grep msgbox_label | sed -E 's/ @.*//'; }
held() { for _ in $(seq 1 60); do grep -q "holding the save of" "$1/brimlow.log" && return 0; sleep 0.5; done; return 1; }
# The question box alone: the root picture leaves it black, and bh_shot takes no picture of its
# own of a window titled as the application.
box_shot() {
    local id; id=$(xdotool search --onlyvisible --name '^Brimlow$' 2>/dev/null | tail -1)
    [ -n "$id" ] && xwd -id "$id" -silent > "$BH_OUT/box.xwd" && python3 "$here/xwd2png.py" "$BH_OUT/box.xwd" "$BH_OUT/$1-box.png" &&
        echo "$BH_OUT/$1-box.png"
}
left() { ls -a "$1" | grep '^demo\.lmx' | tr '\n' ' '; echo; }

# One round: Ctrl+S (the scan's hardware and device to write), No to the project question, the
# save held; `$2` changes the file; the save goes on; the answer `$3` to the question.
round() {
    local name=$1 change=$2 answer=$3
    local dir; dir=$(bh_fresh)
    mkfifo "$dir/stdin"
    exec 3<> "$dir/stdin"
    echo 'brimlow::test::hold_save [brimlow::test::file]' > "$dir/hold.tcl"
    BH_STDIN="$dir/stdin" bh_start "$dir" --script "$dir/hold.tcl"
    bh_button "Scan Chain"; sleep 2
    bh_key ctrl+s; sleep 1; bh_button No > /dev/null 2>&1
    held "$dir" && echo "$name: the save holds" || echo "$name: the save did not hold"
    "$change" "$dir"
    echo "$name: beside the setup while it holds: $(left "$dir")"
    echo >&3
    sleep 2; echo "$name: asked:"; question; bh_shot "$name-question"; box_shot "$name-question"
    bh_button "$answer"; sleep 1.5; bh_shot "$name-after-$answer"; question
    echo "$name: after $answer: $(left "$dir") theirs in the file: $(grep -c -e FROM_OTHER -e lumi_9 "$dir/demo.lmx")"
    bh_stop
    exec 3>&-
}

append() { echo '<!-- FROM_OTHER -->' >> "$1/demo.lmx"; }
rename_over() { sed 's/lumi_1/lumi_9/' "$1/demo.lmx" > "$1/copy.lmx"; mv "$1/copy.lmx" "$1/demo.lmx"; }
other_brimlow() {
    cat > "$1/other.tcl" <<'TCL'
brimlow::test::answers 7
ruru_on_mnemonic_dialog -action {add table} -table_name FROM_OTHER -table_width 8
puts "the other brimlow saved: [brimlow::test::save]"
TCL
    (cd "$1" && QT_QPA_PLATFORM=offscreen "$BH_BIN" demo.lmx --design demo.bdsn --settings-dir "$1/other-settings" \
        --regtest --script other.tcl --exit-after-script 2>&1 | grep -e saved -e Sanitizer)
}

round appended append No
round second-brimlow other_brimlow No
round renamed-over rename_over No
round appended-yes append Yes
