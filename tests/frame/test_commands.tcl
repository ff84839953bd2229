# brimlow on a copy of the example, in the regression-test mode: the host's test commands act on
# the editor's window as a user would, none waits for a person, and once the window is closed
# every command that needs it fails at once.
# - action answers 1 only when its action was handled: the view's actions need its focus;
# - click finds the View menu's entries of the Data tab, which the window shows but does not own;
# - fill presses what Enter presses: in Find Bus Value, Find Next, which searches and keeps the
#   dialog open; a list text the list lacks fails naming the texts it offers;
# - context gives the focus as a right click does, closes a menu still open first (a second
#   context on the canvas returned never), and refuses a point outside the widget; with a menu
#   open, click picks that menu's entries only;
# - context on the canvas returns with its menu open, and click picks the menu's entry;
# - after close, each command on the window fails with the same error.

proc expect {what got want} {
    if {$got ne $want} {
        error "$what: got \"$got\", expected \"$want\""
    }
}

proc read_file {path} {
    set channel [open $path]
    set text [read $channel]
    close $channel
    return $text
}

# The copy as a save writes it now.
proc saved {} {
    brimlow::test::answers 7
    expect "saved" [brimlow::test::save $::copy] 1
    return [read_file $::copy]
}

# The samples of the first instance's time bars, the master first, as the setup stores them.
proc time_bars {} {
    regexp {<value name="timebars">([^<]*)</value>} [saved] -> bars
    return $bars
}

# The error of a command at a point outside the widget: the point and the widget's size.
proc expect_outside {line name x y} {
    expect "$line refused" [catch $line got] 1
    set pattern [format {^the point \(%s, %s\) is outside %s, which is (\d+) x (\d+) pixels: x from 0 to (\d+), y from 0 to (\d+)$} $x $y $name]
    if {![regexp $pattern $got -> width height right bottom]} {
        error "$line: got \"$got\""
    }
    expect "$line: the last pixels" [list $right $bottom] [list [expr {$width - 1}] [expr {$height - 1}]]
}

# The zoom of the Data tab as the setup stores it once it was zoomed: the view keeps it when the
# Setup tab shows. Back in the Data tab with the view focused afterwards.
proc data_zoom {} {
    expect "Setup tab" [brimlow::test::click Setup] 1
    brimlow::test::process_events
    brimlow::test::answers 7
    expect "saved" [brimlow::test::save $::copy] 1
    if {![regexp {<value name="zoom level numerator">([0-9]+)</value>} [read_file $::copy] -> zoom]} {
        error "the setup stores no zoom"
    }
    expect "Data tab" [brimlow::test::click Data] 1
    brimlow::test::process_events
    expect "focus on the view" [brimlow::test::focus RURU_VIEW] 1
    return $zoom
}

set demo [file normalize $::env(RURU_DEMO_SETUP)]
close [file tempfile copy commands.lmx]
set copy [file normalize $copy]
file copy -force $demo $copy
expect "open" [brimlow::test::open $copy] 1
brimlow::test::process_events

# ---- action: Time Units (610) reaches the view only while it has the focus ----
expect "instance list" [brimlow::test::select lumi_0 RURU_INSTANCE_WIDGET] 1
expect "Time Units without the view's focus" [brimlow::test::action 610] 0
expect "no dialog" [brimlow::test::modal_dialogs] ""
expect "focus on the view" [brimlow::test::focus RURU_VIEW] 1
set seen ""
brimlow::test::arm {set ::seen [brimlow::test::modal_dialogs]}
expect "Time Units in the view" [brimlow::test::action 610] 1
expect "the dialog it opened" $seen {{Time Units}}
expect "failures" [brimlow::test::failures] ""

# ---- click: the View menu's entries in the Data tab of a capture ----
expect "scan" [brimlow::test::click {Scan Chain}] 1
brimlow::test::process_events
expect "program" [brimlow::test::click {Program Device}] 1
brimlow::test::process_events
expect "run" [brimlow::test::click Run] 1
expect "captured" [brimlow::test::run_until_idle] 0

# ---- run_until_captured: a wait for captures, however long they take ----
expect "no run: no capture comes" [brimlow::test::run_until_captured 1] 0
expect "Run Repeatedly" [brimlow::test::click {Run Repeatedly}] 1
expect "two captures or more" [expr {[brimlow::test::run_until_captured 2] >= 2}] 1
expect "the run goes on" [brimlow::test::run_until_idle 0] 1
expect "Stop" [brimlow::test::click Stop] 1
expect "stopped" [brimlow::test::run_until_idle] 0
expect "run again" [brimlow::test::click Run] 1
expect "captured again" [brimlow::test::run_until_idle] 0
expect "Data tab" [brimlow::test::click Data] 1
brimlow::test::process_events
expect "focus on the view" [brimlow::test::focus RURU_VIEW] 1
expect "Zoom In" [brimlow::test::click {Zoom In}] 1
set zoom [data_zoom]
expect "Center on Trigger" [brimlow::test::click {Center on Trigger}] 1
expect "Zoom Out" [brimlow::test::click {Zoom Out}] 1
expect "zoomed in, then out" [expr {$zoom / [data_zoom]}] 2
expect "Zoom In again" [brimlow::test::click {Zoom In}] 1
expect "Fit in Window" [brimlow::test::click {Fit in Window}] 1

# ---- fill: Enter in Find Bus Value is its Find Next, which searches and keeps it open ----
# A right click on the bus ctrl|timer selects it.
expect "the bus's menu" [brimlow::test::context RURU_VIEW 140 53] 1
set filled none
brimlow::test::arm {set ::filled [brimlow::test::fill {Value:} 5]}
expect "Edit > Find Bus Value" [brimlow::test::action 304] 1
expect "searched, the dialog left open" $filled 0
expect "no dialog left" [brimlow::test::modal_dialogs] ""
# The timer counts a sample at a time: 5h once, where the master time bar now stands.
set found [time_bars]
expect "the time bar at 5h" [lindex $found 0] 52
# Find Next Bus Value goes on with 5h: none after it.
expect "focus on the view" [brimlow::test::focus RURU_VIEW] 1
set told [llength [brimlow::test::messages]]
expect "Edit > Find Next Bus Value" [brimlow::test::action 305] 1
expect "searched 5h again" [lrange [lindex [brimlow::test::messages] $told] 1 2] {ORURU_FIND_BUS_VALUE_NOT_FOUND {Bus value not found.}}
expect "the time bar stays" [time_bars] $found
# A list text the list lacks: the error names those it offers.
set code none
brimlow::test::arm {set ::code [catch {brimlow::test::fill {Radix:} Hex} ::error]}
expect "Find Bus Value again" [brimlow::test::action 304] 1
expect "fill with a radix the list lacks" [list $code $error] [list 1 {the field labelled "Radix:" cannot take "Hex": expected "Hexadecimal", "Unsigned Decimal", "Signed Decimal in Two's Complement", "Signed Decimal in Sign Magnitude", "Octal", "Binary" or "8-bit ASCII"}]
expect "failures" [brimlow::test::failures] ""

# ---- context: the focus as a right click gives it; with a menu open, click picks its entries ----
expect "instance tab" [brimlow::test::click lumi_1] 1
brimlow::test::choose {Allow all changes}
expect "Setup tab" [brimlow::test::click Setup] 1
brimlow::test::process_events
# The focus elsewhere, then a right click on the condition of dp|valid (level 1): the grid takes
# the focus, so that the menu's entries act on it.
expect "focus on the instance list" [brimlow::test::select lumi_1 RURU_INSTANCE_WIDGET] 1
expect "the condition menu" [brimlow::test::context RURU_VIEW 456 170] 1
expect "Falling Edge" [brimlow::test::click {Falling Edge}] 1
expect "the condition set" [regexp -all -inline {<row name="dp\|valid" type="16" cond="[^"]*"/>} [saved]] \
    {{<row name="dp|valid" type="16" cond="F"/>}}
# With the menu open only its entries can be clicked: Rename is the Edit menu's, not this one's.
expect "the condition menu again" [brimlow::test::context RURU_VIEW 456 170] 1
expect "Rename while the menu is open" [brimlow::test::click Rename] 0
expect "the menu closed by that click" [brimlow::test::click {Rising Edge}] 0
expect "no dialog" [brimlow::test::modal_dialogs] ""
# A mouse cannot click outside the widget.
expect_outside {brimlow::test::context RURU_VIEW -1 10} RURU_VIEW -1 10
expect_outside {brimlow::test::context RURU_VIEW 10 100000} RURU_VIEW 10 100000
expect_outside {brimlow::test::click_at RURU_VIEW -1 10 shift} RURU_VIEW -1 10
expect "a key click_at does not know" [list [catch {brimlow::test::click_at RURU_VIEW 10 10 alt} error] $error] \
    {1 {no key "alt": expected shift or ctrl}}

# ---- context: the canvas's menu opens and the command returns; click chooses from it ----
ruru_switch_to_advanced_view -combobox_type 3
brimlow::test::process_events
expect_outside {brimlow::test::context RURU_OBJECT_WIDGET 2147483647 2147483647} RURU_OBJECT_WIDGET 2147483647 2147483647
# A right click while the menu is open closes it first and opens it again: also after the
# window's events ran, and after a save.
expect "the canvas's menu" [brimlow::test::context RURU_OBJECT_WIDGET 503 160] 1
expect "the canvas's menu again" [brimlow::test::context RURU_OBJECT_WIDGET 503 160] 1
brimlow::test::process_events
expect "after the events" [brimlow::test::context RURU_OBJECT_WIDGET 503 160] 1
saved
expect "after a save" [brimlow::test::context RURU_OBJECT_WIDGET 503 160] 1
# On the level's result.
expect "the canvas's menu" [brimlow::test::context RURU_OBJECT_WIDGET 503 160] 1
set seen ""
brimlow::test::arm {set ::seen [brimlow::test::modal_dialogs]}
expect "Properties... from the menu" [brimlow::test::click Properties...] 1
expect "the dialog it opened" $seen {{Object Properties}}
expect "no dialog left" [brimlow::test::modal_dialogs] ""
expect "failures" [brimlow::test::failures] ""

# ---- close: no command acts on the closed window ----
brimlow::test::answers 7
expect "close" [brimlow::test::close] 1
set shot [file rootname $copy].png
foreach command [list {click {Scan Chain}} {click {Program Device}} {click Run} run_until_idle {run_until_captured 1} \
                     {select lumi_0} {focus RURU_VIEW} {context RURU_VIEW 10 10} {click_at RURU_VIEW 10 10} {action 620} \
                     {choose {Allow all changes}} [list grab $shot] [list print $shot.pdf] file save \
                     close [list open $copy]] {
    set code [catch {brimlow::test::[lindex $command 0] {*}[lrange $command 1 end]} error]
    expect "$command after close" [list $code $error] {1 {no editor window is open}}
}
expect "no picture" [file exists $shot] 0
file delete $copy
expect "internal errors" [brimlow::test::internal_errors] ""
expect "failures" [brimlow::test::failures] ""
brimlow::test::quit 0
