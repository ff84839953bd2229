# brimlow on a copy of the example, in the regression-test mode: the host's test commands act on
# the editor's window as a user would, none waits for a person, and once the window is closed
# every command that needs it fails at once.
# - action answers 1 only when its action was handled: the view's actions need its focus;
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
