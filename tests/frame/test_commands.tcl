# brimlow on a copy of the example, in the regression-test mode: the host's test commands act on
# the editor's window as a user would, none waits for a person, and once the window is closed
# every command that needs it fails at once.
# - action answers 1 only when its action was handled: the view's actions need its focus;
# - click finds the View menu's entries of the Data tab, which the window shows but does not own;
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

# ---- context: the canvas's menu opens and the command returns; click chooses from it ----
expect "instance tab" [brimlow::test::click lumi_1] 1
brimlow::test::choose {Allow all changes}
expect "Setup tab" [brimlow::test::click Setup] 1
brimlow::test::process_events
ruru_switch_to_advanced_view -combobox_type 3
brimlow::test::process_events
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
foreach command [list {click {Scan Chain}} {click {Program Device}} {click Run} run_until_idle \
                     {select lumi_0} {focus RURU_VIEW} {context RURU_VIEW 10 10} {action 620} \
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
