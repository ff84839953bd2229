# brimlow on the example, in the regression-test mode: a script that asked to quit while an
# acquisition runs goes on to the end, and run_until_idle answers at once that the acquisition
# still runs, since the ending application runs no event loop that would let it report.

proc expect {what got want} {
    if {$got ne $want} {
        error "$what: got \"$got\", expected \"$want\""
    }
}

expect "scan" [brimlow::test::click {Scan Chain}] 1
brimlow::test::process_events
expect "program" [brimlow::test::click {Program Device}] 1
brimlow::test::process_events
expect "run" [brimlow::test::click Run] 1
brimlow::test::quit 0
expect "still running" [brimlow::test::run_until_idle] 1
expect "internal errors" [brimlow::test::internal_errors] ""
expect "failures" [brimlow::test::failures] ""
