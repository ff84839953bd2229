# What the brimlow scripts that work on copies of the example share: reading and writing the
# copies, and the user's clicks, saves and opens, each failing the script when it does nothing.

proc read_file {name} {
    set channel [open $name]
    set text [read $channel]
    close $channel
    return $text
}
proc write_file {name text} {
    set channel [open $name w]
    puts -nonewline $channel $text
    close $channel
}
# The text with the first `old` replaced by `new`; the text must hold `old`.
proc replace_first {text old new} {
    set at [string first $old $text]
    if {$at < 0} {
        error "the example lacks $old"
    }
    return [string replace $text $at [expr {$at + [string length $old] - 1}] $new]
}
proc click {text} {
    if {![brimlow::test::click $text]} {
        error "nothing shows \"$text\""
    }
    brimlow::test::process_events
}
proc save {file} {
    # With the example's project open, a save asks whether the setup becomes the project's: no.
    brimlow::test::answers 7
    if {![brimlow::test::save $file]} {
        error "cannot save $file"
    }
}
proc open_setup {file} {
    # The window opens a file again only from another one.
    if {![brimlow::test::open $::env(RURU_DEMO_SETUP)] || ![brimlow::test::open $file]} {
        error "cannot open $file: [brimlow::test::messages]"
    }
    brimlow::test::process_events
}
# Fails the script when a step's result is not the one wanted.
proc expect {what got want} {
    if {$got ne $want} {
        error "$what: got \"$got\", expected \"$want\""
    }
}
# Fails the script when anything raised an internal error or recorded a failure.
proc expect_no_failure {what} {
    set errors [brimlow::test::internal_errors]
    if {$errors ne ""} {
        error "$what: internal errors: $errors"
    }
    set failures [brimlow::test::failures]
    if {$failures ne ""} {
        error "$what: failures: $failures"
    }
}
# A scratch folder of its own holding a copy of the example, opened in the window; answers the
# folder, which the script deletes when it is done.
proc open_example_copy {name} {
    set temp [expr {[info exists ::env(TMPDIR)] ? $::env(TMPDIR) : "/tmp"}]
    set folder [file join [file normalize $temp] "brimlow $name [pid]"]
    file delete -force $folder
    file mkdir $folder
    set copy [file join $folder demo.lmx]
    file copy $::env(RURU_DEMO_SETUP) $copy
    brimlow::test::process_events
    open_setup $copy
    return $folder
}
# lumi_0 captured once in "Allow all changes": the chain scanned, the device programmed, lumi_0
# run.
proc capture_lumi_0 {} {
    expect "lock mode" [brimlow::test::choose {Allow all changes}] 1
    click {Scan Chain}
    click {Program Device}
    expect "lumi_0" [brimlow::test::select lumi_0 RURU_INSTANCE_WIDGET] 1
    click lumi_0
    click Run
    expect "captured" [brimlow::test::run_until_idle] 0
}
# Lets the flow panes run their check: it runs on a timer of the pane's delay (500 ms) that the
# events served first start. Once that much time has passed, the next pass of the events runs
# it, however slow the machine.
proc flow_check_done {} {
    brimlow::test::process_events
    after [expr {500 + 500 / 20 + 50}]
    brimlow::test::process_events
}
