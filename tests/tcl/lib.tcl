# Procedures the scripts of this folder share: checks, and the setup a save writes now read
# back (the script sets ::setup to the copy it works on).

proc expect {what got want} {
    if {$got ne $want} {
        error "$what: got \"$got\", expected \"$want\""
    }
}

# Whether the text holds the piece, character for character.
proc expect_in {what piece text} {
    if {[string first $piece $text] < 0} {
        error "$what: no \"$piece\""
    }
}

proc expect_not_in {what piece text} {
    if {[string first $piece $text] >= 0} {
        error "$what: \"$piece\" is still there"
    }
}

proc settle {} {
    for {set i 0} {$i < 5} {incr i} {
        brimlow::test::process_events
    }
}

# A fresh folder of the run's own in the system's temporary folder, named after the script.
proc scratch_folder {name} {
    close [file tempfile probe]
    file delete $probe
    set work [file normalize [file join [file dirname $probe] ${name}_[pid]]]
    file delete -force $work
    file mkdir $work
    return $work
}

proc read_file {path} {
    set channel [open $path]
    set text [read $channel]
    close $channel
    return $text
}

# The setup as a save writes it now.
proc saved {} {
    brimlow::test::answers 7
    if {![brimlow::test::save $::setup]} {
        error "cannot save $::setup"
    }
    return [read_file $::setup]
}

# The part of the saved setup that belongs to one instance.
proc instance_text {name} {
    set text [saved]
    set start [string first "<instance name=\"$name\"" $text]
    set end [string first "</instance>" $text $start]
    return [string range $text $start $end]
}

proc pause {} {
    after 1100
    settle
}

proc step {args} {
    set result [uplevel 1 $args]
    pause
    expect "failures after \"$args\"" [brimlow::test::failures] ""
    return $result
}

# The logic objects of an instance's first trigger level, in file order: {name type selected alias}.
proc objects {instance} {
    set text [instance_text $instance]
    set start [string first {<level index="0"} $text]
    set text [string range $text $start [string first {</level>} $text $start]]
    set result {}
    foreach block [regexp -all -inline {<object>(?:\s*<attr [^>]*/>)*} $text] {
        set object [dict create name {} type {} selected 0 alias {}]
        foreach {-> key value} [regexp -all -inline {<attr k="([^"]*)" v="([^"]*)"/>} $block] {
            dict set object $key $value
        }
        lappend result [list [dict get $object name] [string map {&amp; &} [dict get $object type]] \
                            [dict get $object selected] [dict get $object alias]]
    }
    return $result
}

proc count_type {objects type} {
    return [llength [lsearch -all -index 1 $objects $type]]
}

# The first trigger level of an instance as the setup keeps it.
proc level_text {instance} {
    set text [instance_text $instance]
    set start [string first {<level index="0"} $text]
    return [string range $text $start [string first {</level>} $text $start]]
}

# The logic objects of an instance's first trigger level as a tree, by name ("result" for the
# level's result): an object's inputs follow it in (), or in [] where it is collapsed.
proc tree {instance} {
    set stack {{}}
    set labels {}
    set expanded {}
    foreach {token key value} [regexp -all -inline {<object>|</object>|<attr k="(name|type|expanded)" v="([^"]*)"/>} \
                                   [level_text $instance]] {
        switch -- $token {
            <object> {
                lappend labels {}
                lappend expanded 0
                lappend stack {}
            }
            </object> {
                set label [lindex $labels end]
                set inputs [lindex $stack end]
                if {[llength $inputs] > 0} {
                    set brackets [expr {[lindex $expanded end] ? "()" : "\[\]"}]
                    append label [string index $brackets 0] [join $inputs { }] [string index $brackets 1]
                }
                set labels [lrange $labels 0 end-1]
                set expanded [lrange $expanded 0 end-1]
                set stack [lrange $stack 0 end-1]
                lset stack end [concat [lindex $stack end] [list $label]]
            }
            default {
                if {$key eq "name"} {
                    lset labels end $value
                } elseif {$key eq "expanded"} {
                    lset expanded end $value
                } elseif {[lindex $labels end] eq "" && $value eq "Advanced Trigger Level Result"} {
                    lset labels end result
                }
            }
        }
    }
    return [join [lindex $stack 0] { }]
}

# Where an object of the tree stands on the canvas: {left top}.
proc place_of {instance name} {
    set text [level_text $instance]
    set key [expr {$name eq "result" ? {k="type" v="Advanced Trigger Level Result"} : "k=\"name\" v=\"$name\""}]
    regexp -start [string last <object> $text [string first $key $text]] {<object>(?:\s*<attr [^>]*/>)*} $text block
    # A coordinate at its default, 0, is not stored.
    set left 0
    set top 0
    regexp {k="left" v="(-?\d+)"} $block -> left
    regexp {k="top" v="(-?\d+)"} $block -> top
    return [list $left $top]
}

# A point on the object's body, away from its expand box and its output port.
proc point_on {instance name} {
    lassign [place_of $instance $name] left top
    return [list -x_coord [expr {$left + 40}] -y_coord [expr {$top + 10}]]
}
