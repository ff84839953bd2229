#!/usr/bin/env bash
# The menu bar's Edit and View entries on a selected node of the Setup tab, in "Allow all
# changes", each once, with the tops and a picture after each; then the acquisition buttons.
. "$(dirname "$0")/lib.sh"
dir=$(bh_fresh)
bh_start "$dir" "$@"
bh_click 440 240; sleep 0.5; bh_key Up; bh_key Return; sleep 1     # Allow all changes
edit() {   # edit MENU ENTRY [KEYS...]: the entry on ctrl|busy, then the keys typed
    local menu=$1 entry=$2; shift 2
    echo "== $menu > $entry"
    bh_click 150 502; bh_menubar "$menu"; bh_last_menu | grep -F "> $entry" | sed -E 's/ @.*//'
    bh_pick "$entry"; sleep 0.8
    # A disabled entry leaves its menu open.
    bh_last_menu | grep -F "> $entry" | grep -q '(disabled)' && bh_key Escape
    for k in "$@"; do case $k in type:*) xdotool type --delay 60 "${k#type:}" ;; *) bh_key "$k" ;; esac; done
    sleep 0.5; bh_tops | grep -v RURU_FRAME; bh_widgets | grep msgbox_label
    bh_shot "$menu-$entry" | grep active
    bh_tops | grep -q -v RURU_FRAME && bh_key Escape
}
edit Edit "Set Alias..." type:busy1 Return
edit Edit "Remove Alias"
edit Edit "Rename" type:zz Escape
edit Edit "Data Disable"
edit Edit "Data Enable"
edit Edit "Trigger Disable"
edit Edit "Trigger Enable"
edit Edit "Storage Enable"
edit Edit "Storage Disable"
edit Edit "Group..." type:grp Return
edit Edit "Ungroup"
edit Edit "Add Nodes..." Escape
edit Edit "Add State Machine Nodes..." Escape
edit Edit "Recreate State Machine Mnemonics"
edit Edit "Create Data Log"
edit Edit "Enable Data Log"
edit Edit "Enable Data Log"
edit Edit "Enable Power-Up Trigger"
edit Edit "Disable Power-Up Trigger"
edit Edit "Select All"
edit Edit "Find..." Escape
edit Edit "Find Next"
edit Edit "Undo"
edit Edit "Redo"
edit View "Messages"
edit View "Messages"
edit View "Hierarchy Display"
edit View "Hierarchy Display"
edit View "Full Screen"
edit View "Full Screen"
bh_stop
