# brimlow required the package "ruru" before it opened its window. The script checks that the
# package stands under both names with its 35 commands, that a faulty command line is an error
# that names the command, and that a help option answers with the usage.

proc expect {what got want} {
    if {$got ne $want} {
        error "$what: got \"$got\", expected \"$want\""
    }
}

expect "::brimlow::ruru" [package present ::brimlow::ruru] 1.0
expect "ruru" [package present ruru] 1.0
expect "commands" [llength [info commands ruru_*]] 35

expect "faulty line" [catch {ruru_find up} message] 1
expect "its message" $message {ruru_find: "up" is not an option; options begin with "-"}
expect "help" [ruru_undo_view -h] {Usage: ruru_undo_view [-h] [-help] [-long_help]}
# The editor window is open: a command that needs it finds it.
expect "with the editor" [ruru_check_locate_enable] ""

expect "internal errors" [brimlow::test::internal_errors] ""
expect "failures" [brimlow::test::failures] ""
