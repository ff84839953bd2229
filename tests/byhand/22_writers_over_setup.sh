#!/usr/bin/env bash
# Writers aimed at the open setup: File > Save As "mine.sif", a change saved, Run, Yes to
# recompiling (the compile's programming file would be the setup itself: refused, both files
# named; the setup kept); the change on disk question after another program rewrote the setup
# in place and put its time back (touch -r), and none after its own saves.
. "$(dirname "$0")/lib.sh"

lock_all() { bh_click 440 240; sleep 0.5; bh_key Up; bh_key Return; sleep 1; }
depth() { bh_click 922 322; sleep 0.5; bh_key "$1"; bh_key Return; sleep 1; }   # the form's Sample depth
run() { bh_click 143 99; sleep 3; }                 # the instance manager's Run
question() { bh_widgets | grep msgbox_label | sed -E 's/ @.*//'; }
save_as() { bh_menubar File; bh_pick "Save As..."; bh_key ctrl+a; bh_type "$1"; bh_key Return; sleep 1.5; bh_button No > /dev/null 2>&1; sleep 1; }

dir=$(bh_fresh)
bh_start "$dir"
bh_button "Scan Chain"; sleep 2; lock_all
save_as "$dir/mine.sif"; bh_shot saved-as-sif
depth Down; bh_key ctrl+s; sleep 1; bh_button No > /dev/null 2>&1; sleep 1
size=$(stat -c %s "$dir/mine.sif")
run; question; bh_shot recompile-question; bh_button Yes; sleep 5; bh_shot after-yes
question; bh_tops
echo "mine.sif: $size bytes before, $(stat -c %s "$dir/mine.sif") after; head: $(head -c 60 "$dir/mine.sif" | tr '\n' ' ')"
bh_key Return; sleep 1; bh_shot after-message
bh_stop

dir=$(bh_fresh)
bh_start "$dir"
bh_button "Scan Chain"; sleep 2; lock_all
depth Down; bh_key ctrl+s; sleep 1; bh_button No > /dev/null 2>&1; sleep 1
depth Down; bh_key ctrl+s; sleep 1.5; echo "second save asks:"; question; bh_shot second-save
bh_button No > /dev/null 2>&1; sleep 1; echo "then:"; question; bh_shot second-save-done
cp -p "$dir/demo.lmx" "$dir/kept.lmx"
sed -i 's/lumi_1/lumi_9/' "$dir/demo.lmx"; touch -r "$dir/kept.lmx" "$dir/demo.lmx"
depth Down; bh_key ctrl+s; sleep 1.5; bh_button No > /dev/null 2>&1; sleep 1.5
echo "after touch -r, the save asks:"; question; bh_shot touch-r-question
bh_button No; sleep 1.5; bh_shot after-no; echo "then:"; question
echo "lumi_9 kept on disk: $(grep -c lumi_9 "$dir/demo.lmx")"
bh_stop
