# Copies of the example setup, each holding a value that the editor cannot show, opened as a user
# would: a value that earlier versions opened opens as the nearest the editor shows, with a
# warning that names the change; a value no setup can hold is refused with the reason. Nothing
# raises an internal error, also not while each instance is shown in its Data and Setup tabs,
# nor in a run on a data list that did not follow its trigger. brimlow runs it with --regtest
# --exit-after-script, so an error here ends the run with exit code 1.

source [file join [file dirname [info script]] .. common setup_copies.tcl]

# The messages shown since the count, but for the question whether to save a run's captures.
proc messages_since {count} {
    set shown {}
    foreach message [lrange [brimlow::test::messages] $count end] {
        if {[lindex $message 1] ne "QHOST_SAVE_CHANGES"} {
            lappend shown $message
        }
    }
    return $shown
}
# Shows the Setup and Data tabs of every instance, as a user looking at the setup would.
proc show_every_tab {} {
    foreach instance {lumi_0 lumi_1} {
        brimlow::test::click $instance
        brimlow::test::process_events
        foreach tab {Setup Data Setup} {
            brimlow::test::click $tab
            brimlow::test::process_events
        }
    }
}

set temp [expr {[info exists ::env(TMPDIR)] ? $::env(TMPDIR) : "/tmp"}]
set folder [file join [file normalize $temp] "brimlow unshowable [pid]"]
file mkdir $folder
set demo [read_file $::env(RURU_DEMO_SETUP)]
set note ". The file stays as it is until the setup is saved."

# The data list (the signal set's rows) of lumi_0 lacks ctrl|busy, or holds it as trigger only.
set busy "    <row name=\"ctrl|busy\" type=\"16\"/>\n"
set follows "the data nodes of signal set \"set_1\" differ from those trigger \"trig_1\" captures as data, and follow the trigger"
# A group of 2048 members in both lists of lumi_0.
set wide "    <row name=\"wide\" kind=\"1\" gtype=\"5\"/>\n"
for {set m 2047} {$m >= 0} {incr m -1} {
    append wide "    <row name=\"wide\[$m\]\" kind=\"[expr {$m == 0 ? 4 : 3}]\" type=\"16\"/>\n"
}
set data_group "<row name=\"data\" kind=\"1\" gtype=\"5\"/>"
set wide_text [replace_first $demo "    $data_group" "$wide    $data_group"]
set wide_text [replace_first $wide_text "     $data_group" "$wide     $data_group"]

# name, text, kind of the message, its text after the file's name, whether a run follows
set cases [list \
    [list "no busy" [replace_first $demo $busy ""] W "opened with changes: $follows$note" 1] \
    [list "busy trigger only" [replace_first $demo $busy "    <row name=\"ctrl|busy\" type=\"16\" capture=\"2\"/>\n"] \
         W "opened with changes: $follows$note" 1] \
    [list "mnemonic without table" [string map [list $data_group "<row name=\"data\" kind=\"1\" gtype=\"0\"/>"] $demo] \
         W "opened with changes: group \"data\" (line 25) names no mnemonic table and shows hexadecimal values;\
            group \"data\" (line 42) names no mnemonic table and shows hexadecimal values$note" 0] \
    [list "plug-in without table" [string map [list $data_group "<row name=\"data\" kind=\"1\" gtype=\"12\"/>"] $demo] \
         W "opened with changes: group \"data\" (line 25) names no plug-in table and shows hexadecimal values;\
            group \"data\" (line 42) names no plug-in table and shows hexadecimal values$note" 0] \
    [list "2048 members" $wide_text \
         W "opened with changes: group \"wide\" of trigger \"trig_1\" has 2048 members, more than the 1024 a bus\
            value holds; the members after the 1024th stand alone; group \"wide\" of signal set \"set_1\" has 2048\
            members, more than the 1024 a bus value holds; the members after the 1024th stand alone$note" 0] \
    [list "no signal type" [replace_first $demo "<row name=\"ctrl|start\" type=\"4\"/>" \
                                "<row name=\"ctrl|start\" type=\"1073741824\"/>"] \
         E ": invalid value of \"type\" (line 24)" 0] \
]

brimlow::test::process_events
foreach case $cases {
    lassign $case name text kind expected run
    set file [file join $folder "$name.lmx"]
    write_file $file $text
    set shown [llength [brimlow::test::messages]]
    set opened [brimlow::test::open $file]
    brimlow::test::process_events
    # A refused file leaves the window with the setup it held, which may bring its own warning.
    set new {}
    foreach message [messages_since $shown] {
        if {[string first "\"$file\"" [lindex $message 2]] >= 0} {
            lappend new $message
        }
    }
    if {[llength $new] != 1} {
        error "$name: [llength $new] messages: $new"
    }
    lassign [lindex $new 0] got_kind id got_text
    set prefix [expr {$kind eq "E" ? "Cannot open Lumiscope File \"$file\"" : "Lumiscope File \"$file\" "}]
    if {$got_kind ne $kind || $got_text ne "$prefix$expected"} {
        error "$name: $got_kind \"$got_text\", not $kind \"$prefix$expected\""
    }
    if {$opened != ($kind ne "E")} {
        error "$name: open answered $opened"
    }
    expect_no_failure "$name, opened"
    if {$opened} {
        show_every_tab
        expect_no_failure "$name, shown"
    }
    if {$run} {
        brimlow::test::click {Scan Chain}
        brimlow::test::process_events
        brimlow::test::click {Program Device}
        brimlow::test::process_events
        brimlow::test::select lumi_0 RURU_INSTANCE_WIDGET
        brimlow::test::click Run
        if {[brimlow::test::run_until_idle] != 0} {
            error "$name: the run did not end"
        }
        brimlow::test::process_events
        show_every_tab
        expect_no_failure "$name, after a run"
        # The captures are not kept.
        brimlow::test::answers 7
    }
}

foreach message [brimlow::test::messages] {
    if {[lindex $message 0] eq "E" && ![string match "Cannot open Lumiscope File \"*no signal type.lmx\": *" [lindex $message 2]]} {
        error "error message: [lindex $message 2]"
    }
}
expect_no_failure "at the end"
file delete -force $folder
