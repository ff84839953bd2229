#!/usr/bin/env bash
# Captures on the example (Scan Chain, Program Device, Run) and walks the Data tab: the name
# and header context menus (Insert Time Bar with a value, Escape and a value out of range,
# Insert Master Time Bar, Time Units), the name menu's dialogs (Find Bus Value, List View,
# Mnemonic Table Setup, Find), File > Export (OK), Print Preview and Print (Escape).
. "$(dirname "$0")/lib.sh"
dir=$(bh_fresh)
bh_start "$dir" "$@"
bh_button "Scan Chain"; sleep 2
bh_button "Program Device"; sleep 3
bh_button Run; sleep 6
bh_shot captured
# The header row and the ruler: the time-bar menu.
bh_ctx 500 240
bh_pick "Insert Time Bar..."; bh_key ctrl+a; bh_type 10; bh_key Return; bh_tops
bh_ctx_pick 500 240 "Insert Time Bar..."; bh_key Escape; bh_tops
bh_ctx_pick 500 240 "Insert Time Bar..."; bh_key ctrl+a; bh_type 99999; bh_key Return; bh_shot out-of-range
bh_widgets | grep msgbox_label; bh_key Escape; bh_key Escape
bh_ctx_pick 500 262 "Insert Master Time Bar"; bh_shot master
bh_ctx_pick 500 262 "Time Units"; bh_shot time-units; bh_key Return; bh_shot time-units-done
# The name column of a bus.
for entry in "Find Bus Value..." "Mnemonic Table Setup..." "Find..."; do
    bh_ctx_pick 150 282 "$entry"; bh_shot "name-$entry"; bh_tops; bh_key Escape; bh_tops
done
bh_ctx_pick 150 282 "List View"; sleep 1; bh_shot list-view; bh_tops
bh_key Escape; bh_tops          # the listing's window stays: Escape is not its close key
bh_key alt+F4; bh_tops
# A data row's waveform: no menu.
bh_ctx 700 430
bh_menubar File; bh_pick "Export..."; bh_shot export; bh_key Return; sleep 2
bh_widgets | grep msgbox_label; bh_key Escape; ls "$dir"
bh_menubar File; bh_pick "Print Preview"; sleep 1.5; bh_shot print-preview; bh_key Escape; bh_tops
bh_menubar File; bh_pick "Print..."; sleep 1; bh_shot print; bh_key Escape; bh_tops
bh_stop
