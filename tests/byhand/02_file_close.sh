#!/usr/bin/env bash
# File > Close, the window's close box and File > Exit, each with unsaved changes and each
# answer (Escape, Cancel, No, Yes), and without changes. Checks the file after each.
. "$(dirname "$0")/lib.sh"
for how in close-menu close-box exit-menu alt-f4; do
    for answer in Escape Cancel No Yes none; do
        dir=$(bh_fresh)
        bh_start "$dir"
        before=$(md5sum < "$dir/demo.lmx")
        [ "$answer" != none ] && bh_change
        case $how in
            close-menu) bh_menubar File; bh_pick Close ;;
            exit-menu) bh_menubar File; bh_pick Exit ;;
            close-box) bh_click 1194 14 ;;   # the frame's close box, as the window manager draws it
            alt-f4) bh_key alt+F4 ;;
        esac
        sleep 1
        bh_shot "$how-$answer-asked"
        bh_tops
        case $answer in
            Escape) bh_key Escape ;;
            none) ;;
            *) bh_button "$answer" ;;
        esac
        # Yes saves: the project question follows ("Do you want to enable ... for the current
        # project?"), answered No.
        [ "$answer" = Yes ] && { sleep 1; bh_tops; bh_button No; }
        sleep 1
        after=$(md5sum < "$dir/demo.lmx")
        echo "RESULT $how $answer: running=$(bh_alive && echo yes || echo no) saved=$([ "$before" != "$after" ] && echo yes || echo no)"
        bh_stop
    done
done
