# A setup an older version wrote, in a folder and under a name with blanks and non-ASCII
# letters: the upgrade question answered No keeps the file as it was through a save, Yes
# upgrades it, and closing the window with the upgrade unsaved asks, saves and closes. brimlow
# runs it with --regtest --exit-after-script, so an error here ends the run with exit code 1.

# File names are UTF-8 whatever the locale, as the application's own.
encoding system utf-8

proc read_file {name} {
    set channel [open $name]
    fconfigure $channel -encoding utf-8
    set text [read $channel]
    close $channel
    return $text
}
proc write_file {name text} {
    set channel [open $name w]
    fconfigure $channel -encoding utf-8
    puts -nonewline $channel $text
    close $channel
}
proc document {} {
    return [file normalize [brimlow::test::file]]
}
proc expect_version {name version} {
    set text [read_file $name]
    if {[regexp -all "<instance name=\"lumi_\[01\]\" version=\"$version\"" $text] != 2} {
        error "$name does not hold both instances at version $version"
    }
}
# Queues answers, runs a command and checks that every answer was taken.
proc answered {answers command} {
    set waiting [brimlow::test::answers]
    if {[brimlow::test::answers {*}$answers] != $waiting + [llength $answers]} {
        error "the answers were not queued"
    }
    set result [uplevel 1 $command]
    if {[brimlow::test::answers] != $waiting} {
        error "$command left [expr {[brimlow::test::answers] - $waiting}] answers untaken"
    }
    return $result
}

set yes 6
set no 7
set temp [expr {[info exists ::env(TMPDIR)] ? $::env(TMPDIR) : "/tmp"}]
set folder [file join [file normalize $temp] "brimlow \u00c4ltere \u65e5\u672c [pid]"]
file mkdir $folder
set old [file join $folder "Setup von fr\u00fcher \u8a2d\u5b9a.lmx"]
set text [read_file $::env(RURU_DEMO_SETUP)]
write_file $old [string map {{version="3"} {version="2"}} $text]

# No: opened as it is; a save writes it at its old version.
if {![answered $no {brimlow::test::open $old}]} {
    error "cannot open $old"
}
if {[document] ne $old} {
    error "the window holds \"[document]\", not $old"
}
brimlow::test::process_events
set kept [file join $folder "unver\u00e4ndert.lmx"]
if {![answered $no {brimlow::test::save $kept}]} {
    error "cannot save $kept"
}
expect_version $kept 2

# Yes: upgraded; closing the window asks about the unsaved upgrade and saves it there.
if {![answered $yes {brimlow::test::open $old}]} {
    error "cannot open $old again"
}
brimlow::test::process_events
if {![answered [list $yes $no] {brimlow::test::close}]} {
    error "the window did not close"
}
expect_version $old 3

foreach message [brimlow::test::messages] {
    if {[lindex $message 0] eq "E"} {
        error "error message: [lindex $message 2]"
    }
}
if {[brimlow::test::internal_errors] ne ""} {
    error "internal errors: [brimlow::test::internal_errors]"
}
if {[brimlow::test::failures] ne ""} {
    error "failures: [brimlow::test::failures]"
}
file delete -force $folder
