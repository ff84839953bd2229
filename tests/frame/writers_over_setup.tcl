# brimlow on a copy of the example, captured on lumi_0. Each writer of the program is then made
# to write over the setup the window holds: the window saves its setup under the name the
# writer takes (the name typed, or the one it derives from the setup's), and the writer runs.
# Each is refused: the setup stays byte for byte as saved, and the refusal names the file the
# writer meant and the setup. The listing's default name replaces only the setup's extension: a
# setup in a folder named "proj.lmx.d" lists beside itself, not into "proj.d".
# brimlow runs it with --regtest --exit-after-script: an error here ends the run with exit code 1.

source [file join [file dirname [info script]] .. common setup_copies.tcl]

proc read_bytes {name} {
    set channel [open $name rb]
    set bytes [read $channel]
    close $channel
    return $bytes
}
# The texts of the messages recorded since the nth.
proc texts_since {n} {
    set texts {}
    foreach message [lrange [brimlow::test::messages] $n end] {
        lappend texts [lindex $message 2]
    }
    return $texts
}
proc refusal_of {setup} {
    return "it is the setup \"$setup\" that an editor window holds open"
}

set folder [open_example_copy "writers over setup"]
set setup [file join $folder demo.lmx]
click {Scan Chain}
expect "lock mode" [brimlow::test::choose {Allow all changes}] 1
brimlow::test::process_events
click {Program Device}
expect "instance lumi_0" [brimlow::test::select lumi_0 RURU_INSTANCE_WIDGET] 1
click Run
expect "captured" [brimlow::test::run_until_idle] 0
click Data
expect_no_failure "the capture"

# The window's setup saved as `name`, then `write` (a script) run; `target` is the file the
# writer means (the setup, or a link to it). `said` tells whether the writer's message is
# checked (the test command grab answers 0 and says nothing).
proc refused {what name target write {said 1}} {
    global folder
    set held [file join $folder $name]
    save $held
    expect "$what: the project question answered" [brimlow::test::answers] 0
    set target [file join $folder $target]
    if {$target ne $held} {
        file delete $target
        file link -symbolic $target $held
    }
    set before [read_bytes $held]
    set shown [llength [brimlow::test::messages]]
    set answer [uplevel #0 [string map [list @TARGET@ [list $target]] $write]]
    brimlow::test::process_events
    expect "$what: the setup byte for byte" [expr {[read_bytes $held] eq $before}] 1
    expect "$what: the window's file" [brimlow::test::file] $held
    if {$said} {
        set told [join [concat [texts_since $shown] [list $answer]] \n]
        if {[string first "\"$target\"" $told] < 0 || [string first [refusal_of $held] $told] < 0} {
            error "$what: no message names \"$target\" and the setup it would replace: $told"
        }
    }
    expect "$what: answers left" [brimlow::test::answers] 0
    brimlow::test::failures -clear
    puts "refused: $what"
    return $answer
}
proc export_as {file format} {
    click Data
    expect "focus on the node list" [brimlow::test::focus RURU_VIEW] 1
    brimlow::test::arm [list brimlow::test::fill {File name:} $file {Export format:} $format]
    expect "File > Export" [brimlow::test::action 144] 1
    brimlow::test::process_events
}
# An answer given back by the writer: the listing command fails with its message.
proc listing {file} {
    if {![catch {ruru_show_list_view -filename $file} message]} {
        error "the listing over $file answered success"
    }
    return $message
}

# what, the setup's name, the writer's target, the write, whether it says why
foreach {what name target write said} {
    "the listing named"             demo.txt demo.txt        {listing @TARGET@} 1
    "the listing through a link"    demo.txt link.txt        {listing @TARGET@} 1
    "CSV export"                    demo.csv demo.csv        {export_as @TARGET@ {Comma Separated Values - (*.csv)}} 1
    "table export"                  demo.tbl demo.tbl        {export_as @TARGET@ {Table File - (*.tbl)}} 1
    "VCD export"                    demo.vcd demo.vcd        {export_as @TARGET@ {Value Change Dump - (*.vcd)}} 1
    "BMP export"                    demo.bmp demo.bmp        {export_as @TARGET@ {BMP Image File - (*.bmp)}} 1
    "JPEG export"                   demo.jpg demo.jpg        {export_as @TARGET@ {JPEG Image File - (*.jpg)}} 1
    "print to file"                 demo.pdf demo.pdf        {expect print [brimlow::test::print @TARGET@] 0} 1
    "the window's picture"          demo.png demo.png        {expect grab [brimlow::test::grab @TARGET@] 0} 0
} {
    refused $what $name $target $write $said
}

# The default listing of a setup in a folder whose name holds ".lmx".
set project [file join $folder proj.lmx.d examples]
set elsewhere [file join $folder proj.d examples]
file mkdir $project $elsewhere
write_file [file join $elsewhere demo_lumi_0.txt] "another project's file\n"
save [file join $project demo.lmx]
expect "the listing beside the setup" [catch {ruru_show_list_view} message] 0
expect "the listing's file" [file exists [file join $project demo_lumi_0.txt]] 1
expect "the other project's file" [read_file [file join $elsewhere demo_lumi_0.txt]] "another project's file\n"


# The compile writes its programming file as the setup's name with ".sif" for its extension: a
# setup named so is that file. Its change is saved first, so that Run asks to recompile: Yes.
click Setup
expect "the depth" [brimlow::test::choose 512] 1
brimlow::test::process_events
refused "the compile's programming file" demo.sif demo.sif {
    brimlow::test::answers 6
    click Run
    brimlow::test::run_until_idle
}

expect_no_failure "the writers"
# The window holds the capture: the end of the run asks to save it, No.
brimlow::test::answers 7
file delete -force $folder
