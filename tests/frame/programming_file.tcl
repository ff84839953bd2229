# brimlow opened a copy of the example whose setup names its programming file "demo.sif": the
# file lies in the project's folder, which need not be the working directory. Shown with ">>",
# the SIF Manager's Attach SIF File button attaches that file, with the instances it identifies,
# and Program Device programs the device from it. It ends with the setup saved, for the test to
# read. Any error ends the run with code 1.

brimlow::test::click {Scan Chain}
brimlow::test::process_events
if {![brimlow::test::click >>]} {
    error "no >> to show the SIF Manager"
}
brimlow::test::process_events
if {![brimlow::test::click {Attach SIF File}]} {
    error "Attach SIF File is not enabled"
}
brimlow::test::process_events
if {![brimlow::test::click {Program Device}]} {
    error "Program Device is not enabled"
}
brimlow::test::process_events
foreach m [brimlow::test::messages] {
    error "message: [lindex $m 2]"
}
# No to enabling the setup for the project.
brimlow::test::answers 7
if {![brimlow::test::save]} {
    error "cannot save [brimlow::test::file]"
}
foreach e [brimlow::test::internal_errors] {
    error "internal error: $e"
}
foreach f [brimlow::test::failures] {
    error "failure: $f"
}
