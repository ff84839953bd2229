# brimlow's wizard mode end to end: the window comes up with the values of the command line,
# shows itself whole in a picture and reports no internal error.
brimlow::test::process_events
set picture [file join [pwd] wizard_app.png]
file delete $picture
if {![brimlow::test::grab $picture] || ![file exists $picture]} {
    error "no picture of the wizard window"
}
if {[llength [brimlow::test::internal_errors]] != 0} {
    error "internal errors: [brimlow::test::internal_errors]"
}
if {[llength [brimlow::test::failures]] != 0} {
    error "failures: [brimlow::test::failures]"
}
