# What the brimlow scripts whose `after` timer falls due while a modal dialog is open share: a
# copy of the example with lumi_0 captured and another setup beside it for the timer to open,
# and the timer's notes of what was open as it fired. Sourced after setup_copies.tcl.

# A copy of the example in a folder of its own, lumi_0 captured (capture_lumi_0); beside it the
# example again ($::other), and the file an export writes ($::exported). Answers the folder.
proc captured_copy_with_other {name} {
    set folder [open_example_copy $name]
    set ::other [file join $folder other.lmx]
    file copy $::env(RURU_DEMO_SETUP) $::other
    set ::exported [file join $folder export.csv]
    capture_lumi_0
    return $folder
}

# The timer runs `action` (at the global level) once it fires, after noting that it fired and
# the modal windows open then; the error of the action, if any, is kept in ::timer_error.
set ::fired 0
set ::open_when_fired {}
set ::timer_error {}
proc timer_fired {action} {
    set ::open_when_fired [brimlow::test::modal_dialogs]
    set ::fired 1
    if {[catch {uplevel #0 $action} error]} {
        set ::timer_error $error
    }
}
