# Helpers of the walk by hand: source it from a walk script (see README.md).
# BH_DISPLAY: the X display (Xvfb with a window manager) to use, :57 unless set.
# BH_OUT: where copies, screenshots and the census go.
# BH_STDIN: what the brimlow bh_start starts reads on stdin (a FIFO, say), /dev/null unless set.
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(cd "$here/../.." && pwd)
export DISPLAY=${BH_DISPLAY:-:57}
BH_OUT=${BH_OUT:-/tmp/byhand-$(id -un)}
BH_BIN=${BH_BIN:-$root/build/debug/bin/brimlow}
mkdir -p "$BH_OUT"
CENSUS=$BH_OUT/census.txt
BH_STEP=${BH_STEP:-0}
BH_PID=$(cat "$BH_OUT/pid" 2>/dev/null)
[ -f "$BH_OUT/step" ] && BH_STEP=$(cat "$BH_OUT/step")

# The census library, built once from census.cpp.
bh_census_lib() {
    local lib=$BH_OUT/census.so
    if [ ! -f "$lib" ] || [ "$here/census.cpp" -nt "$lib" ]; then
        g++ -std=c++17 -shared -fPIC -O1 -o "$lib" "$here/census.cpp" $(pkg-config --cflags --libs Qt6Widgets)
    fi
    echo "$lib"
}

# A fresh copy of the example; prints its folder.
bh_fresh() {
    local dir; dir=$(mktemp -d "$BH_OUT/ex.XXXX")
    cp -r "$root/examples/." "$dir/"
    echo "$dir"
}

# bh_start DIR [brimlow options]: opens the example's copy in DIR and waits for the window.
bh_start() {
    local dir=$1; shift
    local lib; lib=$(bh_census_lib)
    : > "$CENSUS"
    # A sanitizer build: the census comes before the sanitizer's runtime, which is told to allow
    # it, and the leaks of system libraries are suppressed as in the tests.
    (cd "$dir" && XLIB_SKIP_ARGB_VISUALS=1 LD_PRELOAD=$lib CENSUS_OUT=$CENSUS \
        ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0 \
        LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$root/tests/sanitizer.supp:print_suppressions=0} exec "$BH_BIN" demo.lmx --design demo.bdsn \
        --settings-dir "$dir/settings" "$@" > "$dir/brimlow.log" 2>&1 < "${BH_STDIN:-/dev/null}") &
    BH_PID=$!
    echo "$BH_PID" > "$BH_OUT/pid"
    for _ in $(seq 1 120); do
        grep -q '^== BARS' "$CENSUS" 2>/dev/null && break
        sleep 0.5
    done
    BH_WIN=$(xdotool search --pid "$BH_PID" --onlyvisible --name . 2>/dev/null | head -1)
    [ -z "$BH_WIN" ] && BH_WIN=$(xdotool getactivewindow 2>/dev/null)
    # The points of the scripts are those of the window in the screen's top left corner.
    [ -n "$BH_WIN" ] && xdotool windowmove --sync "$BH_WIN" 0 0 2>/dev/null
    sleep 1
}

bh_alive() { kill -0 "$BH_PID" 2>/dev/null; }

# bh_shot NAME: a screenshot of the whole screen, numbered in order.
bh_shot() {
    sleep "${BH_SETTLE:-0.8}"
    [ -f "$BH_OUT/step" ] && BH_STEP=$(cat "$BH_OUT/step")
    BH_STEP=$((BH_STEP + 1))
    echo "$BH_STEP" > "$BH_OUT/step"
    local name; name=$(printf '%s/%03d-%s.png' "$BH_OUT" "$BH_STEP" "$1")
    xwd -root -silent > "$BH_OUT/shot.xwd" && python3 "$here/xwd2png.py" "$BH_OUT/shot.xwd" "$name"
    echo "$name"
    # The root picture leaves the dialogs black under this window manager: the active window
    # (a dialog, a tool window) gets a picture of its own.
    local active; active=$(xdotool getactivewindow 2>/dev/null)
    if [ -n "$active" ] && ! xdotool getwindowname "$active" | grep -q -e "\.lmx" -e "^Brimlow$"; then
        xwd -id "$active" -silent > "$BH_OUT/shot.xwd" 2>/dev/null &&
            python3 "$here/xwd2png.py" "$BH_OUT/shot.xwd" "${name%.png}-active.png" && echo "${name%.png}-active.png"
    fi
}

bh_key() { xdotool key --clearmodifiers --delay 120 "$@"; sleep 0.4; }
bh_type() { xdotool type --delay 60 "$1"; sleep 0.3; }
bh_click() { xdotool mousemove "$1" "$2" sleep 0.2 click "${3:-1}"; sleep 0.5; }
bh_dclick() { xdotool mousemove "$1" "$2" sleep 0.2 click --repeat 2 --delay 80 1; sleep 0.5; }

# The centre of a rectangle "@X,Y WxH" on the last census line matching a pattern.
bh_centre_of() {
    local line=$1
    echo "$line" | sed -E 's/.*@(-?[0-9]+),(-?[0-9]+) ([0-9]+)x([0-9]+).*/\1 \2 \3 \4/' |
        awk '{ printf "%d %d\n", $1 + $3 / 2, $2 + $4 / 2 }'
}

# bh_menubar TITLE: opens the menu bar's menu by a click on its title.
bh_menubar() {
    local line; line=$(grep -E "^  menubar $1 @" "$CENSUS" | tail -1)
    [ -z "$line" ] && { echo "no menu $1" >&2; return 1; }
    bh_click $(bh_centre_of "$line")
}

# bh_pick ENTRY: clicks the entry of that text in the menu shown last.
bh_pick() {
    sleep 0.3
    local block; block=$(awk '/^== MENU/{b=""} {b=b $0 "\n"} END{printf "%s", b}' "$CENSUS")
    local line; line=$(printf '%s' "$block" | grep -F "> $1" | grep -v '^==' | tail -1)
    [ -z "$line" ] && { echo "no entry $1 in the last menu" >&2; return 1; }
    bh_click $(bh_centre_of "$line")
}

# bh_last_menu: prints the menu shown last.
bh_last_menu() { awk '/^== MENU/{b=""} {b=b $0 "\n"} END{printf "%s", b}' "$CENSUS"; }

# bh_widgets: asks the census for the visible widgets and prints them.
bh_widgets() {
    echo widgets > "$CENSUS.req"
    for _ in $(seq 1 50); do [ -f "$CENSUS.req" ] || break; sleep 0.2; done
    sleep 0.2
    awk '/^== WIDGETS/{b=""} {b=b $0 "\n"} END{printf "%s", b}' "$CENSUS"
}

# bh_where PATTERN: the centre of the first visible widget whose census line matches.
bh_where() {
    local line; line=$(bh_widgets | grep -E "$1" | head -1)
    [ -z "$line" ] && { echo "nothing shows $1" >&2; return 1; }
    bh_centre_of "$line"
}

# bh_stop: ends the brimlow this script started, by its pid, if it still runs.
bh_stop() {
    [ -n "$BH_PID" ] || return 0
    kill "$BH_PID" 2>/dev/null
    for _ in $(seq 1 20); do bh_alive || break; sleep 0.2; done
    BH_PID=
    rm -f "$BH_OUT/pid"
}

# bh_button TEXT: clicks the visible push button of that text (the last one listed: the
# newest dialog's).
bh_button() {
    local line; line=$(bh_widgets | grep -E "(QPushButton|QToolButton|QRadioButton|QCheckBox) .*\"$1\" @" | tail -1)
    [ -z "$line" ] && { echo "no button $1" >&2; return 1; }
    bh_click $(bh_centre_of "$line")
}

# bh_tops: the top-level windows shown, one a line.
bh_tops() { bh_widgets | grep '^TOP'; }

# bh_change: a change every lock mode allows: the condition of ctrl|busy becomes High, by
# the condition cell's context menu.
bh_change() {
    bh_click 700 502 3
    bh_pick "${1:-High}"
}

# bh_ctx X Y: right-clicks at X Y; prints the menu that opened, or "(no menu)".
bh_ctx() {
    local before; before=$(grep -c '^== MENU' "$CENSUS")
    bh_click "$1" "$2" 3
    sleep 0.5
    if [ "$(grep -c '^== MENU' "$CENSUS")" -gt "$before" ]; then bh_last_menu; else echo "(no menu)"; fi
}

# bh_ctx_pick X Y ENTRY: right-clicks at X Y and picks ENTRY of the menu that opens.
bh_ctx_pick() {
    bh_ctx "$1" "$2" > /dev/null
    bh_pick "$3"
}

# bh_crop NAME X,Y,W,H: a picture of that rectangle of the last screenshot (for a close look).
bh_crop() {
    local name; name=$(printf '%s/%03d-%s.png' "$BH_OUT" "$(cat "$BH_OUT/step")" "$1")
    python3 "$here/xwd2png.py" "$BH_OUT/shot.xwd" "$name" "$2" && echo "$name"
}
