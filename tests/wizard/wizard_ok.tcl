# Presses OK in brimlow's wizard window as a user would, then shows what the run asked.
brimlow::test::process_events
if {![brimlow::test::click OK]} {
    error "no OK button to press"
}
brimlow::test::process_events
set asked {}
foreach message [brimlow::test::messages] {
    lappend asked "[lindex $message 1]: [lindex $message 2]"
}
join $asked \n
