#!/usr/bin/env bash
# The tool bar's Open, Save, Print, Undo and Redo, by mouse, with and without a change, before
# and after a capture; the same commands by key where they have one.
. "$(dirname "$0")/lib.sh"
dir=$(bh_fresh)
bh_start "$dir" "$@"
grep -A12 '^== BARS' "$CENSUS" | head -14
saved=$(md5sum < "$dir/demo.lmx")
echo "== Undo / Redo with nothing done"; bh_widgets | grep -E 'QToolButton .*"(Undo|Redo|Print|Save|Open)"'
bh_change High; bh_shot changed
bh_button Undo; bh_shot undo
bh_button Redo; bh_shot redo
bh_key ctrl+z; bh_shot key-undo; bh_key ctrl+y; bh_shot key-redo
echo "== Save: the project question, No saves"; bh_button Save; sleep 1; bh_tops; bh_button No; sleep 1
[ "$(md5sum < "$dir/demo.lmx")" != "$saved" ] && echo "saved: file changed" || echo "saved: file UNCHANGED"
grep -c 'High\|cond=' "$dir/demo.lmx" | head -1
echo "== Save over a file another program rewrote: asked, naming the file; No keeps both, Yes overwrites"
sed -i 's/lumi_1/lumi_9/' "$dir/demo.lmx"; theirs=$(md5sum < "$dir/demo.lmx")
bh_change Low; bh_button Save; sleep 1; bh_button No; sleep 1
bh_widgets | grep msgbox_label; bh_shot changed-on-disk; bh_button No; sleep 1
bh_widgets | grep msgbox_label; bh_shot changed-on-disk-no; bh_button OK; sleep 1; bh_tops
[ "$(md5sum < "$dir/demo.lmx")" = "$theirs" ] && echo "No: their file kept" || echo "No: their file LOST"
bh_button Save; sleep 1; bh_button No; sleep 1; bh_button Yes; sleep 1; bh_shot changed-on-disk-yes; bh_tops
echo "lumi_9 after Yes: $(grep -c lumi_9 "$dir/demo.lmx")"
echo "== Print before a capture"; bh_widgets | grep -E 'QToolButton .*"Print"'
echo "== Open, Escape"; bh_button Open; sleep 1; bh_shot open; bh_tops; bh_key Escape; bh_shot open-escape; bh_tops
cp "$dir/demo.lmx" "$dir/other.lmx"
bh_change Low; echo "== Open with a change: Escape, Cancel keep it; No opens the other file"
for answer in Escape Cancel No; do
    bh_button Open; sleep 2; bh_type "$dir/other.lmx"; bh_key Return; sleep 2
    bh_widgets | grep msgbox_label
    if [ $answer = Escape ]; then bh_key Escape; else bh_button $answer; fi
    sleep 1; bh_shot "open-$answer"; bh_tops
done
echo "== Yes saves other.lmx, then opens demo.lmx"
bh_change Low; bh_button Open; sleep 2; bh_type "$dir/demo.lmx"; bh_key Return; sleep 2
bh_button Yes; sleep 2; bh_button No; sleep 2; bh_tops
grep -c 'name="ctrl|busy" type="16" cond="0"' "$dir/other.lmx"
bh_button "Scan Chain"; sleep 2; bh_button "Program Device"; sleep 3; bh_button Run; sleep 3; bh_shot captured
echo "== Print after a capture"; bh_widgets | grep -E 'QToolButton .*"Print"'
bh_button Print; sleep 1.5; bh_shot print; bh_tops; bh_key Escape; sleep 0.5; bh_shot print-escape; bh_tops
bh_stop
