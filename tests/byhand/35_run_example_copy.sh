#!/usr/bin/env bash
# scripts/run with no arguments, twice. The first run opens build/example/demo.lmx, a copy of
# examples/ it makes; a trigger condition changed and saved (Ctrl+S, No to the project), the
# window closed (File > Exit). The second run opens the same copy, the change still there; the
# tracked examples/ is as shipped throughout. scripts/run runs in a scratch checkout of this one
# (HEAD's files) whose scripts/setup and scripts/build do nothing and whose
# build/debug/bin/brimlow starts the brimlow of BH_BIN: the walk builds nothing.
. "$(dirname "$0")/lib.sh"

co=$BH_OUT/checkout
rm -rf "$co"
mkdir -p "$co/build/debug/bin"
git -C "$root" archive HEAD | tar -x -C "$co"
printf '#!/usr/bin/env bash\nexit 0\n' > "$co/scripts/setup"
printf '#!/usr/bin/env bash\nexit 0\n' > "$co/scripts/build"
lib=$(bh_census_lib)
cat > "$co/build/debug/bin/brimlow" <<END
#!/usr/bin/env bash
export XLIB_SKIP_ARGB_VISUALS=1 LD_PRELOAD=$lib CENSUS_OUT=$CENSUS
# The census comes before a sanitizer build's runtime; its own objects live to the end.
export ASAN_OPTIONS=\${ASAN_OPTIONS:-verify_asan_link_order=0:detect_leaks=0}
exec "$BH_BIN" "\$@" --settings-dir "$BH_OUT/run-settings"
END
chmod +x "$co/scripts/setup" "$co/scripts/build" "$co/build/debug/bin/brimlow"

run_window() {   # scripts/run in the background, as a user starts it; waits for the window
    : > "$CENSUS"
    ("$co/scripts/run" > "$BH_OUT/run.log" 2>&1 < /dev/null) &
    BH_PID=$!
    echo "$BH_PID" > "$BH_OUT/pid"
    for _ in $(seq 1 240); do
        grep -q '^== BARS' "$CENSUS" 2>/dev/null && break
        sleep 0.5
    done
    BH_WIN=$(xdotool search --pid "$(pgrep -P "$BH_PID" | head -1)" --onlyvisible --name . 2>/dev/null | head -1)
    [ -z "$BH_WIN" ] && BH_WIN=$(xdotool search --onlyvisible --name 'demo.lmx' 2>/dev/null | head -1)
    [ -n "$BH_WIN" ] && xdotool windowmove --sync "$BH_WIN" 0 0 2>/dev/null
    sleep 2
    echo "opened: $(tr '\0' ' ' < "/proc/$(pgrep -n -f "^$BH_BIN ")/cmdline")"
}
same_as_shipped() {
    for f in demo.lmx demo.sif demo.bdsn; do
        cmp -s "$root/examples/$f" "$co/examples/$f" && echo "examples/$f as shipped" || echo "examples/$f CHANGED"
    done
}

run_window
echo "first run: $(bh_tops | grep RURU_FRAME_WND)"
ls "$co/build/example"
bh_shot first-run
bh_change
echo "changed: $(bh_tops | grep RURU_FRAME_WND)"
bh_shot changed
bh_key ctrl+s; sleep 2
bh_widgets | grep msgbox_label && { bh_shot project-question; bh_button No; sleep 2; }
echo "saved: $(bh_tops | grep RURU_FRAME_WND)"
bh_shot saved
same_as_shipped
cmp -s "$root/examples/demo.lmx" "$co/build/example/demo.lmx" && echo "the copy as shipped" || echo "the copy holds the save"
bh_menubar File; bh_pick Exit; sleep 3
bh_alive && echo "still running" || echo "the window closed"

run_window
echo "second run: $(bh_tops | grep RURU_FRAME_WND)"
bh_shot second-run
same_as_shipped
bh_menubar File; bh_pick Exit; sleep 3
bh_alive && { echo "still running"; bh_stop; } || echo "the window closed"
grep -i -e sanitizer -e "internal error" "$BH_OUT/run.log"
