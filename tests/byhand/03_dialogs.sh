#!/usr/bin/env bash
# The dialogs of the menu bar, each left by Escape and by its buttons: Help > About,
# File > Page Setup, Tools > Tcl Scripts, Tools > Node Finder, File > Save As (Escape, then a
# new name), File > Open (Escape, then the saved copy), File > Save, File > Save All.
. "$(dirname "$0")/lib.sh"
dir=$(bh_fresh)
bh_start "$dir" "$@"
step() { echo "STEP $*"; }
step about;      bh_menubar Help; bh_pick "About Brimlow"; bh_shot about; bh_key Escape; bh_tops
step about-ok;   bh_menubar Help; bh_pick "About Brimlow"; bh_button OK; bh_tops
step page-setup; bh_menubar File; bh_pick "Page Setup..."; bh_shot page-setup; bh_key Escape; bh_tops
step page-ok;    bh_menubar File; bh_pick "Page Setup..."; bh_key Return; bh_tops
step tcl;        bh_menubar Tools; bh_pick "Tcl Scripts..."; bh_shot tcl-scripts; bh_key Escape; bh_tops
step finder;     bh_menubar Tools; bh_pick "Node Finder"; bh_shot node-finder; bh_key Escape; bh_tops
                 bh_key alt+F4; bh_tops
step save-as-esc; bh_change; bh_menubar File; bh_pick "Save As..."; bh_shot save-as; bh_key Escape; bh_tops
step save-as;    bh_menubar File; bh_pick "Save As..."; bh_key ctrl+a; bh_type "$dir/copy.lmx"; bh_key Return; sleep 1
                 bh_shot save-as-project-question; bh_tops; bh_button No; sleep 1
                 bh_shot save-as-done; bh_tops; ls -la "$dir"/copy.lmx
# The copy is not the project's setup: each save asks the project question again.
step save;       bh_change Low; bh_key ctrl+s; sleep 1; bh_shot save-key; bh_tops; bh_button No
step save-all;   bh_change High; bh_menubar File; bh_pick "Save All"; sleep 1; bh_shot save-all; bh_tops; bh_button No
step open-esc;   bh_menubar File; bh_pick "Open..."; bh_shot open; bh_key Escape; bh_tops
step open;       bh_key ctrl+o; bh_key ctrl+a; bh_type "$dir/demo.lmx"; bh_key Return; sleep 2; bh_shot open-done; bh_tops
bh_stop
