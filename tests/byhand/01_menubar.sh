#!/usr/bin/env bash
# Opens each menu of the menu bar and its submenus on a fresh copy of the example: the census
# lists every entry as built (the count of commands the window offers).
. "$(dirname "$0")/lib.sh"
dir=$(bh_fresh)
bh_start "$dir" "$@"
bh_shot start
for m in $(grep -E '^  menubar ' "$CENSUS" | awk '{print $2}'); do
    bh_menubar "$m" || continue
    bh_shot "menu-$m"
    # Each submenu by hovering its entry.
    bh_last_menu | grep '(submenu)' | while read -r line; do
        xdotool mousemove $(bh_centre_of "$line"); sleep 0.8
        bh_shot "submenu-$m"
    done
    bh_key Escape Escape Escape
done
bh_stop
