# Help as a user finds it: About names the application, its version and the Qt and Tcl it runs
# on; the host has no help pages, so Contents is not shown.
brimlow::test::process_events
if {![brimlow::test::click {About Brimlow}]} {
    error "Help > About Brimlow is not there"
}
set about ""
foreach m [brimlow::test::messages] {
    if {[lindex $m 1] eq "EHOST_ABOUT"} {
        set about [lindex $m 2]
    }
}
foreach part [list "Brimlow 1.0" "Qt " "Tcl [info patchlevel]"] {
    if {[string first $part $about] < 0} {
        error "About does not name \"$part\": \"$about\""
    }
}
if {[brimlow::test::click Contents]} {
    error "Help > Contents is shown, with no help pages to open"
}
