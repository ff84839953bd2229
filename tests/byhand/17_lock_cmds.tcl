# The commands of the lock's table, each caught; what each answers goes to cmds.out beside
# this script and to the Messages window.
set here [file dirname [info script]]
set setup [file join [pwd] demo.lmx]
set out [open [file join $here cmds.out] a]
puts $out "== [clock format [clock seconds] -format %T]"
foreach line [list \
    [list ruru_add_node -filename $setup -nodename {dp|acc[1]}] \
    [list ruru_do_locate -schema [list -file $setup -nodes {dp|acc[1]}]] \
    {ruru_set_storage_qualifier -type Transitional} \
    {ruru_delete_all_node_in_view} \
    {ruru_set_active -signal_set_name set_2 -trigger_name trig_2 -log_name {}} \
    {ruru_undo_view} \
    {ruru_redo_view}] {
    set code [catch $line result]
    puts $out "[lindex $line 0]: [expr {$code ? {ERROR} : {ok}}] {$result}"
    puts "[lindex $line 0]: [expr {$code ? {ERROR} : {ok}}] {$result}"
}
close $out
